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
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct IniEntry {
  std::string key;
  std::string value;  // trimmed; quotes are kept
  bool operator==(const IniEntry&) const = default;
};

// The file in memory: each section as one string of its exact bytes with a small record per line, so that storing it
// gives back every line it did not change and costs little more than copying the sections. Sections and keys are found
// through hash tables of section and line numbers, so a look-up, a value replaced by one of the same length or a key
// added costs the same in a file of ten sections as in a report of a million lines; a value of another length moves
// the rest of its section, and a deleted key has the section's keys indexed anew. A section holds up to 4 GiB. Const
// members only read and may be called from several threads.
class IniFile {
 public:
  enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le };

  IniFile() = default;
  static IniFile FromBytes(std::string_view bytes);
  std::string ToBytes() const;
  // The same bytes into out, reusing its memory.
  void ToBytesInto(std::string& out) const;
  // The same bytes in pieces, so that a writer can let others change the file between them: appends whole sections
  // until at least budget bytes were added and moves next, a position that starts at 0, past them. True once the end
  // of the file is in out. A UTF-16LE file comes whole, in one piece.
  bool AppendBytes(std::string& out, size_t& next, size_t budget) const;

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
  // A line of a block: where it starts in the block's bytes; it runs to the next line's start, its line end included.
  struct Line {
    static constexpr std::uint16_t kFarEq = UINT16_MAX;
    std::uint32_t start = 0;
    std::uint8_t eol = 0;  // 0 none, 1 LF, 2 CR LF
    Kind kind = Kind::kOther;
    std::uint16_t eq = kFarEq;  // where a key line's "=" is, unless that is kFarEq or farther
  };
  // Numbers (of sections, or of lines in a section) by the hash of their folded name. The names stay in the text: a
  // probe asks the caller whether the number it holds has the name sought.
  class NameTable {
   public:
    template <class Matches>
    std::optional<std::uint32_t> Find(std::uint32_t hash, const Matches& matches) const;
    // For a name not in the table yet.
    void Insert(std::uint32_t hash, std::uint32_t number);
    void Clear();

   private:
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t number = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    void Grow();
    std::vector<Slot> slots_;  // a power of two of them, at most three quarters used
    std::uint32_t used_ = 0;
  };
  // A section header and the lines up to the next header (or the lines before the first header), as their bytes.
  struct Block {
    std::string text;
    std::vector<Line> lines;  // the header first
    // 1 + the entry of key_indexes_ that finds this section's keys; 0 while the section is short enough to walk.
    std::uint32_t key_index = 0;

    size_t LineEnd(size_t i) const { return i + 1 < lines.size() ? lines[i + 1].start : text.size(); }
    // The line's text without its line end.
    std::string_view LineText(size_t i) const {
      return std::string_view(text).substr(lines[i].start, LineEnd(i) - lines[i].start - lines[i].eol);
    }
    // The key of a key line, without its surrounding blanks.
    std::string_view Key(size_t i) const;
    // The section's name, read from the start of its bytes without the line records.
    std::string_view Name() const;
    // Puts replacement in place of count bytes at from in line i's text.
    void ReplaceLine(size_t i, size_t from, size_t count, std::string_view replacement);
    // A new line before line at (or after the last line), ending in eol.
    void InsertLine(size_t at, std::string_view line, std::uint8_t eol);
    void EraseLine(size_t i);
    // Gives the last line the line end eol when it has none.
    void EndLastLine(std::uint8_t eol);
  };

  static Line Describe(std::string_view line, size_t start, std::uint8_t eol);
  const Block* FindBlock(std::string_view section) const;
  Block* FindBlock(std::string_view section);
  // Index of the key's first line in the block, or -1.
  std::ptrdiff_t FindKey(const Block& block, std::string_view key) const;
  // Indexes the section names once there are many sections.
  void IndexSections();
  // Builds the block's key index anew once it is long; a short block is searched line by line.
  void Reindex(Block& block);
  // A new section at the end of the file, with its first key line.
  void AddSection(std::string_view name, std::string_view first_key_line);
  // A key new to the section, after its last line that is not blank.
  void InsertKey(Block& block, std::string_view line);

  Block prelude_;  // lines before the first section: never found
  std::deque<Block> blocks_;
  NameTable section_index_;  // block numbers, while sections_indexed_
  bool sections_indexed_ = false;
  std::vector<NameTable> key_indexes_;  // of the long sections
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
