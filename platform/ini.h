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
// A write goes to a temporary file in the same folder that reaches the disk and then replaces the old file in one
// rename, so a reader, a process that dies mid-write or a power cut never leaves or sees a partly written file.
// Writers to one file are serialised within the process and, through a lock on the folder, across processes; readers
// take no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

struct FileStamp;

struct IniEntry {
  std::string key;
  std::string value;  // trimmed; quotes are kept
  bool operator==(const IniEntry&) const = default;
};

// The file in memory as its lines, each with its own line end, so that storing it gives back every line it did not
// change. Sections with many lines find their keys, and files with many sections their sections, through an index of
// their folded names. Const members only read and may be called from several threads.
class IniFile {
 public:
  enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le };

  IniFile() = default;
  static IniFile FromBytes(std::string_view bytes);
  std::string ToBytes() const;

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
  // A section new to the file with the given keys, as if each was Set in turn. False, changing nothing, when the
  // section exists or its name cannot be stored.
  bool AppendSection(std::string_view section, const std::vector<std::pair<std::string_view, std::string_view>>& keys);

  bool changed() const { return generation_ != 0; }
  // Counts the changes since the file was read: equal numbers mean equal content.
  std::uint64_t generation() const { return generation_; }
  Encoding encoding() const { return encoding_; }

 private:
  struct Line {
    std::string text;      // without its line end
    std::uint8_t eol = 0;  // 0 none (the file's last line), 1 LF, 2 CR LF
  };
  // A section header and the lines up to the next one; the lines before the first header have no header.
  struct Block {
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> keys;  // the first line of each folded key name, once indexed
    bool indexed = false;

    // Indexes the keys once the section has many lines; a short one is searched line by line.
    void Reindex();
    std::optional<size_t> FindKey(std::string_view key) const;
    // Gives the last line the line end eol when it has none.
    void EndLastLine(std::uint8_t eol);
  };

  const Block* FindBlock(std::string_view section) const;
  Block* FindBlock(std::string_view section) { return const_cast<Block*>(std::as_const(*this).FindBlock(section)); }
  // Indexes the section names once there are many sections.
  void IndexSections();
  // A new section at the end of the file, with one key.
  void AddSection(std::string_view name, std::string_view key, std::string_view value);
  // A key new to the section, after its last line that is not blank.
  void InsertKey(Block& block, std::string_view key, std::string_view value);

  Block prelude_;  // lines before the first section: never found
  std::vector<Block> blocks_;
  std::unordered_map<std::string, size_t> section_index_;  // the first block of each folded name, once indexed
  bool sections_indexed_ = false;
  Encoding encoding_ = Encoding::kAnsi;
  std::uint8_t new_eol_ = 2;
  std::uint64_t generation_ = 0;
};

// Whether a key name can be stored (as IniFile::Set takes it): without its surrounding blanks it is not empty, holds no
// line break and no "=", and would not read as a section or a comment.
bool IsStorableKey(std::string_view key);

// Reads a whole file; false when it cannot be read (missing included). stamp, when given, receives the stamp of what
// was read.
bool LoadIniFile(const std::string& path, IniFile* out, FileStamp* stamp = nullptr);
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section, std::string_view key);
std::vector<IniEntry> ReadIniEntries(const std::string& path, std::string_view section);

// Runs edit on the file's current content (empty when the file is missing) under the file's write lock and stores the
// result when edit returns true and changed something. Returns false when edit returns false or the file cannot be
// read or written. The folder must exist.
bool UpdateIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit);
bool WriteIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value);

}  // namespace platform
