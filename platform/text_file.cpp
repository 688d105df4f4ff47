/*
 * Moves text between UTF-8 strings and file bytes through a buffer. The reader pulls bytes through
 * PeekByte, the one place that refills, and builds them into UTF-16 units, code points and lines.
 * The writer runs the other way, from Write through PutUnit and PutBytes into the buffer, which
 * Flush empties when it is full and on Close. Failed reads and writes and replaced characters set
 * flags that last until the next Open, so a caller asks for them after the work, and for the
 * writer after Close.
 */
#include "platform/text_file.h"

#include "platform/utf16.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr long kCr = '\r';
constexpr long kLf = '\n';

// Opens a file that is not a folder: a folder opens for reading here, but is no text file.
File OpenFile(const std::string& path, unsigned flags, std::uint64_t* size = nullptr) {
  File file;
  FileInfo info;
  if (file.Open(path, flags) != 0 || file.BasicInfo(&info) != 0 || info.is_folder) return {};
  if (size) *size = info.size;
  return file;
}

}  // namespace

// ---- base

CTextFileBase::~CTextFileBase() { CTextFileBase::Close(); }

void CTextFileBase::Close() { file_.Close(); }

// Called by both Open methods and not by Close, so Failed and DataLost still answer for a file
// that has been closed.
void CTextFileBase::ResetState() {
  at_end_ = false;
  data_lost_ = false;
  failed_ = false;
  buffer_pos_ = 0;
  buffer_fill_ = 0;
}

// ---- reading

bool CTextFileRead::Open(const std::string& path) {
  Close();
  file_ = OpenFile(path, kOpenRead);
  ResetState();
  if (!read_buffer_) read_buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kReadBufferSize);
  encoding_ = kTextCodePage;
  first_line_ = true;
  line_end_ = -1;
  pending_unit_ = -1;
  if (!file_.valid()) return false;
  DetectEncoding();
  return true;
}

void CTextFileRead::DetectEncoding() {
  PeekByte();  // fills the buffer with the file's first bytes
  const unsigned char* b = read_buffer_.get();
  // Bytes past n are uninitialised or left from an earlier file, hence the size tests. Starting
  // behind the mark keeps it out of the first line.
  const int n = buffer_fill_;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    encoding_ = kTextUtf16Le, buffer_pos_ = 2;
  } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    encoding_ = kTextUtf16Be, buffer_pos_ = 2;
  } else if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    encoding_ = kTextUtf8, buffer_pos_ = 3;
  } else {
    encoding_ = kTextCodePage, buffer_pos_ = 0;
  }
  at_end_ = false;  // an empty file still reads as one empty line
}

// Gives the next byte without taking it, or -1 at the end. A failed read ends the data too, once
// the bytes already read are used up, so only Failed tells a file cut short from a complete one.
int CTextFileRead::PeekByte() {
  if (buffer_pos_ < buffer_fill_) return read_buffer_[buffer_pos_];
  buffer_pos_ = 0;
  buffer_fill_ = 0;
  // At least kBufferSize bytes unless the file ends, so that the mark test sees the first bytes even from a pipe.
  while (file_.valid() && buffer_fill_ < kBufferSize) {
    const std::int64_t n = file_.Read(read_buffer_.get() + buffer_fill_, kReadBufferSize - buffer_fill_);
    if (n < 0) failed_ = true;
    if (n <= 0) break;
    buffer_fill_ += static_cast<int>(n);
  }
  if (buffer_fill_ == 0) {
    at_end_ = true;
    return -1;
  }
  return read_buffer_[0];
}

int CTextFileRead::ReadByte() {
  int b = PeekByte();
  if (b >= 0) SkipByte();
  return b;
}

int CTextFileRead::ReadUtf16Unit() {
  const int first = ReadByte();
  if (first < 0) return -1;
  const int second = ReadByte();
  if (second < 0) {  // odd byte at the end
    data_lost_ = true;
    return platform::utf8::kReplacement;
  }
  // The bytes 0A 00 in little-endian and 00 0A in big-endian both give 0x000A, a line feed.
  return encoding_ == kTextUtf16Be ? (first << 8) | second : (second << 8) | first;
}

long CTextFileRead::ReadUnit() {
  if (encoding_ == kTextCodePage) return ReadByte();
  if (encoding_ == kTextUtf16Be || encoding_ == kTextUtf16Le) {
    int unit = pending_unit_;
    if (unit >= 0) {
      pending_unit_ = -1;
    } else {
      unit = ReadUtf16Unit();
    }
    if (unit < 0) return -1;
    const auto u = static_cast<char32_t>(unit);
    if (platform::utf16::IsHighSurrogate(u)) {
      const int next = ReadUtf16Unit();
      if (next >= 0 && platform::utf16::IsLowSurrogate(static_cast<char32_t>(next)))
        return static_cast<long>(platform::utf16::JoinSurrogates(u, static_cast<char32_t>(next)));
      // The unit after a lone high surrogate is kept: D83D followed by 000A gives U+FFFD now and
      // the line feed at the next call. At the end next is -1, which means nothing is pending.
      pending_unit_ = next;
      data_lost_ = true;
      return platform::utf8::kReplacement;
    }
    if (platform::utf16::IsLowSurrogate(u)) {
      data_lost_ = true;
      return platform::utf8::kReplacement;
    }
    return unit;
  }
  if (PeekByte() < 0) return -1;
  bool bad = false;
  ByteSource source{*this};
  const char32_t cp = platform::utf8::Decode(source, bad);
  if (bad) data_lost_ = true;
  return static_cast<long>(cp);
}

// Stops at a line end and leaves stepping over it to the next call. After "a" and a final LF, that
// call starts from the LF, reads -1 and returns an empty line; only then is at_end_ set and the
// following call false.
bool CTextFileRead::ReadLine(std::string& line) {
  if (!IsOpen() || at_end_) return false;
  line.clear();
  long unit;
  if (first_line_) {
    first_line_ = false;
    unit = ReadUnit();
  } else {
    // Step over what ended the previous line: CR, LF or CR LF.
    unit = line_end_;
    // The order of the two tests makes CR LF one line end, while LF CR counts as two.
    if (unit == kCr) unit = ReadUnit();
    if (unit == kLf) unit = ReadUnit();
  }
  if (encoding_ == kTextCodePage) {
    while (unit >= 0 && unit != kCr && unit != kLf) {
      line.push_back(static_cast<char>(unit));
      TakeRun(line, false);
      unit = ReadByte();
    }
  } else {
    while (unit >= 0 && unit != kCr && unit != kLf) {
      platform::utf8::Append(line, static_cast<char32_t>(unit));
      if (encoding_ == kTextUtf8) TakeRun(line, true);
      unit = ReadUnit();
    }
  }
  line_end_ = unit;
  return true;
}

// Copies in one go what ReadLine would otherwise take byte by byte. It does not refill: at the end
// of the buffer the run stops and the caller's next read goes on. A CR or LF stays in the buffer
// for ReadLine to see.
void CTextFileRead::TakeRun(std::string& line, bool ascii_only) {
  const unsigned char* begin = read_buffer_.get() + buffer_pos_;
  const unsigned char* end = read_buffer_.get() + buffer_fill_;
  const unsigned char* stop = std::find_if(begin, end, [ascii_only](unsigned char c) {
    return c == kCr || c == kLf || (ascii_only && c >= 0x80);
  });
  line.append(reinterpret_cast<const char*>(begin), static_cast<size_t>(stop - begin));
  buffer_pos_ += static_cast<int>(stop - begin);
}

bool CTextFileRead::Read(std::string& text, std::string_view separator) {
  if (!IsOpen()) return false;
  text.clear();
  FileInfo info;
  if (file_.BasicInfo(&info) == 0 && info.size > 0) {
    auto size = static_cast<size_t>(info.size);
    if (encoding_ == kTextUtf16Be || encoding_ == kTextUtf16Le) size /= 2;
    text.reserve(size + 2);
  }
  std::string line;
  bool first = true;
  while (ReadLine(line)) {
    if (!first) text += separator;
    first = false;
    text += line;
  }
  return true;
}

// ---- writing

CTextFileWrite& CTextFileWrite::operator=(CTextFileWrite&& other) noexcept {
  if (this != &other) {
    // This writer's held bytes must go out before its file and buffer are replaced by the other's.
    Close();
    CTextFileBase::operator=(std::move(other));
  }
  return *this;
}

bool CTextFileWrite::Open(const std::string& path, bool append, int encoding) {
  Close();
  std::uint64_t size = 0;
  file_ = OpenFile(path, kOpenWrite | kOpenCreate | (append ? kOpenAppend : kOpenTruncate), &size);
  ResetState();
  encoding_ = encoding;
  if (!file_.valid()) return false;
  // An appended file keeps the mark it already has.
  if (!append || size == 0) {
    if (encoding_ == kTextUtf16Be || encoding_ == kTextUtf16Le) PutUnit(0xFEFF);
    if (encoding_ == kTextUtf8) PutBytes("\xEF\xBB\xBF");
  }
  return true;
}

void CTextFileWrite::Write(std::string_view text) {
  if (!IsOpen()) return;
  if (encoding_ == kTextCodePage) {
    PutBytes(text);
    return;
  }
  const bool utf16 = encoding_ == kTextUtf16Be || encoding_ == kTextUtf16Le;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!utf16) {
      // A run of ASCII is its own UTF-8.
      const size_t run_end = static_cast<size_t>(
          std::find_if(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
          text.begin());
      PutBytes(text.substr(pos, run_end - pos));
      pos = run_end;
      if (pos == text.size()) break;
    }
    const size_t start = pos;
    bool bad = false;
    const char32_t cp = platform::utf8::Next(text, pos, bad);
    if (bad) data_lost_ = true;
    if (utf16) {
      platform::utf16::PutCodePoint(cp, [this](char16_t unit) { PutUnit(unit); });
    } else {
      PutBytes(bad ? std::string_view("\xEF\xBF\xBD") : text.substr(start, pos - start));
    }
  }
}

// Flush needs the file still open. On a closed file it only empties the buffer, so Close can be
// called again, as the destructor does.
void CTextFileWrite::Close() {
  Flush();
  CTextFileBase::Close();
}

void CTextFileWrite::PutByte(unsigned char b) {
  if (buffer_pos_ == kBufferSize) Flush();
  buffer_[buffer_pos_++] = b;
}

void CTextFileWrite::PutBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (buffer_pos_ == kBufferSize) Flush();
    // Fills the buffer to the brim before flushing: with 1000 bytes held, 100 new ones go in as
    // 24, then a flush, then 76.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(kBufferSize - buffer_pos_));
    std::memcpy(buffer_.data() + buffer_pos_, bytes.data(), n);
    buffer_pos_ += static_cast<int>(n);
    bytes.remove_prefix(n);
  }
}

// The same 0xFEFF from Open goes out as FF FE in little-endian and as FE FF in big-endian, which
// is the matching mark.
void CTextFileWrite::PutUnit(char32_t unit) {
  const auto high = static_cast<unsigned char>(unit >> 8);
  const auto low = static_cast<unsigned char>(unit & 0xFF);
  PutByte(encoding_ == kTextUtf16Be ? high : low);
  PutByte(encoding_ == kTextUtf16Be ? low : high);
}

void CTextFileWrite::Flush() {
  const std::string_view held(reinterpret_cast<const char*>(buffer_.data()), static_cast<size_t>(buffer_pos_));
  if (file_.valid() && !held.empty() && file_.WriteAll(held) != 0) failed_ = true;
  // Emptied even when the write failed: those bytes are dropped, failed_ records it, and PutByte
  // finds room again.
  buffer_pos_ = 0;
}

// ---- whole files

std::string ReadTextFile(const std::string& path) {
  CTextFileRead file;
  std::string text;
  if (file.Open(path)) file.Read(text, "\r\n");
  return text;
}

int WriteTextFile(int kind, bool append, const std::string& path, std::string_view text) {
  // The kinds are not the TextEncoding values: kind 1 gives kTextUtf16Le, which is 2, and kind 2
  // gives kTextUtf8, which is 3.
  const int encoding = kind == 1 ? kTextUtf16Le : kind == 2 ? kTextUtf8 : kTextCodePage;
  CTextFileWrite file;
  if (!file.Open(path, append, encoding)) return 0;
  file.Write(text);
  // The last bytes are written only here, so Failed has to be asked afterwards.
  file.Close();
  return file.Failed() ? 0 : 1;
}

}  // namespace platform
