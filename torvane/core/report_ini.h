// An ini file in memory for files that grow to hundreds of thousands of sections and keys (job reports).
//
// It reads, writes and stores exactly as platform::IniFile does (same parsing, same placement of new keys and
// sections, same bytes out), but finds sections and keys through hash indexes, so a look-up or a key-by-key write
// costs the same in a file of ten sections as in one of a million. Sections are only ever added, never removed, as
// with the key-by-key writes.
#pragma once

#include "platform/ini.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvane::detail {

// Hashing that finds std::string keys by std::string_view, so look-ups need not build a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameIndex = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;

class ReportIni {
 public:
  ReportIni() = default;
  static ReportIni FromBytes(std::string_view bytes);
  std::string ToBytes() const;
  // The same bytes into out, reusing its memory: a large report is written often.
  void ToBytes(std::string& out) const;

  // As platform::IniFile: the first matching key of the first matching section, without enclosing quotes.
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  std::vector<platform::IniEntry> Section(std::string_view section) const;
  // The key names of the section in file order (duplicates included).
  std::vector<std::string> SectionKeys(std::string_view section) const;

  // As platform::IniFile::Set and ClearSection.
  bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  void ClearSection(std::string_view section);

  // Grows with every change; equal numbers mean equal content.
  std::uint64_t generation() const { return generation_; }

 private:
  enum class Kind : std::uint8_t { kOther, kSection, kKey };
  struct Line {
    std::string text;      // without its line end
    std::uint8_t eol = 0;  // 0 none, 1 LF, 2 CR LF
    Kind kind = Kind::kOther;
    std::uint32_t name_pos = 0, name_len = 0;
    std::uint32_t value_pos = 0, value_len = 0;
    std::string_view name() const { return std::string_view(text).substr(name_pos, name_len); }
    std::string_view value() const { return std::string_view(text).substr(value_pos, value_len); }
  };
  // A section header with the lines up to the next header.
  struct Block {
    Line header;
    std::vector<Line> lines;
    // Folded key -> index of its first line; built on the first look-up in a long section, dropped when lines are
    // removed.
    mutable NameIndex key_index;
    mutable bool indexed = false;
    // The block's bytes as last stored, kept until the block changes: storing a large report then copies whole
    // blocks instead of putting a million lines together again.
    mutable std::string bytes;
    mutable bool bytes_valid = false;
  };

  static Line ParseLine(std::string text, std::uint8_t eol);
  void AddParsedLine(Line line);
  const Block* FindBlock(std::string_view section) const;
  Block* FindBlock(std::string_view section);
  // Index of the key's first line in the block, or -1.
  std::ptrdiff_t FindKey(const Block& block, std::string_view key) const;
  Line* LastLine();
  void Append(std::string text);  // a new section's header or its first key, at the end of the file
  void InsertKey(Block& block, std::string text);

  std::vector<Line> prelude_;  // lines before the first section
  std::vector<Block> blocks_;
  NameIndex section_index_;  // folded name -> first block
  platform::IniFile::Encoding encoding_ = platform::IniFile::Encoding::kAnsi;
  std::uint8_t new_eol_ = 2;
  std::uint64_t generation_ = 0;
};

// The name as matched without regard to case: equal for two names exactly when platform::EqualsIgnoreCase is true.
std::string FoldName(std::string_view name);
// The same into out (replacing its content), reusing its memory.
void FoldName(std::string_view name, std::string& out);

}  // namespace torvane::detail
