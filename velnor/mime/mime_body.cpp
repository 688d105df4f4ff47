#include "velnor/mime/mime_body.h"

#include "platform/text.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/crt_random.h"
#include "velnor/text_util.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace velnor::CMime {

namespace {

// Deeper nesting than this is kept as the content of the innermost part loaded, unsplit.
constexpr int kMaxDepth = 48;

std::atomic<int> boundary_counter{0};  // runs 1 to 9

// Takes the next counter value: 1 to 9, then 1 again.
int NextBoundaryCounter() {
  int current = boundary_counter.load();
  int next;
  do {
    next = current + 1;
  } while (!boundary_counter.compare_exchange_weak(current, next == 9 ? 0 : next));
  return next;
}

// Position of "\r\n\r\nbegin NNN " at or after from.
size_t FindUuencodeStart(std::string_view text, size_t from) {
  constexpr std::string_view kMark = "\r\n\r\nbegin ";
  for (size_t at = text.find(kMark, from); at != std::string_view::npos; at = text.find(kMark, at + 1)) {
    size_t digits = at + kMark.size();
    if (digits + 4 <= text.size() && platform::IsDigit(text[digits]) && platform::IsDigit(text[digits + 1]) &&
        platform::IsDigit(text[digits + 2]) && text[digits + 3] == ' ')
      return at;
  }
  return std::string_view::npos;
}

std::string_view TransferEncoding(const CMimeHeader& header) {
  const CMimeFieldEntry* encoding = header.FindField("Content-Transfer-Encoding");
  return encoding ? Trim(encoding->value) : std::string_view();
}

std::unique_ptr<CMimeCodeBase> TransferCoder(const CMimeHeader& header) {
  return CMimeCoderRegistry::Instance().CreateContentCoder(TransferEncoding(header));
}

// A source is read this much at a time where its code allows: 1,024 base64 lines of 57 bytes, whose codes joined are
// the code of the whole. Small enough for the heap to reuse the room from one piece and one message to the next.
constexpr size_t kSourcePiece = 57 * 1024;

// Appends the coder's code of its input to out.
bool AppendCode(std::string& out, CMimeCodeBase& coder) {
  const size_t at = out.size();
  const size_t room = coder.GetEncodeLength();
  out.resize(at + room);
  out.resize(at + coder.Encode(out.data() + at, room));
  return !coder.WasCut();
}

}  // namespace

CMimeBody::~CMimeBody() = default;

void CMimeBody::Clear() {
  DeleteAllParts();
  content_.reset();
  content_size_ = 0;
  source_.reset();
  CMimeHeader::Clear();
}

char* CMimeBody::PrepareContent(size_t n) {
  content_.reset();
  content_size_ = 0;
  source_.reset();
  try {
    content_ = std::make_unique_for_overwrite<char[]>(n + 4);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  content_size_ = n;
  content_[n] = '\0';
  return content_.get();
}

void CMimeBody::TrimContent(size_t n) {
  if (!content_ || n > content_size_) return;
  content_size_ = n;
  content_[n] = '\0';
}

ptrdiff_t CMimeBody::SetContent(std::string_view bytes) {
  if (bytes.empty()) {
    content_.reset();
    content_size_ = 0;
    source_.reset();
    return 0;
  }
  char* room = PrepareContent(bytes.size());
  if (!room) return -1;
  std::memcpy(room, bytes.data(), bytes.size());
  return static_cast<ptrdiff_t>(bytes.size());
}

ptrdiff_t CMimeBody::SetContent(const char* bytes, size_t length) {
  if (!bytes) return SetContent(std::string_view());
  return SetContent(std::string_view(bytes, length ? length : std::strlen(bytes)));
}

void CMimeBody::SetContentSource(std::unique_ptr<ContentSource> source) {
  content_.reset();
  content_size_ = 0;
  source_ = std::move(source);
}

CMimeBody* CMimeBody::CreatePart(std::string_view media_type) {
  parts_.push_back(CMimeCoderRegistry::Instance().CreatePart(media_type));
  return parts_.back().get();
}

CMimeBody* CMimeBody::AppendPart(std::unique_ptr<CMimeBody> part) {
  parts_.push_back(std::move(part));
  return parts_.back().get();
}

void CMimeBody::DeleteAllParts() {
  for (auto& part : parts_) part.reset();  // first to last
  parts_.clear();
}

void CMimeBody::SetMultipartBoundary() {
  SeedRandom(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  int counter = NextBoundaryCounter();
  int r1 = DrawRandom();
  int r2 = DrawRandom();
  char boundary[48];
  std::snprintf(boundary, sizeof boundary, "__=_Part__%03d_%06d.%06d", counter, r2, r1);
  if (CMimeFieldEntry* type = FindField("Content-Type")) {
    if (!StartsWithNoCase(type->value, "multipart")) type->value = "multipart/mixed";
    type->SetParameter("boundary", boundary);
    return;
  }
  CMimeFieldEntry type("Content-Type", "multipart/mixed");
  type.SetParameter("boundary", boundary);
  fields_.push_back(std::move(type));
}

size_t CMimeBody::GetLength() const {
  std::unique_ptr<CMimeCodeBase> coder = TransferCoder(*this);
  coder->SetInput(Content(), true);
  // A source's code is taken at its largest: quoted-printable's three characters a byte and soft line breaks.
  size_t n = CMimeHeader::GetLength() + coder->GetEncodeLength() + (source_ ? source_->Size() * 4 + 4 : 0);
  if (!parts_.empty()) {
    size_t b = GetBoundary().size();
    for (const auto& part : parts_) n += b + part->GetLength() + 6;
    n += b + 8;
  }
  return n;
}

ptrdiff_t CMimeBody::Store(char* out, size_t size) const {
  if (!out) return 0;
  std::string text;
  FieldEncodingBuffers buffers;
  if (!AppendTo(text, buffers)) return -1;
  if (text.size() > size) return 0;
  std::memcpy(out, text.data(), text.size());
  return static_cast<ptrdiff_t>(text.size());
}

bool CMimeBody::AppendSourceContent(std::string& out, CMimeCodeBase& coder, const StoreSpill& spill) const {
  // Other codes than base64 depend on where a line starts: the source is coded in one piece.
  const std::uint64_t size = source_->Size();
  const bool in_pieces = EqualsNoCase(TransferEncoding(*this), "base64");
  const size_t piece_size = in_pieces ? kSourcePiece : static_cast<size_t>(size);
  std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(piece_size + 1);
  for (std::uint64_t offset = 0;; offset += piece_size) {
    size_t filled = 0;
    while (filled < piece_size) {
      const std::int64_t n = source_->ReadAt(piece.get() + filled, piece_size - filled, offset + filled);
      if (n < 0) return false;
      if (n == 0) break;
      filled += static_cast<size_t>(n);
    }
    coder.SetInput(piece.get(), filled, true);
    if (!AppendCode(out, coder)) return false;
    // A body with parts looks back at the end of its content in out before its first delimiter: not spilled.
    if (spill && parts_.empty() && !spill(out)) return false;
    if (!in_pieces || filled < piece_size || offset + filled >= size) return true;
  }
}

bool CMimeBody::AppendTo(std::string& out, FieldEncodingBuffers& buffers, const StoreSpill& spill) const {
  const size_t start = out.size();
  AppendHeader(out, buffers);
  std::unique_ptr<CMimeCodeBase> coder = TransferCoder(*this);
  if (source_) {
    if (!AppendSourceContent(out, *coder, spill)) return false;
  } else {
    coder->SetInput(Content(), true);
    if (!AppendCode(out, *coder)) return false;
  }
  if (parts_.empty()) return true;
  std::string boundary = GetBoundary();
  if (boundary.empty()) return false;
  for (size_t i = 0; i < parts_.size(); ++i) {
    // The delimiter's CR LF is the one that ended the text before it.
    if (i == 0 && out.size() - start >= 2 && out.ends_with("\r\n")) out.resize(out.size() - 2);
    out += "\r\n--";
    out += boundary;
    out += "\r\n";
    if (!parts_[i]->AppendTo(out, buffers, spill)) return false;
  }
  out += "\r\n--";
  out += boundary;
  out += "--\r\n";
  return true;
}

ptrdiff_t CMimeBody::Load(const char* text, size_t length) {
  if (!text) return 0;
  return LoadBody(std::string_view(text, length), 0);
}

ptrdiff_t CMimeBody::LoadBody(std::string_view text, int depth) {
  ptrdiff_t header = CMimeHeader::Load(text.data(), text.size());
  if (header < 1) return header;
  content_.reset();
  content_size_ = 0;
  size_t body = static_cast<size_t>(header);

  std::string boundary = GetBoundary();
  bool multipart = GetMediaType() == kMediaMultipart && !boundary.empty() && depth < kMaxDepth;
  std::string delimiter = "\r\n--" + boundary;
  size_t first = std::string_view::npos;
  size_t content_end = text.size();
  if (multipart) {
    // With no preamble the header's last CR LF starts the first delimiter.
    first = text.find(delimiter, body >= 2 ? body - 2 : 0);
    if (first != std::string_view::npos) content_end = first + 2;
  } else if (depth < kMaxDepth) {
    first = FindUuencodeStart(text, body);
    if (first != std::string_view::npos) {
      fields_.emplace_back("Content-Type", "uuencode");
      content_end = first;
    }
  }

  std::unique_ptr<CMimeCodeBase> coder = TransferCoder(*this);
  coder->SetInput(text.substr(body, content_end > body ? content_end - body : 0), false);
  size_t room = coder->GetDecodeLength();
  if (char* out = PrepareContent(room)) TrimContent(coder->Decode(out, room));
  if (first == std::string_view::npos) return static_cast<ptrdiff_t>(text.size());

  auto load_part = [&](std::string_view part_text) -> ptrdiff_t {
    CMimeHeader probe;
    probe.Load(part_text.data(), part_text.size());
    parts_.push_back(CMimeCoderRegistry::Instance().CreatePart(probe.GetMainType()));
    if (part_text.empty()) return 1;  // an empty part stays empty
    ptrdiff_t n = parts_.back()->LoadBody(part_text, depth + 1);
    if (n < 1) parts_.pop_back();
    return n;
  };

  if (!multipart) {
    for (size_t at = first; at != std::string_view::npos;) {
      size_t start = at + 4;  // the part starts with its "begin" line
      size_t next = FindUuencodeStart(text, start);
      ptrdiff_t n = load_part(text.substr(start, (next == std::string_view::npos ? text.size() : next) - start));
      if (n < 1) return n;
      at = next;
    }
    return static_cast<ptrdiff_t>(text.size());
  }

  for (size_t at = first;;) {
    size_t after = at + delimiter.size();
    size_t line_end = text.find("\r\n", after);
    if (text.substr(after).starts_with("--"))  // the closing delimiter: the body ends with its line
      return static_cast<ptrdiff_t>(line_end == std::string_view::npos ? text.size() : line_end + 2);
    if (line_end == std::string_view::npos) return static_cast<ptrdiff_t>(text.size());
    size_t start = line_end + 2;
    size_t next = text.find(delimiter, start - 2);
    size_t end = next == std::string_view::npos ? text.size() : next;
    ptrdiff_t n = load_part(text.substr(start, end > start ? end - start : 0));
    if (n < 1) return n;
    if (next == std::string_view::npos) return static_cast<ptrdiff_t>(text.size());
    at = next;
  }
}

}  // namespace velnor::CMime
