// Text files in four encodings: the system code page (UTF-8 here, bytes taken as they are), UTF-16 big- and
// little-endian and UTF-8 with a byte-order mark. Reading detects the encoding from the mark and splits lines at CR,
// LF and CR LF; writing puts the matching mark first. Text in and out is UTF-8.
#pragma once

#include "platform/file_io.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum TextEncoding : int {
  kTextCodePage = 0,  // no mark
  kTextUtf16Be = 1,   // FE FF
  kTextUtf16Le = 2,   // FF FE
  kTextUtf8 = 3,      // EF BB BF
};

class CTextFileBase {
 public:
  static constexpr int kBufferSize = 1024;

  CTextFileBase(const CTextFileBase&) = delete;
  CTextFileBase& operator=(const CTextFileBase&) = delete;

  // Closes the file; the writer first writes out what it buffered.
  virtual void Close();

  bool IsOpen() const { return file_.valid(); }
  int Encoding() const { return encoding_; }
  // Malformed input was replaced by U+FFFD (bad UTF-8, unpaired surrogates, an odd byte at the end of UTF-16).
  bool DataLost() const { return data_lost_; }
  // A read or write of the file failed since it was opened.
  bool Failed() const { return failed_; }

 protected:
  CTextFileBase() = default;
  ~CTextFileBase();  // not virtual: objects are never deleted through the base
  CTextFileBase(CTextFileBase&&) noexcept = default;
  CTextFileBase& operator=(CTextFileBase&&) noexcept = default;

  void ResetState();

  int encoding_ = kTextCodePage;
  File file_;
  bool at_end_ = false;
  bool data_lost_ = false;
  bool failed_ = false;
  std::array<unsigned char, kBufferSize> buffer_{};
  int buffer_pos_ = 0;   // reading: next byte to use; writing: bytes held
  int buffer_fill_ = 0;  // reading: bytes the last file read placed in the buffer
};

class CTextFileRead : public CTextFileBase {
 public:
  // Bytes read from the file at a time: a list of a million lines is read in few calls.
  static constexpr int kReadBufferSize = 64 * 1024;

  CTextFileRead() = default;
  ~CTextFileRead() { Close(); }
  CTextFileRead(CTextFileRead&&) noexcept = default;
  CTextFileRead& operator=(CTextFileRead&&) noexcept = default;

  // Opens an existing file and detects its encoding from its byte-order mark; false when it cannot be opened
  // (missing, a folder, no permission).
  bool Open(const std::string& path);
  // The next line without its line end; false once the end has been reached. A file that ends with a line end
  // gives one last, empty line, and an empty file gives one empty line.
  bool ReadLine(std::string& line);
  // Every remaining line, joined by the separator; false when no file is open.
  bool Read(std::string& text, std::string_view separator);
  // The end of the data has been reached.
  bool AtEnd() const { return at_end_; }

 private:
  int PeekByte();
  void SkipByte() { ++buffer_pos_; }
  int ReadByte();
  int ReadUtf16Unit();
  // The next byte (encoding 0) or code point, -1 at the end.
  long ReadUnit();
  void DetectEncoding();
  // Moves the buffered bytes up to the next CR or LF into the line, with ascii_only also stopping at the first byte of
  // a multi-byte character, which the decoder reads.
  void TakeRun(std::string& line, bool ascii_only);

  struct ByteSource {
    CTextFileRead& file;
    int Peek() { return file.PeekByte(); }
    void Skip() { file.SkipByte(); }
  };

  // The reader's own buffer, allocated on the first open (the base's serves the writer).
  std::unique_ptr<unsigned char[]> read_buffer_;
  bool first_line_ = true;
  long line_end_ = -1;      // what ended the previous line: CR, LF or -1 at the end
  int pending_unit_ = -1;   // UTF-16 unit read ahead after a high surrogate
};

class CTextFileWrite : public CTextFileBase {
 public:
  CTextFileWrite() = default;
  ~CTextFileWrite() { Close(); }
  CTextFileWrite(CTextFileWrite&&) noexcept = default;
  CTextFileWrite& operator=(CTextFileWrite&& other) noexcept;

  // Creates or truncates the file, or with append opens it (creating it when missing) to add at its end. The
  // byte-order mark of the encoding is written to a new or emptied file only.
  bool Open(const std::string& path, bool append, int encoding);
  // Adds the UTF-8 text in the file's encoding; no line end is added.
  void Write(std::string_view text);
  void Close() override;

 private:
  void PutByte(unsigned char b);
  void PutBytes(std::string_view bytes);
  void PutUnit(char32_t unit);
  void Flush();
};

// The whole file's text, lines joined by CR LF; "" when the file cannot be opened.
std::string ReadTextFile(const std::string& path);

// Writes the text in the encoding of the kind (1 UTF-16 little-endian, 2 UTF-8, any other the code page); 1 on
// success, 0 when the file cannot be opened or a write fails.
int WriteTextFile(int kind, bool append, const std::string& path, std::string_view text);

}  // namespace platform
