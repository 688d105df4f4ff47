#include "platform/ini.h"

#include "platform/text.h"
#include "platform/utf16.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Sections with at least this many lines find their keys through an index, and files with at least this many
// sections their sections; below it, a walk over the lines costs less than folding the name.
constexpr size_t kIndexedSize = 16;

bool HasLineBreak(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

std::string_view EolBytes(std::uint8_t eol) { return std::string_view("\r\n", 2).substr(2 - eol); }

bool IsHeader(std::string_view line) { return TrimBlanks(line).starts_with('['); }

// The key of a key line (a line that is not blank, a comment or a header, with a name before its "="), without its
// surrounding blanks; nullopt for other lines.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view body = TrimBlanks(line);
  if (body.empty() || body.front() == ';' || body.front() == '[') return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimBlanks(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

// The value of a key line, trimmed, quotes kept.
std::string_view ValueOf(std::string_view line) { return TrimBlanks(line.substr(line.find('=') + 1)); }

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// A header's name: its text after "[" up to "]", or to its end when it has none.
std::string_view NameOf(std::string_view header) {
  const std::string_view body = TrimBlanks(header);
  return TrimBlanks(body.substr(1, body.find(']', 1) - 1));
}

// Names are mostly written alike wherever they occur.
bool SameName(std::string_view a, std::string_view b) { return a == b || EqualsIgnoreCase(a, b); }

bool IsStorableSection(std::string_view section) {
  return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

}  // namespace

bool IsStorableKey(std::string_view key) {
  key = TrimBlanks(key);
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
         key.front() != ';';
}

void IniFile::Block::Reindex() {
  keys.clear();
  indexed = lines.size() >= kIndexedSize;
  if (!indexed) return;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (const std::optional<std::string_view> key = KeyOf(lines[i].text)) keys.emplace(FoldCase(*key), i);
  }
}

std::optional<size_t> IniFile::Block::FindKey(std::string_view key) const {
  key = TrimBlanks(key);
  if (indexed) {
    const auto found = keys.find(FoldCase(key));
    if (found == keys.end()) return std::nullopt;
    return found->second;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::optional<std::string_view> name = KeyOf(lines[i].text);
    if (name && SameName(*name, key)) return i;
  }
  return std::nullopt;
}

void IniFile::Block::EndLastLine(std::uint8_t eol) {
  if (lines.empty() || lines.back().eol != 0) return;
  Line& last = lines.back();
  // A line that ended in a lone CR ends in CR LF once an LF follows it, as a fresh read of the bytes takes it.
  if (eol == 1 && last.text.ends_with('\r')) {
    last.text.pop_back();
    eol = 2;
  }
  last.eol = eol;
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile ini;
  std::string decoded;
  if (bytes.starts_with(kUtf16LeBom)) {
    ini.encoding_ = Encoding::kUtf16Le;
    decoded = Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    bytes = decoded;
  } else if (bytes.starts_with(kUtf8Bom)) {
    ini.encoding_ = Encoding::kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  bool eol_seen = false;
  Block* block = &ini.prelude_;
  for (size_t start = 0; start < bytes.size();) {
    const size_t lf = bytes.find('\n', start);
    Line line;
    if (lf == std::string_view::npos) {
      line.text = bytes.substr(start);
      start = bytes.size();
    } else {
      const bool cr = lf > start && bytes[lf - 1] == '\r';
      line.text = bytes.substr(start, lf - start - (cr ? 1 : 0));
      line.eol = cr ? 2 : 1;
      start = lf + 1;
      if (!eol_seen) {
        ini.new_eol_ = line.eol;
        eol_seen = true;
      }
    }
    if (IsHeader(line.text)) {
      block->Reindex();
      block = &ini.blocks_.emplace_back();
    }
    block->lines.push_back(std::move(line));
  }
  block->Reindex();
  ini.IndexSections();
  return ini;
}

std::string IniFile::ToBytes() const {
  std::string text;
  size_t size = encoding_ == Encoding::kUtf8Bom ? kUtf8Bom.size() : 0;
  auto count = [&size](const Block& block) {
    for (const Line& line : block.lines) size += line.text.size() + line.eol;
  };
  count(prelude_);
  for (const Block& block : blocks_) count(block);
  text.reserve(size);
  if (encoding_ == Encoding::kUtf8Bom) text += kUtf8Bom;
  auto append = [&text](const Block& block) {
    for (const Line& line : block.lines) text.append(line.text).append(EolBytes(line.eol));
  };
  append(prelude_);
  for (const Block& block : blocks_) append(block);
  if (encoding_ != Encoding::kUtf16Le) return text;
  return std::string(kUtf16LeBom) + Utf8ToUtf16Le(text);
}

void IniFile::IndexSections() {
  sections_indexed_ = blocks_.size() >= kIndexedSize;
  section_index_.clear();
  if (!sections_indexed_) return;
  for (size_t i = 0; i < blocks_.size(); ++i) section_index_.emplace(FoldCase(NameOf(blocks_[i].lines[0].text)), i);
}

const IniFile::Block* IniFile::FindBlock(std::string_view section) const {
  section = TrimBlanks(section);
  if (sections_indexed_) {
    const auto found = section_index_.find(FoldCase(section));
    return found == section_index_.end() ? nullptr : &blocks_[found->second];
  }
  for (const Block& block : blocks_) {
    if (SameName(NameOf(block.lines[0].text), section)) return &block;
  }
  return nullptr;
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  const Block* block = FindBlock(section);
  if (!block) return std::nullopt;
  const std::optional<size_t> line = block->FindKey(key);
  if (!line) return std::nullopt;
  return Unquoted(ValueOf(block->lines[*line].text));
}

bool IniFile::HasSection(std::string_view section) const { return FindBlock(section) != nullptr; }

std::vector<IniEntry> IniFile::Section(std::string_view section) const {
  std::vector<IniEntry> entries;
  if (const Block* block = FindBlock(section)) {
    for (size_t i = 1; i < block->lines.size(); ++i) {
      const std::string_view line = block->lines[i].text;
      if (const std::optional<std::string_view> key = KeyOf(line)) {
        entries.push_back({std::string(*key), std::string(ValueOf(line))});
      }
    }
  }
  return entries;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  for (IniEntry& entry : Section(section)) keys.push_back(std::move(entry.key));
  return keys;
}

void IniFile::AddSection(std::string_view name, std::string_view key, std::string_view value) {
  // A last header that ends in a lone CR loses it to the line end it gets: its name changes.
  const bool header_ends = !blocks_.empty() && blocks_.back().lines.size() == 1 && blocks_.back().lines[0].eol == 0;
  (blocks_.empty() ? prelude_ : blocks_.back()).EndLastLine(new_eol_);
  Block& block = blocks_.emplace_back();
  block.lines.push_back({"[" + std::string(name) + "]", new_eol_});
  block.lines.push_back({std::string(key) + "=" + std::string(value), new_eol_});
  if (sections_indexed_ && !header_ends) {
    // A section is only added when no section of its name exists.
    section_index_.emplace(FoldCase(name), blocks_.size() - 1);
  } else {
    IndexSections();
  }
}

void IniFile::InsertKey(Block& block, std::string_view key, std::string_view value) {
  // After the section's last line that is not blank.
  size_t at = block.lines.size();
  while (at > 1 && TrimBlanks(block.lines[at - 1].text).empty()) --at;
  if (at == block.lines.size()) block.EndLastLine(new_eol_);
  block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(at),
                     Line{std::string(key) + "=" + std::string(value), new_eol_});
  // Only blank lines follow the new line, so no indexed key moved; the key is new to the section.
  if (block.indexed) {
    block.keys.emplace(FoldCase(key), at);
  } else {
    block.Reindex();
  }
}

bool IniFile::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (!IsStorableSection(section) || !IsStorableKey(key)) return false;
  std::string new_value;
  if (value) {
    new_value = *value;
    std::replace_if(new_value.begin(), new_value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  }

  Block* block = FindBlock(section);
  if (!block) {
    if (!value) return true;
    AddSection(section, key, new_value);
  } else if (const std::optional<size_t> found = block->FindKey(key); !found) {
    if (!value) return true;
    InsertKey(*block, key, new_value);
  } else if (!value) {
    block->lines.erase(block->lines.begin() + static_cast<std::ptrdiff_t>(*found));
    // Later lines moved up, and a later line of the same key may now be the first.
    if (block->indexed) block->Reindex();
  } else {
    std::string& line = block->lines[*found].text;
    const size_t eq = line.find('=');
    if (std::string_view(line).substr(eq + 1) == new_value) return true;
    const std::string_view name = TrimBlanks(std::string_view(line).substr(0, eq));
    if (name.size() == eq) {
      line.replace(eq + 1, std::string::npos, new_value);
    } else {
      // Written as name=value like a new line.
      line = std::string(name) + "=" + new_value;
    }
  }
  ++generation_;
  return true;
}

void IniFile::ClearSection(std::string_view section) {
  Block* block = FindBlock(section);
  if (!block) return;
  const auto first_key = std::find_if(block->lines.begin() + 1, block->lines.end(),
                                      [](const Line& line) { return KeyOf(line.text).has_value(); });
  if (first_key == block->lines.end()) return;
  block->lines.erase(std::remove_if(first_key, block->lines.end(),
                                    [](const Line& line) { return KeyOf(line.text).has_value(); }),
                     block->lines.end());
  block->Reindex();
  ++generation_;
}

bool IniFile::AppendSection(std::string_view section,
                            const std::vector<std::pair<std::string_view, std::string_view>>& keys) {
  section = TrimBlanks(section);
  if (!IsStorableSection(section) || FindBlock(section)) return false;
  for (const auto& [key, value] : keys) Set(section, key, value);
  return true;
}

}  // namespace platform
