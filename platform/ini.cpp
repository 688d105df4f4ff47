#include "platform/ini.h"

#include "platform/text_case.h"
#include "platform/utf16.h"

#include <algorithm>
#include <cstring>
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
// Sections of this many bytes grow geometrically.
constexpr size_t kLongBytes = 1024;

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

// 64 bits of a name from p on (at most 8 bytes, zeros after them), with ASCII capitals made small: the bytes whose low
// seven bits lie in "A".."Z" get 0x20 (bytes with the high bit set only ever come from a name already folded, and
// change the same way wherever it occurs).
std::uint64_t FoldedWord(const char* p, size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, std::min<size_t>(size, 8));
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const std::uint64_t low = word & ~kHigh;
  const std::uint64_t capital = (low + (0x80 - 'A') * kOnes) & ~(low + (0x80 - 'Z' - 1) * kOnes) & kHigh;
  return word | (capital >> 2);
}

std::uint64_t Mix(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccd;
  return hash ^ (hash >> 33);
}

std::uint32_t HashFolded(std::string_view name) {
  std::uint64_t hash = name.size() * 0x9e3779b97f4a7c15;
  for (size_t i = 0; i < name.size(); i += 8) hash = Mix(hash ^ FoldedWord(name.data() + i, name.size() - i));
  return static_cast<std::uint32_t>(Mix(hash));
}

// The hash of the name's folded form, so that names equal without regard to case hash alike. An ASCII name, the usual
// one, is its own folded form but for the capitals, which the hash folds itself.
std::uint32_t NameHash(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return !(c & 0x80); })) return HashFolded(name);
  thread_local std::string folded;
  FoldCase(name, folded);
  return HashFolded(folded);
}

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are mostly written alike wherever they occur, and names that differ mostly differ in their first letter.
bool SameName(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  if (!((a.front() | b.front()) & 0x80) && AsciiLower(a.front()) != AsciiLower(b.front())) return false;
  return EqualsIgnoreCase(a, b);
}

std::string_view EolBytes(std::uint8_t eol) { return std::string_view("\r\n", 2).substr(2 - eol); }

// The key of a key line, and its value (trimmed, quotes kept).
std::string_view KeyName(std::string_view line) { return TrimBlanks(line.substr(0, line.find('='))); }
std::string_view KeyValue(std::string_view line) { return TrimBlanks(line.substr(line.find('=') + 1)); }

// Room for extra more bytes: exactly what a short section needs, since most never grow again, and half as much again
// for a long one, so that appending line after line stays linear (the string's own growth would double a short
// section's memory).
void MakeRoom(std::string& text, size_t extra) {
  const size_t needed = text.size() + extra;
  if (needed <= text.capacity()) return;
  std::string grown;
  grown.reserve(needed < kLongBytes ? needed : needed + needed / 2);
  grown += text;
  text.swap(grown);
}

// The same for a section's line records.
template <class Item>
void MakeRoom(std::vector<Item>& items, size_t extra) {
  const size_t needed = items.size() + extra;
  if (needed <= items.capacity()) return;
  items.reserve(needed < kIndexedSize ? needed : needed + needed / 2);
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile::Line IniFile::Describe(std::string_view line, size_t start, std::uint8_t eol) {
  Line described{static_cast<std::uint32_t>(start), eol, Kind::kOther};
  const std::string_view body = TrimBlanks(line);
  if (body.empty() || body.front() == ';') return described;
  if (body.front() == '[') {
    described.kind = Kind::kSection;
    return described;
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)).empty()) return described;
  described.kind = Kind::kKey;
  described.eq = static_cast<std::uint16_t>(std::min<size_t>(eq, Line::kFarEq));
  return described;
}

template <class Matches>
std::optional<std::uint32_t> IniFile::NameTable::Find(std::uint32_t hash, const Matches& matches) const {
  if (slots_.empty()) return std::nullopt;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.number == kEmpty) return std::nullopt;
    if (slot.hash == hash && matches(slot.number)) return slot.number;
  }
}

void IniFile::NameTable::Insert(std::uint32_t hash, std::uint32_t number) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].number != kEmpty) i = (i + 1) & mask;
  slots_[i] = {hash, number};
  ++used_;
}

void IniFile::NameTable::Grow() {
  std::vector<Slot> old(std::max<size_t>(32, slots_.size() * 2));
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == kEmpty) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].number != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void IniFile::NameTable::Clear() {
  slots_ = {};
  used_ = 0;
}

std::string_view IniFile::Block::Key(size_t i) const {
  const std::string_view line = LineText(i);
  return lines[i].eq == Line::kFarEq ? KeyName(line) : TrimBlanks(line.substr(0, lines[i].eq));
}

std::string_view IniFile::Block::Name() const {
  // The header's text up to "]", or to its line end when it has none.
  size_t open = 0;
  while (IsIniBlank(text[open])) ++open;
  size_t end = open + 1;
  while (end < text.size() && text[end] != ']' && text[end] != '\n') ++end;
  std::string_view name = std::string_view(text).substr(open + 1, end - open - 1);
  if (end < text.size() && text[end] == '\n' && name.ends_with('\r')) name.remove_suffix(1);
  return TrimBlanks(name);
}

void IniFile::Block::ReplaceLine(size_t i, size_t from, size_t count, std::string_view replacement) {
  if (replacement.size() > count) MakeRoom(text, replacement.size() - count);
  text.replace(lines[i].start + from, count, replacement);
  const auto delta = static_cast<std::uint32_t>(replacement.size() - count);  // wraps around when shrinking
  if (delta != 0) {
    for (size_t k = i + 1; k < lines.size(); ++k) lines[k].start += delta;
  }
  if (from <= lines[i].eq) lines[i] = Describe(LineText(i), lines[i].start, lines[i].eol);
}

void IniFile::Block::InsertLine(size_t at, std::string_view line, std::uint8_t eol) {
  const size_t start = at < lines.size() ? lines[at].start : text.size();
  const std::string_view end = EolBytes(eol);
  MakeRoom(text, line.size() + end.size());
  text.insert(start, end);
  text.insert(start, line);
  const auto size = static_cast<std::uint32_t>(line.size() + end.size());
  for (size_t k = at; k < lines.size(); ++k) lines[k].start += size;
  MakeRoom(lines, 1);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Describe(line, start, eol));
}

void IniFile::Block::EraseLine(size_t i) {
  const size_t start = lines[i].start;
  const auto size = static_cast<std::uint32_t>(LineEnd(i) - start);
  text.erase(start, size);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  for (size_t k = i; k < lines.size(); ++k) lines[k].start -= size;
}

void IniFile::Block::EndLastLine(std::uint8_t eol) {
  if (lines.empty() || lines.back().eol != 0) return;
  Line& last = lines.back();
  const bool lone_cr = text.size() > last.start && text.back() == '\r';
  MakeRoom(text, eol);
  text += EolBytes(eol);
  // A line that ended in a lone CR ends in CR LF once an LF follows it, as a fresh read of the bytes takes it.
  last.eol = eol == 1 && lone_cr ? 2 : eol;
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
  // Each block takes its bytes and line records in one piece of exactly their size.
  Block* block = &ini.prelude_;
  size_t block_start = 0;
  std::vector<Line> lines;
  auto finish_block = [&](size_t end) {
    block->text.reserve(end - block_start);
    block->text.assign(text.substr(block_start, end - block_start));
    block->lines.assign(lines.begin(), lines.end());
    lines.clear();
  };
  bool eol_seen = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::uint8_t eol = 0;
    if (end != std::string_view::npos) {
      eol = end > start && text[end - 1] == '\r' ? 2 : 1;
      end = end + 1 - eol;
      if (!eol_seen) ini.new_eol_ = eol;
      eol_seen = true;
    } else {
      end = text.size();
    }
    const Line line = Describe(text.substr(start, end - start), 0, eol);
    if (line.kind == Kind::kSection) {
      finish_block(start);
      block = &ini.blocks_.emplace_back();
      block_start = start;
    }
    lines.push_back(line);
    lines.back().start = static_cast<std::uint32_t>(start - block_start);
    start = next;
  }
  finish_block(text.size());
  for (Block& each : ini.blocks_) {
    if (each.lines.size() >= kIndexedSize) ini.Reindex(each);
  }
  if (ini.blocks_.size() >= kIndexedSize) ini.IndexSections();
  return ini;
}

void IniFile::ToBytesInto(std::string& out) const {
  const bool utf16 = encoding_ == Encoding::kUtf16Le;
  std::string utf8;
  std::string& text = utf16 ? utf8 : out;
  size_t size = (encoding_ == Encoding::kUtf8Bom ? kUtf8Bom.size() : 0) + prelude_.text.size();
  for (const Block& block : blocks_) size += block.text.size();
  text.clear();
  text.reserve(size);
  if (encoding_ == Encoding::kUtf8Bom) text += kUtf8Bom;
  text += prelude_.text;
  for (const Block& block : blocks_) text += block.text;
  if (utf16) out = Concat({kUtf16LeBom, Utf8ToUtf16Le(utf8)});
}

std::string IniFile::ToBytes() const {
  std::string out;
  ToBytesInto(out);
  return out;
}

bool IniFile::AppendBytes(std::string& out, size_t& next, size_t budget) const {
  // next: 0 before the start of the file, then 1 + the number of the section that comes next.
  if (encoding_ == Encoding::kUtf16Le) {
    if (next == 0) out += ToBytes();
    next = blocks_.size() + 1;
    return true;
  }
  const size_t start = out.size();
  if (next == 0) {
    if (encoding_ == Encoding::kUtf8Bom) out += kUtf8Bom;
    out += prelude_.text;
    next = 1;
  }
  // Whole sections, at least one a call. Only the file's last line can lack its line end, and a piece that ends there
  // ends the file: a section added later is not in these bytes, so the line end it gives that line is not missed.
  while (next <= blocks_.size() && (out.size() == start || out.size() - start < budget)) {
    out += blocks_[next - 1].text;
    ++next;
  }
  return next > blocks_.size();
}

const IniFile::Block* IniFile::FindBlock(std::string_view section) const {
  section = TrimBlanks(section);
  auto matches = [&](std::uint32_t number) { return SameName(blocks_[number].Name(), section); };
  if (sections_indexed_) {
    std::optional<std::uint32_t> found = section_index_.Find(NameHash(section), matches);
    return found ? &blocks_[*found] : nullptr;
  }
  for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
    if (matches(i)) return &blocks_[i];
  }
  return nullptr;
}

IniFile::Block* IniFile::FindBlock(std::string_view section) {
  return const_cast<Block*>(std::as_const(*this).FindBlock(section));
}

void IniFile::IndexSections() {
  sections_indexed_ = true;
  for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
    std::string_view name = blocks_[i].Name();
    const std::uint32_t hash = NameHash(name);
    auto matches = [&](std::uint32_t number) { return SameName(blocks_[number].Name(), name); };
    if (!section_index_.Find(hash, matches)) section_index_.Insert(hash, i);
  }
}

std::ptrdiff_t IniFile::FindKey(const Block& block, std::string_view key) const {
  key = TrimBlanks(key);
  auto matches = [&](std::uint32_t i) { return block.lines[i].kind == Kind::kKey && SameName(block.Key(i), key); };
  if (block.key_index) {
    std::optional<std::uint32_t> found = key_indexes_[block.key_index - 1].Find(NameHash(key), matches);
    return found ? static_cast<std::ptrdiff_t>(*found) : -1;
  }
  for (std::uint32_t i = 1; i < block.lines.size(); ++i) {
    if (matches(i)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void IniFile::Reindex(Block& block) {
  if (!block.key_index) {
    key_indexes_.emplace_back();
    block.key_index = static_cast<std::uint32_t>(key_indexes_.size());
  }
  NameTable& index = key_indexes_[block.key_index - 1];
  index.Clear();
  for (std::uint32_t i = 1; i < block.lines.size(); ++i) {
    if (block.lines[i].kind != Kind::kKey) continue;
    std::string_view key = block.Key(i);
    const std::uint32_t hash = NameHash(key);
    auto matches = [&](std::uint32_t number) { return SameName(block.Key(number), key); };
    if (!index.Find(hash, matches)) index.Insert(hash, i);
  }
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  const Block* block = FindBlock(section);
  if (!block) return std::nullopt;
  std::ptrdiff_t at = FindKey(*block, key);
  if (at < 0) return std::nullopt;
  return Unquoted(KeyValue(block->LineText(static_cast<size_t>(at))));
}

bool IniFile::HasSection(std::string_view section) const { return FindBlock(section) != nullptr; }

std::vector<IniEntry> IniFile::Section(std::string_view section) const {
  std::vector<IniEntry> entries;
  const Block* block = FindBlock(section);
  if (!block) return entries;
  for (size_t i = 1; i < block->lines.size(); ++i) {
    if (block->lines[i].kind != Kind::kKey) continue;
    std::string_view line = block->LineText(i);
    entries.push_back({std::string(block->Key(i)), std::string(KeyValue(line))});
  }
  return entries;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const Block* block = FindBlock(section);
  if (!block) return keys;
  keys.reserve(block->lines.size());
  for (size_t i = 1; i < block->lines.size(); ++i) {
    if (block->lines[i].kind == Kind::kKey) keys.emplace_back(block->Key(i));
  }
  return keys;
}

void IniFile::AddSection(std::string_view name, std::string_view first_key_line) {
  (blocks_.empty() ? prelude_ : blocks_.back()).EndLastLine(new_eol_);
  Block& block = blocks_.emplace_back();
  block.text.reserve(name.size() + first_key_line.size() + 2 + 2 * new_eol_);
  block.InsertLine(0, Concat({"[", name, "]"}), new_eol_);
  block.InsertLine(1, first_key_line, new_eol_);
  const auto number = static_cast<std::uint32_t>(blocks_.size() - 1);
  if (sections_indexed_) {
    // A section is only added when no section of its name exists.
    section_index_.Insert(NameHash(name), number);
  } else if (blocks_.size() >= kIndexedSize) {
    IndexSections();
  }
  ++generation_;
}

void IniFile::InsertKey(Block& block, std::string_view line) {
  // After the section's last line that is not blank.
  size_t at = block.lines.size();
  while (at > 1 && TrimBlanks(block.LineText(at - 1)).empty()) --at;
  if (at == block.lines.size()) block.EndLastLine(new_eol_);
  block.InsertLine(at, line, new_eol_);
  // Only blank lines follow the new line, so no indexed key moved; the key is new to the section.
  if (block.key_index) {
    key_indexes_[block.key_index - 1].Insert(NameHash(block.Key(at)), static_cast<std::uint32_t>(at));
  } else if (block.lines.size() >= kIndexedSize) {
    Reindex(block);
  }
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
  std::string_view new_value;
  std::string unbroken;
  if (value) {
    new_value = *value;
    if (HasLineBreak(new_value)) {
      unbroken = new_value;
      std::replace_if(unbroken.begin(), unbroken.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      new_value = unbroken;
    }
  }

  Block* block = FindBlock(section);
  if (!block) {
    if (value) AddSection(section, Concat({key, "=", new_value}));
    return true;
  }
  const std::ptrdiff_t found = FindKey(*block, key);
  if (found < 0) {
    if (value) InsertKey(*block, Concat({key, "=", new_value}));
    return true;
  }
  const auto at = static_cast<size_t>(found);
  if (!value) {
    block->EraseLine(at);
    // Later lines moved up, and a later line of the same key may now be the first.
    if (block->key_index) Reindex(*block);
  } else {
    const std::string_view line = block->LineText(at);
    const std::string_view name = block->Key(at);
    const size_t eq = line.find('=', name.data() + name.size() - line.data());
    if (line.substr(eq + 1) == new_value) return true;
    if (name.data() == line.data() && name.size() == eq) {
      block->ReplaceLine(at, eq + 1, line.size() - eq - 1, new_value);
    } else {
      // Written as name=value like a new line.
      block->ReplaceLine(at, 0, line.size(), Concat({name, "=", new_value}));
    }
  }
  ++generation_;
  return true;
}

void IniFile::ClearSection(std::string_view section) {
  Block* block = FindBlock(section);
  if (!block) return;
  auto is_key = [](const Line& line) { return line.kind == Kind::kKey; };
  if (std::none_of(block->lines.begin(), block->lines.end(), is_key)) return;
  Block kept;
  for (size_t i = 0; i < block->lines.size(); ++i) {
    if (is_key(block->lines[i])) continue;
    kept.lines.push_back(block->lines[i]);
    kept.lines.back().start = static_cast<std::uint32_t>(kept.text.size());
    kept.text.append(block->text, block->lines[i].start, block->LineEnd(i) - block->lines[i].start);
  }
  kept.text.shrink_to_fit();
  kept.lines.shrink_to_fit();
  block->text = std::move(kept.text);
  block->lines = std::move(kept.lines);
  if (block->key_index) key_indexes_[block->key_index - 1].Clear();
  ++generation_;
}

}  // namespace platform
