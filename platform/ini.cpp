#include "platform/ini.h"

#include "platform/text_case.h"
#include "platform/utf16.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace platform {
namespace {

constexpr bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Sections with at least this many lines find their keys through a hash index, and files with at least this many
// sections their sections; below it, a walk over the lines costs less than folding the name.
constexpr size_t kIndexedSize = 16;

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

// The folded form of a name being looked up, without a new string for each look-up.
std::string_view LookupName(std::string_view name) {
  thread_local std::string folded;
  FoldCase(name, folded);
  return folded;
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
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
    name = TrimBlanks(name.substr(0, name.find(']')));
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

void IniFile::IndexSections() {
  sections_indexed_ = true;
  section_index_.reserve(blocks_.size());
  for (size_t i = 0; i < blocks_.size(); ++i) {
    section_index_.emplace(FoldCase(blocks_[i].header.name()), static_cast<std::uint32_t>(i));
  }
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
    Line line = ParseLine(std::string(raw), eol);
    if (line.kind == Kind::kSection) {
      ini.blocks_.emplace_back().header = std::move(line);
    } else if (ini.blocks_.empty()) {
      ini.prelude_.push_back(std::move(line));
    } else {
      ini.blocks_.back().lines.push_back(std::move(line));
    }
  }
  for (Block& block : ini.blocks_) Reindex(block);
  if (ini.blocks_.size() >= kIndexedSize) ini.IndexSections();
  return ini;
}

namespace {

void AppendLine(std::string& out, std::string_view text, std::uint8_t eol) {
  out += text;
  out += std::string_view("\r\n", 2).substr(2 - eol);
}

}  // namespace

void IniFile::AppendBlock(std::string& out, const Block& block) {
  if (block.bytes_valid) {
    out += block.bytes;
    return;
  }
  AppendLine(out, block.header.text, block.header.eol);
  for (const Line& line : block.lines) AppendLine(out, line.text, line.eol);
}

std::string IniFile::ToBytes() const {
  std::string text;
  size_t size = 0;
  for (const Line& line : prelude_) size += line.text.size() + line.eol;
  for (const Block& block : blocks_) {
    if (block.bytes_valid) {
      size += block.bytes.size();
      continue;
    }
    size += block.header.text.size() + block.header.eol;
    for (const Line& line : block.lines) size += line.text.size() + line.eol;
  }
  text.reserve(size);
  for (const Line& line : prelude_) AppendLine(text, line.text, line.eol);
  for (const Block& block : blocks_) AppendBlock(text, block);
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

void IniFile::ToBytesInto(std::string& out) {
  size_t size = encoding_ == Encoding::kUtf8Bom ? kUtf8Bom.size() : 0;
  for (const Line& line : prelude_) size += line.text.size() + line.eol;
  for (Block& block : blocks_) {
    if (!block.bytes_valid) {
      block.bytes.clear();
      AppendBlock(block.bytes, block);
      block.bytes_valid = true;
    }
    size += block.bytes.size();
  }
  const bool utf16 = encoding_ == Encoding::kUtf16Le;
  std::string utf8;
  std::string& text = utf16 ? utf8 : out;
  text.clear();
  text.reserve(size);
  if (encoding_ == Encoding::kUtf8Bom) text += kUtf8Bom;
  for (const Line& line : prelude_) AppendLine(text, line.text, line.eol);
  for (const Block& block : blocks_) text += block.bytes;
  if (utf16) out = std::string(kUtf16LeBom) + Utf8ToUtf16Le(text);
}

const IniFile::Block* IniFile::FindBlock(std::string_view section) const {
  section = TrimBlanks(section);
  if (!sections_indexed_) {
    for (const Block& block : blocks_) {
      if (EqualsIgnoreCase(block.header.name(), section)) return &block;
    }
    return nullptr;
  }
  auto found = section_index_.find(LookupName(section));
  return found == section_index_.end() ? nullptr : &blocks_[found->second];
}

IniFile::Block* IniFile::FindBlock(std::string_view section) {
  return const_cast<Block*>(std::as_const(*this).FindBlock(section));
}

std::ptrdiff_t IniFile::FindKey(const Block& block, std::string_view key) {
  key = TrimBlanks(key);
  if (!block.indexed) {
    for (size_t i = 0; i < block.lines.size(); ++i) {
      const Line& line = block.lines[i];
      if (line.kind == Kind::kKey && EqualsIgnoreCase(line.name(), key)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  auto found = block.key_index.find(LookupName(key));
  return found == block.key_index.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

void IniFile::Reindex(Block& block) {
  block.key_index.clear();
  block.indexed = block.lines.size() >= kIndexedSize;
  if (!block.indexed) return;
  block.key_index.reserve(block.lines.size());
  for (size_t i = 0; i < block.lines.size(); ++i) {
    const Line& line = block.lines[i];
    if (line.kind == Kind::kKey) block.key_index.emplace(FoldCase(line.name()), static_cast<std::uint32_t>(i));
  }
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  const Block* block = FindBlock(section);
  if (!block) return std::nullopt;
  std::ptrdiff_t at = FindKey(*block, key);
  if (at < 0) return std::nullopt;
  return Unquoted(block->lines[static_cast<size_t>(at)].value());
}

bool IniFile::HasSection(std::string_view section) const { return FindBlock(section) != nullptr; }

std::vector<IniEntry> IniFile::Section(std::string_view section) const {
  std::vector<IniEntry> entries;
  const Block* block = FindBlock(section);
  if (!block) return entries;
  for (const Line& line : block->lines) {
    if (line.kind == Kind::kKey) entries.push_back({std::string(line.name()), std::string(line.value())});
  }
  return entries;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const Block* block = FindBlock(section);
  if (!block) return keys;
  keys.reserve(block->lines.size());
  for (const Line& line : block->lines) {
    if (line.kind == Kind::kKey) keys.emplace_back(line.name());
  }
  return keys;
}

void IniFile::Append(std::string text) {
  Line* last = nullptr;
  if (!blocks_.empty()) {
    Block& block = blocks_.back();
    last = block.lines.empty() ? &block.header : &block.lines.back();
  } else if (!prelude_.empty()) {
    last = &prelude_.back();
  }
  if (last && last->eol == 0) {
    last->eol = new_eol_;
    if (!blocks_.empty()) blocks_.back().bytes_valid = false;
  }
  Line line = ParseLine(std::move(text), new_eol_);
  if (line.kind == Kind::kSection) {
    blocks_.emplace_back().header = std::move(line);
    if (sections_indexed_) {
      section_index_.emplace(FoldCase(blocks_.back().header.name()), static_cast<std::uint32_t>(blocks_.size() - 1));
    } else if (blocks_.size() >= kIndexedSize) {
      IndexSections();
    }
  } else {
    // Only ever a new section's first key.
    blocks_.back().lines.push_back(std::move(line));
    blocks_.back().bytes_valid = false;
  }
  ++generation_;
}

void IniFile::InsertKey(Block& block, std::string text) {
  // After the section's last line that is not blank.
  size_t at = block.lines.size();
  while (at > 0 && TrimBlanks(block.lines[at - 1].text).empty()) --at;
  Line& before = at > 0 ? block.lines[at - 1] : block.header;
  if (before.eol == 0) before.eol = new_eol_;
  Line line = ParseLine(std::move(text), new_eol_);
  // Only blank lines follow the insertion point, so no indexed key moves.
  if (block.indexed) block.key_index.emplace(FoldCase(line.name()), static_cast<std::uint32_t>(at));
  block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  if (!block.indexed && block.lines.size() >= kIndexedSize) Reindex(block);
  block.bytes_valid = false;
  ++generation_;
}

bool IsStorableKey(std::string_view key) {
  key = TrimBlanks(key);
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
         key.front() != ';';
}

bool IniFile::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (section.empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (!IsStorableKey(key)) return false;
  std::string new_value;
  if (value) {
    new_value = *value;
    std::replace_if(new_value.begin(), new_value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  }

  Block* block = FindBlock(section);
  if (!block) {
    if (!value) return true;
    Append(Concat({"[", section, "]"}));
    Append(Concat({key, "=", new_value}));
    return true;
  }
  std::ptrdiff_t at = FindKey(*block, key);
  if (at < 0) {
    if (value) InsertKey(*block, Concat({key, "=", new_value}));
    return true;
  }
  Line& line = block->lines[static_cast<size_t>(at)];
  if (!value) {
    block->lines.erase(block->lines.begin() + at);
    // Later lines moved up, and a later line of the same key may now be the first.
    if (block->indexed) Reindex(*block);
  } else {
    std::string_view old_value = std::string_view(line.text).substr(line.text.find('=') + 1);
    if (old_value == new_value) return true;
    line = ParseLine(Concat({line.name(), "=", new_value}), line.eol);
  }
  block->bytes_valid = false;
  ++generation_;
  return true;
}

void IniFile::ClearSection(std::string_view section) {
  Block* block = FindBlock(section);
  if (!block) return;
  auto kept = std::remove_if(block->lines.begin(), block->lines.end(),
                             [](const Line& line) { return line.kind == Kind::kKey; });
  if (kept == block->lines.end()) return;
  block->lines.erase(kept, block->lines.end());
  Reindex(*block);
  block->bytes_valid = false;
  ++generation_;
}

}  // namespace platform
