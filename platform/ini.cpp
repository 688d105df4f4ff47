#include "platform/ini.h"

#include "platform/text_case.h"
#include "platform/utf16.h"

#include <algorithm>
#include <initializer_list>

namespace platform {
namespace {

constexpr bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  text.reserve(size);
  for (std::string_view part : parts) text.append(part);
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::uint32_t Offset(std::string_view whole, std::string_view part) {
  return static_cast<std::uint32_t>(part.data() - whole.data());
}

}  // namespace

IniFile::Line IniFile::ParseLine(std::string text, std::uint8_t eol) {
  Line line;
  line.text = std::move(text);
  line.eol = eol;
  std::string_view t = line.text;
  std::string_view body = TrimBlanks(t);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    std::string_view name = body.substr(1);
    name = name.substr(0, name.find(']'));
    name = TrimBlanks(name);
    line.kind = Kind::kSection;
    line.name_pos = Offset(t, name);
    line.name_len = static_cast<std::uint32_t>(name.size());
    return line;
  }
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view key = TrimBlanks(body.substr(0, eq));
  if (key.empty()) return line;
  std::string_view value = TrimBlanks(body.substr(eq + 1));
  line.kind = Kind::kKey;
  line.name_pos = Offset(t, key);
  line.name_len = static_cast<std::uint32_t>(key.size());
  line.value_pos = Offset(t, value);
  line.value_len = static_cast<std::uint32_t>(value.size());
  return line;
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile ini;
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.starts_with(kUtf16LeBom)) {
    ini.encoding_ = Encoding::kUtf16Le;
    decoded = Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    text = decoded;
  } else if (bytes.starts_with(kUtf8Bom)) {
    ini.encoding_ = Encoding::kUtf8Bom;
    text.remove_prefix(kUtf8Bom.size());
  }
  ini.lines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  bool eol_seen = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    std::uint8_t eol = 0;
    if (end != std::string_view::npos) {
      eol = 1;
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        eol = 2;
      }
      text.remove_prefix(end + 1);
    } else {
      text = {};
    }
    if (eol && !eol_seen) {
      ini.new_eol_ = eol;
      eol_seen = true;
    }
    ini.lines_.push_back(ParseLine(std::string(raw), eol));
  }
  return ini;
}

std::string IniFile::ToBytes() const {
  std::string text;
  size_t size = 0;
  for (const Line& line : lines_) size += line.text.size() + line.eol;
  text.reserve(size);
  for (const Line& line : lines_) {
    text += line.text;
    text += std::string_view("\r\n", 2).substr(2 - line.eol);
  }
  switch (encoding_) {
    case Encoding::kUtf16Le:
      return std::string(kUtf16LeBom) + Utf8ToUtf16Le(text);
    case Encoding::kUtf8Bom:
      return std::string(kUtf8Bom) + text;
    case Encoding::kAnsi:
      break;
  }
  return text;
}

size_t IniFile::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && EqualsIgnoreCase(lines_[i].name(), section)) return i;
  }
  return lines_.size();
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  key = TrimBlanks(key);
  for (size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::kSection; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::kKey || !EqualsIgnoreCase(line.name(), key)) continue;
    std::string_view value = line.value();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != lines_.size(); }

std::vector<IniEntry> IniFile::Section(std::string_view section) const {
  std::vector<IniEntry> entries;
  size_t header = FindSection(section);
  if (header == lines_.size()) return entries;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) entries.push_back({std::string(lines_[i].name()), std::string(lines_[i].value())});
  }
  return entries;
}

void IniFile::Insert(size_t at, std::string text) {
  if (at > 0 && lines_[at - 1].eol == 0) lines_[at - 1].eol = new_eol_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(text), new_eol_));
  changed_ = true;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (section.empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == '[' ||
      key.front() == ';') {
    return false;
  }
  std::string new_value;
  if (value) {
    new_value = *value;
    std::replace_if(new_value.begin(), new_value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  }

  size_t header = FindSection(section);
  if (header == lines_.size()) {
    if (!value) return true;
    Insert(lines_.size(), Concat({"[", section, "]"}));
    Insert(lines_.size(), Concat({key, "=", new_value}));
    return true;
  }
  size_t end = SectionEnd(header);
  size_t last = header;  // the section's last line that is not blank
  for (size_t i = header + 1; i < end; ++i) {
    Line& line = lines_[i];
    if (!TrimBlanks(line.text).empty()) last = i;
    if (line.kind != Kind::kKey || !EqualsIgnoreCase(line.name(), key)) continue;
    if (!value) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      changed_ = true;
      return true;
    }
    std::string_view old_value = std::string_view(line.text).substr(line.text.find('=') + 1);
    if (old_value == new_value) return true;
    std::uint8_t eol = line.eol;
    line = ParseLine(Concat({line.name(), "=", new_value}), eol);
    changed_ = true;
    return true;
  }
  if (value) Insert(last + 1, Concat({key, "=", new_value}));
  return true;
}

void IniFile::ClearSection(std::string_view section) {
  size_t header = FindSection(section);
  if (header == lines_.size()) return;
  auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header) + 1;
  auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header));
  auto kept = std::remove_if(first, last, [](const Line& line) { return line.kind == Kind::kKey; });
  if (kept == last) return;
  lines_.erase(kept, last);
  changed_ = true;
}

}  // namespace platform
