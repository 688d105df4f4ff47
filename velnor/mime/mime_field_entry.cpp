/*
 * Turns one header field between its coded line and the name, value and charset kept in memory.
 * Load cuts the field out of raw text and hands its value, folds included, to a coder made for the
 * name; AppendTo runs the other way, and GetLength and Store are both built on it. The parameter
 * methods edit value itself: FindParameter gives a range in it, which GetParameter reads and
 * SetParameter replaces.
 */
#include "velnor/mime/mime_field_entry.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/folding.h"
#include "velnor/text_util.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace velnor::CMime {

namespace {

bool EndsUnquotedValue(char c) { return HasMimeClass(c, kMimeControl) || c == ' ' || (c != '.' && IsMimeSpecial(c)); }

// End of a quoted string that opens at `at`: after its closing quote, or the end of the text.
size_t QuotedEnd(std::string_view text, size_t at) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    // A backslash takes the next character with it, so an escaped quote does not close the string.
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return text.size();
}

std::string Quote(std::string_view text) {
  if (text.starts_with('"')) {  // given already quoted: complete the closing quote only
    std::string quoted(text);
    // A lone quote both starts and ends the text, so the size test is what makes it an empty pair
    // of quotes.
    if (text.size() < 2 || !text.ends_with('"')) quoted += '"';
    return quoted;
  }
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// A line break in a value survives only as a fold (CR LF before white space); any other CR or LF would end the
// field early and let the rest of the value pose as header fields of its own. Each of those is passed to lone.
template <class Lone>
void ForEachLoneLineBreak(std::string_view value, Lone lone) {
  for (size_t i = 0; i < value.size(); ++i) {
    // A CR LF at the very end is no fold, as no white space follows it; both characters go to
    // lone.
    bool fold = value[i] == '\r' && i + 2 < value.size() && value[i + 1] == '\n' &&
                (value[i + 2] == ' ' || value[i + 2] == '\t');
    if (fold) ++i;
    else if (platform::IsLineBreak(value[i])) lone(i);
  }
}

bool HasLoneLineBreak(std::string_view value) {
  bool found = false;
  ForEachLoneLineBreak(value, [&](size_t) { found = true; });
  return found;
}

std::string SafeValue(std::string_view value) {
  std::string safe(value);
  ForEachLoneLineBreak(value, [&](size_t i) { safe[i] = ' '; });
  return safe;
}

constexpr bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<CMimeFieldEntry::Span> CMimeFieldEntry::FindParameter(std::string_view parameter) const {
  std::string_view text = value;
  // Starting at the first semicolon keeps the main value out of the search. In text/plain;
  // charset=utf-8 that semicolon is at 10, the name starts at 12 and the value at 20, so the span
  // is offset 20, length 5.
  size_t at = text.find(';');
  while (at != std::string_view::npos) {
    size_t start = at + 1;
    while (start < text.size() && (IsMimeSpace(text[start]) || text[start] == ';')) ++start;
    size_t equals = text.find('=', start);
    if (equals == std::string_view::npos) return std::nullopt;
    // In "; a; b=1" the next equals sign belongs to b, so the scan moves on to the semicolon after
    // a.
    if (size_t semicolon = text.find(';', start); semicolon < equals) {  // a parameter without a value
      at = semicolon;
      continue;
    }
    size_t begin = equals + 1;
    size_t end = begin;
    if (begin < text.size() && text[begin] == '"') {
      end = QuotedEnd(text, begin);
    } else {
      while (end < text.size() && !EndsUnquotedValue(text[end])) ++end;
    }
    std::string_view name_here = text.substr(start);
    // The character after the name must be white space or an equals sign, so "name" does not match
    // "name*"; the size test comes first because that character is read.
    if (name_here.size() > parameter.size() && StartsWithNoCase(name_here, parameter) &&
        (IsMimeSpace(name_here[parameter.size()]) || name_here[parameter.size()] == '='))
      return Span{begin, end - begin};
    // Searching on from the value's end passes over semicolons inside a quoted value.
    at = text.find(';', end);
  }
  return std::nullopt;
}

std::string CMimeFieldEntry::GetParameter(std::string_view parameter) const {
  auto span = FindParameter(parameter);
  if (!span) return {};
  std::string_view text = std::string_view(value).substr(span->offset, span->length);
  if (!text.starts_with('"')) return std::string(text);
  text.remove_prefix(1);
  if (!text.empty() && text.ends_with('"')) text.remove_suffix(1);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before any other character stays, so a quoted C:\dir comes back whole.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
    out += text[i];
  }
  return out;
}

void CMimeFieldEntry::SetParameter(std::string_view parameter, std::string_view parameter_value) {
  std::string quoted = Quote(parameter_value);
  if (auto span = FindParameter(parameter)) {
    value.replace(span->offset, span->length, quoted);
    return;
  }
  value += "; ";
  value += parameter;
  value += '=';
  value += quoted;
}

void CMimeFieldEntry::AppendRawParameter(std::string_view parameter, std::string_view text) {
  value += "; ";
  value += parameter;
  value += '=';
  value += text;
}

void CMimeFieldEntry::AppendTo(std::string& out, FieldEncodingBuffers& buffers) const {
  const size_t start = out.size();
  std::copy_if(name.begin(), name.end(), std::back_inserter(out), [](char c) { return !platform::IsLineBreak(c); });
  // Measured from start because out may already hold other fields. "Subject" gives 7, so the coder
  // is passed 9, counting the colon and blank.
  const size_t name_length = out.size() - start;
  out += ": ";
  // Must live until the coder call is done, since safe_value may be a view of it; it is filled
  // only when value has a lone line break.
  std::string safe;
  std::string_view safe_value = value;
  if (HasLoneLineBreak(value)) safe_value = safe = SafeValue(value);
  CMimeCoderRegistry::Instance().SharedFieldCoder(name).AppendEncoded(out, safe_value, charset, FoldingEnabled(),
                                                                      name_length + 2, buffers);
  out += "\r\n";
}

// Counts the name as given, line breaks included.
size_t CMimeFieldEntry::GetLength() const {
  std::string line;
  FieldEncodingBuffers buffers;
  AppendTo(line, buffers);
  return line.size() + static_cast<size_t>(std::count_if(name.begin(), name.end(), platform::IsLineBreak));
}

ptrdiff_t CMimeFieldEntry::Store(char* out, size_t size) const {
  if (!out) return 0;
  std::string line;
  FieldEncodingBuffers buffers;
  AppendTo(line, buffers);
  // Checked before anything is written. A line holds at least a colon, a blank and CR LF, so 0
  // always means failure.
  if (line.size() > size) return 0;
  std::memcpy(out, line.data(), line.size());
  return static_cast<ptrdiff_t>(line.size());
}

ptrdiff_t CMimeFieldEntry::Load(const char* text, size_t length, const WordConverter& convert) {
  name.clear();
  value.clear();
  charset.clear();
  if (!text) return 0;
  std::string_view in(text, length);
  size_t line = 0;
  // Lines that begin with white space belong to no field here.
  while (line < in.size() && in[line] != '\r' && IsMimeSpace(in[line])) {
    size_t next = in.find('\n', line);
    if (next == std::string_view::npos) return 0;
    line = next + 1;
  }
  if (line >= in.size() || in[line] == '\r') return 0;
  // Stopping at a line end or zero byte keeps a colon further on from being taken; without a colon
  // name stays empty and the value starts with the line itself.
  size_t colon = line;
  while (colon < in.size() && in[colon] != ':' && in[colon] != '\r' && in[colon] != '\n' && in[colon] != '\0') ++colon;
  size_t start = line;
  if (colon < in.size() && in[colon] == ':') {
    name = std::string(in.substr(line, colon - line));
    start = colon + 1;
    while (start < in.size() && IsLineBlank(in[start])) ++start;
  }
  // The value ends at the CR LF whose next line does not continue it.
  size_t end = start;
  // In "A: b" CR LF " c" CR LF "D:" the CR LF at 4 is a fold and the one at 8 ends the value, so
  // the result is 10.
  for (;;) {
    end = in.find("\r\n", end);
    // The name may already be set here, so a result of 0 does not mean an empty entry.
    if (end == std::string_view::npos) return 0;
    if (end + 2 >= in.size() || !IsLineBlank(in[end + 2])) break;
    end += 2;
  }
  std::unique_ptr<CFieldCodeBase> coder = CMimeCoderRegistry::Instance().CreateFieldCoder(name);
  coder->SetInput(in.substr(start, end - start), false);
  coder->SetWordConverter(convert);
  value = coder->DecodeString();
  charset = coder->Charset();
  return static_cast<ptrdiff_t>(end + 2);
}

}  // namespace velnor::CMime
