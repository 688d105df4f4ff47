/*
 * Keeps header fields in a vector in the order they came and moves the whole block to and from
 * text, leaving the coding of each line to CMimeFieldEntry. Loading adds to the fields already
 * held, so a caller that wants a fresh header clears it first. Lookups go through FindField, which
 * returns the first match, so later fields of the same name are kept and stored but not seen by
 * the getters.
 */
#include "velnor/mime/mime_header.h"

#include "platform/text.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <cstring>

namespace velnor::CMime {

namespace {

// The order must match MediaType, since GetMediaType returns the index found here as the enum
// value.
constexpr std::string_view kMediaTypeNames[] = {"text",        "image",     "audio",   "video",
                                                "application", "multipart", "message", "uuencode"};

// "begin NNN " at the start of the text.
bool IsUuencodeBegin(std::string_view text) {
  return text.size() >= 10 && StartsWithNoCase(text, "begin ") && platform::IsDigit(text[6]) && platform::IsDigit(text[7]) &&
         platform::IsDigit(text[8]) && text[9] == ' ';
}

}  // namespace

void CMimeHeader::Clear() { fields_.clear(); }

size_t CMimeHeader::GetLength() const {
  size_t n = 2;
  for (const CMimeFieldEntry& f : fields_) n += f.GetLength();
  return n;
}

ptrdiff_t CMimeHeader::Store(char* out, size_t size) const {
  if (!out) return 0;
  size_t pos = 0;
  for (const CMimeFieldEntry& f : fields_) {
    ptrdiff_t n = f.Store(out + pos, size - pos);
    // Fields already written stay in out, so its content counts only when the result is positive.
    if (n <= 0) return n;
    pos += static_cast<size_t>(n);
  }
  if (size - pos < 2) return 0;
  out[pos++] = '\r';
  out[pos++] = '\n';
  return static_cast<ptrdiff_t>(pos);
}

void CMimeHeader::AppendHeader(std::string& out, FieldEncodingBuffers& buffers) const {
  for (const CMimeFieldEntry& f : fields_) f.AppendTo(out, buffers);
  out += "\r\n";
}

ptrdiff_t CMimeHeader::Load(const char* text, size_t length) { return LoadConverting(text, length, {}); }

ptrdiff_t CMimeHeader::LoadConverting(const char* text, size_t length, const WordConverter& convert) {
  if (!text) return 0;
  std::string_view in(text, length);
  if (IsUuencodeBegin(in)) {
    size_t end = in.find("\r\n");
    // A begin line that does not end in CR LF, or holds a bare LF before it, is parsed as ordinary
    // fields instead.
    if (end != std::string_view::npos && in.substr(0, end).find('\n') == std::string_view::npos) {
      CMimeFieldEntry type("Content-Type", "application/octet-stream");
      type.SetParameter("name", in.substr(10, end - 10));
      SetField(type);
      SetFieldValue("Content-Transfer-Encoding", "uuencode");
      // Only the begin line is used up: "begin 644 a.txt" has its CR at 15, so the name is a.txt
      // and the result 17.
      return static_cast<ptrdiff_t>(end + 2);
    }
  }
  size_t pos = 0;
  while (pos < in.size() && in[pos] != '\0' && in[pos] != '\r') {
    CMimeFieldEntry entry;
    ptrdiff_t n = entry.Load(in.data() + pos, in.size() - pos, convert);
    // Fields parsed before the incomplete one stay in the list.
    if (n < 1) return n;
    fields_.push_back(std::move(entry));
    pos += static_cast<size_t>(n);
  }
  // The empty line that ends the block (absent when the text simply ends).
  if (pos < in.size() && in[pos] == '\r') pos += pos + 1 < in.size() && in[pos + 1] == '\n' ? 2 : 1;
  return static_cast<ptrdiff_t>(pos);
}

std::string CMimeHeader::StoreToString() const {
  std::string out(GetLength(), '\0');
  // GetLength also counts line breaks in names, which Store drops, so the string may be longer
  // than needed and is cut to the bytes written.
  ptrdiff_t n = Store(out.data(), out.size());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

CMimeFieldEntry* CMimeHeader::FindField(std::string_view name) {
  auto it = std::find_if(fields_.begin(), fields_.end(), [name](const auto& f) { return EqualsNoCase(f.name, name); });
  // The pointer leads into the vector, so adding a field can make it invalid.
  return it == fields_.end() ? nullptr : &*it;
}

const CMimeFieldEntry* CMimeHeader::FindField(std::string_view name) const {
  return const_cast<CMimeHeader*>(this)->FindField(name);
}

void CMimeHeader::SetField(CMimeFieldEntry entry) {
  if (CMimeFieldEntry* existing = FindField(entry.name)) *existing = std::move(entry);
  else fields_.push_back(std::move(entry));
}

void CMimeHeader::SetFieldValue(std::string_view name, std::string_view value, std::string_view charset) {
  if (CMimeFieldEntry* existing = FindField(name)) {
    existing->name = name;
    existing->value = value;
    // Without a charset argument this clears the one the field had.
    existing->charset = charset;
    return;
  }
  fields_.emplace_back(std::string(name), std::string(value), std::string(charset));
}

std::string CMimeHeader::GetFieldValue(std::string_view name) const {
  const CMimeFieldEntry* f = FindField(name);
  return f ? f->value : std::string();
}

std::string CMimeHeader::GetParameter(std::string_view field, std::string_view parameter) const {
  const CMimeFieldEntry* f = FindField(field);
  return f ? f->GetParameter(parameter) : std::string();
}

std::string CMimeHeader::GetBoundary() const { return GetParameter("Content-Type", "boundary"); }

int CMimeHeader::GetMediaType() const {
  const CMimeFieldEntry* f = FindField("Content-Type");
  if (!f) return kMediaText;
  // Only the start of the value is compared, ignoring case: "Multipart/mixed" matches at index 5,
  // which is kMediaMultipart.
  for (size_t i = 0; i < std::size(kMediaTypeNames); ++i)
    if (StartsWithNoCase(f->value, kMediaTypeNames[i])) return static_cast<int>(i);
  return kMediaOther;
}

std::string CMimeHeader::GetMainType() const {
  const CMimeFieldEntry* f = FindField("Content-Type");
  if (!f) return "text";
  // Without a slash find gives npos and the whole value comes back; letter case stays as written.
  return f->value.substr(0, f->value.find('/'));
}

}  // namespace velnor::CMime
