// Ini files ("private profiles"): sections in square brackets followed by key=value lines.
//
// Reading: section and key names match without regard to case and the first match wins; a value comes back without
// surrounding blanks and without one enclosing pair of double quotes. Lines starting with ";" are comments; keys
// before the first section belong to no section and are never found.
//
// Writing changes only the lines it touches: an existing key is replaced in place, a new key goes after the last line
// of its section, a missing section is added at the end of the file, a missing file is created. A null value deletes
// the key. New lines take the line end the file already uses (CR LF for new files). A file that starts with a UTF-16LE
// byte-order mark is read and written as UTF-16LE, one with a UTF-8 mark keeps its mark; text is UTF-8 inside.
//
// A write goes to a temporary file in the same folder that then replaces the old file in one rename, so a reader or a
// process that dies mid-write never leaves or sees a partly written file. Writers to one file are serialised within
// the process and, through a lock on the folder, across processes; readers take no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct IniEntry {
  std::string key;
  std::string value;  // trimmed; quotes are kept
  bool operator==(const IniEntry&) const = default;
};

// The file in memory, line by line with each line's exact text, so that storing it gives back every line it did not
// change. Sections and keys are found through hash indexes, so a look-up or a key-by-key write costs the same in a file
// of ten sections as in a report of a million lines. Const members only read and may be called from several threads.
class IniFile {
 public:
  enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le };

  IniFile() = default;
  static IniFile FromBytes(std::string_view bytes);
  std::string ToBytes() const;
  // The same bytes into out, reusing its memory; each section's bytes are kept until the section changes, so storing
  // a large file again after a few changes copies whole sections instead of putting every line together again.
  void ToBytesInto(std::string& out);

  // The first matching key of the first matching section; nullopt when either is missing.
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // The key=value lines of the first matching section, in file order (duplicate keys included).
  std::vector<IniEntry> Section(std::string_view section) const;
  // The key names of the first matching section, in file order (duplicates included).
  std::vector<std::string> SectionKeys(std::string_view section) const;

  // Sets a key, or deletes it when value is nullopt. Line breaks in the value become blanks, so a value can never add
  // lines of its own. Returns false, changing nothing, for names that cannot be stored: an empty name, a line break,
  // "]" in a section name, "=" in a key name, or a key that would read as a section or a comment.
  bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  // Deletes every key line of the first matching section; the section's other lines stay.
  void ClearSection(std::string_view section);

  bool changed() const { return generation_ != 0; }
  // Counts the changes since the file was read: equal numbers mean equal content.
  std::uint64_t generation() const { return generation_; }
  Encoding encoding() const { return encoding_; }

 private:
  enum class Kind : std::uint8_t { kOther, kSection, kKey };
  struct Line {
    std::string text;  // without its line end
    std::uint8_t eol = 0;  // 0 none, 1 LF, 2 CR LF
    Kind kind = Kind::kOther;
    std::uint32_t name_pos = 0, name_len = 0;  // section name or key, trimmed
    std::uint32_t value_pos = 0, value_len = 0;  // value, trimmed
    std::string_view name() const { return std::string_view(text).substr(name_pos, name_len); }
    std::string_view value() const { return std::string_view(text).substr(value_pos, value_len); }
  };
  // Finds std::string keys by std::string_view, so that a look-up builds no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // Folded name -> index of its first occurrence; kept for long lists only, a short one is searched in order.
  using NameIndex = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;
  // A section header with the lines up to the next header.
  struct Block {
    Line header;
    std::vector<Line> lines;
    // Keys of a long section; a short one is searched line by line.
    NameIndex key_index;
    bool indexed = false;
    std::string bytes;  // as last put together by ToBytesInto, while bytes_valid
    bool bytes_valid = false;
  };

  static Line ParseLine(std::string text, std::uint8_t eol);
  // Indexes the section names once there are many sections.
  void IndexSections();
  const Block* FindBlock(std::string_view section) const;
  Block* FindBlock(std::string_view section);
  // Index of the key's first line in the block, or -1.
  static std::ptrdiff_t FindKey(const Block& block, std::string_view key);
  // Indexes the block's keys when it is long, drops the index when it is short.
  static void Reindex(Block& block);
  static void AppendBlock(std::string& out, const Block& block);
  void Append(std::string text);  // a new section's header or its first key, at the end of the file
  void InsertKey(Block& block, std::string text);

  std::vector<Line> prelude_;  // lines before the first section: never found
  std::vector<Block> blocks_;
  NameIndex section_index_;  // folded name -> first block of that name, while sections_indexed_
  bool sections_indexed_ = false;
  Encoding encoding_ = Encoding::kAnsi;
  std::uint8_t new_eol_ = 2;
  std::uint64_t generation_ = 0;
};

// Whether a key name can be stored (as IniFile::Set takes it): without its surrounding blanks it is not empty, holds no
// line break and no "=", and would not read as a section or a comment.
bool IsStorableKey(std::string_view key);

// Reads a whole file; false when it cannot be read (missing included).
bool LoadIniFile(const std::string& path, IniFile* out);
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section, std::string_view key);
std::vector<IniEntry> ReadIniEntries(const std::string& path, std::string_view section);

// Runs edit on the file's current content (empty when the file is missing) under the file's write lock and stores the
// result when edit returns true and changed something. Returns false when edit returns false or the file cannot be
// read or written. The folder must exist.
bool UpdateIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit);
bool WriteIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value);

}  // namespace platform
