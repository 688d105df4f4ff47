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

#include "platform/memory_pages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct FileStamp;

struct IniEntry {
  std::string key;
  std::string value;  // trimmed; quotes are kept
  bool operator==(const IniEntry&) const = default;
};

// The file in memory, as its exact bytes section by section, so that storing it gives back every line it did not
// change and costs little more than copying the sections. Short sections (most of a report's) lie one after the other
// in large chunks of memory and are read line by line; a section that grows moves to the end of the last chunk, and
// chunks left mostly empty are emptied and given back from time to time, so that the model takes little more memory
// than the file. Long sections keep a small record per line and, once they have many lines, an index of their keys.
// Sections are found through a hash table of their numbers, so a look-up, a value replaced or a key added costs the
// same in a file of ten sections as in a report of a million; a value of another length in a long section moves the
// rest of it, and a deleted key has the section's keys indexed anew. A section holds up to 4 GiB. Const members only
// read and may be called from several threads.
class IniFile {
 public:
  enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le };

  IniFile() = default;
  static IniFile FromBytes(std::string_view bytes);
  class Loader;
  std::string ToBytes() const;
  // The same bytes into out, reusing its memory.
  void ToBytesInto(std::string& out) const;
  // The same bytes in pieces, so that a writer can let others change the file between them: appends whole sections
  // until at least budget bytes were added and moves next, a position that starts at 0, past them. True once the end
  // of the file is in out. A UTF-16LE file comes whole, in one piece.
  bool AppendBytes(std::string& out, size_t& next, size_t budget) const;
  // The same, but a long section (see above) is never copied: one that comes next when nothing was added yet is given
  // in view instead (valid until the next change), and one that comes later ends the piece before it. So a writer
  // copies at most about budget bytes at a time, however large a section grows.
  bool AppendBytes(std::string& out, std::string_view& view, size_t& next, size_t budget) const;

  // The first matching key of the first matching section; nullopt when either is missing.
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // The key=value lines of the first matching section, in file order (duplicate keys included).
  std::vector<IniEntry> Section(std::string_view section) const;
  // The key names of the first matching section, in file order (duplicates included).
  std::vector<std::string> SectionKeys(std::string_view section) const;
  // Calls visit with each key name of the first matching section, in file order, without copying them; the names are
  // valid until the next change.
  void VisitSectionKeys(std::string_view section, const std::function<void(std::string_view)>& visit) const;
  // The same with each key's value as Get gives it: several values of one section read in one pass.
  void VisitValues(std::string_view section,
                   const std::function<void(std::string_view key, std::string_view value)>& visit) const;

  // Sets a key, or deletes it when value is nullopt. Line breaks in the value become blanks, so a value can never add
  // lines of its own. Returns false, changing nothing, for names that cannot be stored: an empty name, a line break,
  // "]" in a section name, "=" in a key name, or a key that would read as a section or a comment.
  bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  // Deletes every key line of the first matching section; the section's other lines stay.
  void ClearSection(std::string_view section);
  // A section new to the file with the given keys, as if each was Set in turn, in one step. False, changing nothing,
  // when the section exists or its name cannot be stored.
  bool AppendSection(std::string_view section, const std::vector<std::pair<std::string_view, std::string_view>>& keys);

  // Room for this many more sections in the index of section names, so that a file about to grow by a known number of
  // sections (a report being built from a list) does not index its sections anew at every step of its growth.
  void ReserveSections(size_t more);
  // Room in an existing section for keys more key lines of about bytes in all, and for their index, so that a section
  // about to grow by a known number of keys (a report's list of addresses) is not copied and indexed anew as it grows.
  // Room not used takes no memory: a large section's text and lines lie in pages the system gives on first touch.
  void ReserveKeys(std::string_view section, size_t keys, size_t bytes);

  bool changed() const { return generation_ != 0; }
  // Counts the changes since the file was read: equal numbers mean equal content.
  std::uint64_t generation() const { return generation_; }
  Encoding encoding() const { return encoding_; }

 private:
  enum class Kind : std::uint8_t { kOther, kSection, kKey };
  // A line of a long section: where it starts in the section's bytes; it runs to the next line's start, its line end
  // included.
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
    NameTable() = default;
    NameTable(const NameTable& other);
    NameTable& operator=(const NameTable& other);
    NameTable(NameTable&&) noexcept = default;
    NameTable& operator=(NameTable&&) noexcept = default;

    template <class Matches>
    std::optional<std::uint32_t> Find(std::uint32_t hash, const Matches& matches) const;
    // For a name not in the table yet.
    void Insert(std::uint32_t hash, std::uint32_t number);
    void Clear();
    // Room for names names in all without growing.
    void Reserve(std::uint32_t names);

   private:
    // All zero when empty, so that fresh memory from the system needs no filling.
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t number_plus_one = 0;
    };
    void Grow() { Resize(std::max<std::uint32_t>(32, size_ + size_ / 2)); }
    void Resize(std::uint32_t size);
    Slot* slots() const { return heap_ ? heap_.get() : reinterpret_cast<Slot*>(pages_.data()); }
    // Slots at most four fifths used; large tables lie in pages of their own.
    std::unique_ptr<Slot[]> heap_;
    MemoryPages pages_;
    std::uint32_t size_ = 0;
    std::uint32_t used_ = 0;
  };
  // A long section's bytes with a record per line (the header first) and, once it has many lines, its key index.
  struct LongText {
    std::basic_string<char, std::char_traits<char>, PagesAllocator<char>> text;
    std::vector<Line, PagesAllocator<Line>> lines;
    NameTable keys;
    bool indexed = false;

    size_t LineEnd(size_t i) const { return i + 1 < lines.size() ? lines[i + 1].start : text.size(); }
    // The line's text without its line end.
    std::string_view LineText(size_t i) const {
      return std::string_view(text).substr(lines[i].start, LineEnd(i) - lines[i].start - lines[i].eol);
    }
    // The key of a key line, without its surrounding blanks.
    std::string_view Key(size_t i) const;
    // Puts replacement in place of count bytes at from in line i's text.
    void ReplaceLine(size_t i, size_t from, size_t count, std::string_view replacement);
    // A new line before line at (or after the last line), ending in eol.
    void InsertLine(size_t at, std::string_view line, std::uint8_t eol);
    void EraseLine(size_t i);
    // Gives the last line the line end eol when it has none.
    void EndLastLine(std::uint8_t eol);
    // Indexes the keys once the section has many lines; a short one is searched line by line.
    void Reindex();
  };
  // Where a section's bytes are: a section header and the lines up to the next header (or the lines before the first
  // header). Eight bytes, as a report has two sections for each of its addresses.
  struct Block {
    static constexpr std::uint32_t kLongSize = 4095;  // as the size: a long section
    std::uint64_t chunk : 31 = 0;   // in the arena; for a long section, the number of its LongText
    std::uint64_t offset : 21 = 0;  // in the chunk
    std::uint64_t size : 12 = 0;    // bytes of a short section, or kLongSize
    bool is_long() const { return size == kLongSize; }
  };
  static_assert(sizeof(Block) == 8);
  // Where the short sections' bytes lie: chunks of memory filled one after the other. Space a section leaves behind
  // (it grew and moved, or shrank) is garbage until its chunk is emptied and given back.
  class Arena {
   public:
    struct Place {
      std::uint32_t chunk = 0;
      std::uint32_t offset = 0;
    };
    Arena() = default;
    Arena(const Arena& other);
    Arena& operator=(const Arena& other);
    Arena(Arena&&) noexcept = default;
    Arena& operator=(Arena&&) noexcept = default;

    // Room for size bytes, at most kMaxShortBytes.
    Place Allocate(size_t size);
    // Grows the room at place from old_size to new_size bytes where it lies, which works for the room handed out last
    // while its chunk has space left. False when it cannot.
    bool Extend(Place place, size_t old_size, size_t new_size);
    // Takes no more room from the chunk being filled, so that it can be emptied too.
    void Seal();
    // The room of size bytes at place is no longer used.
    void Release(Place place, size_t size);
    char* At(Place place) const { return chunks_[place.chunk].data + place.offset; }
    static Place PlaceOf(const Block& block) {
      return {static_cast<std::uint32_t>(block.chunk), static_cast<std::uint32_t>(block.offset)};
    }
    // Whether enough of the chunks is garbage to empty some of them.
    bool WantsCompaction() const;
    // The chunks to empty, after Seal: those with the most garbage, together holding at least half of it.
    std::vector<bool> PickForCompaction() const;
    void FreeChunk(std::uint32_t chunk);
    static size_t Reserved(size_t size);

   private:
    struct Chunk {
      std::unique_ptr<char[]> heap;  // a small chunk
      MemoryPages pages;             // a large one
      char* data = nullptr;
      std::uint32_t capacity = 0;
      std::uint32_t used = 0;
      std::uint32_t garbage = 0;
    };
    static void Make(Chunk& chunk, std::uint32_t capacity);
    std::vector<Chunk> chunks_;
    std::vector<std::uint32_t> free_slots_;  // numbers of chunks given back, for reuse
    std::uint32_t current_ = UINT32_MAX;     // the chunk being filled
    size_t used_ = 0;
    size_t garbage_ = 0;
  };
  // A key line found in a section: its number (long sections), and where it starts and ends in the section's bytes.
  struct KeyLine {
    size_t number = 0;
    size_t start = 0;
    size_t end = 0;   // before its line end
    size_t after = 0; // where the next line starts
  };

  static constexpr size_t kMaxShortBytes = 2048;

  static Line Describe(std::string_view line, size_t start, std::uint8_t eol);
  bool AppendPiece(std::string& out, std::string_view* view, size_t& next, size_t budget) const;

  std::string_view Text(const Block& block) const;
  const Block* FindBlock(std::string_view section) const;
  Block* FindBlock(std::string_view section);
  std::optional<KeyLine> FindKey(const Block& block, std::string_view key) const;
  template <class Visit>
  void ForEachKeyLine(const Block& block, const Visit& visit) const;
  // Indexes the section names once there are many sections.
  void IndexSections();
  // A new section at the end of the file, with its text (its header and lines).
  void AddSection(std::string_view name, std::string_view text);
  // A key new to the section, after its last line that is not blank.
  void InsertKey(Block& block, std::string_view line);
  void EraseKey(Block& block, const KeyLine& found);
  void ReplaceInLine(Block& block, const KeyLine& found, size_t from, size_t count, std::string_view replacement);
  void EndLastLine(Block& block);
  // Puts replacement in place of count bytes at from in a short section.
  void Splice(Block& block, size_t from, size_t count, std::string_view replacement);
  // Makes text the bytes of a short section: in its place when they fit, else moved to the end of the arena, or made
  // a long section when it has grown into one.
  void StoreShort(Block& block, std::string_view text);
  void MakeLong(Block& block, std::string_view text);
  // Moves the sections out of the chunks that are mostly garbage and gives those back.
  void Compact();

  Block prelude_;  // lines before the first section: never found
  std::deque<Block> blocks_;
  std::deque<LongText> long_texts_;
  Arena arena_;
  NameTable section_index_;  // block numbers, while sections_indexed_
  bool sections_indexed_ = false;
  Encoding encoding_ = Encoding::kAnsi;
  std::uint8_t new_eol_ = 2;
  std::uint64_t generation_ = 0;
};

// Builds a file from its bytes given in pieces, as FromBytes does from all of them at once, without holding a large
// file's bytes and its model at the same time: each piece is taken in as it comes, and a long section grows in room
// taken once for the rest of the file. A UTF-16LE file is still decoded whole.
class IniFile::Loader {
 public:
  // size: the bytes to come in all, or 0 when not known.
  explicit Loader(std::uint64_t size = 0) : size_(size) {}
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  void Feed(std::string_view piece);
  // The file; the loader is spent.
  IniFile Finish();

 private:
  // With the byte-order mark known, the text after it.
  void Start(std::string_view head);
  void FeedText(std::string_view text);
  // A whole line, its line end included (the last line may have none).
  void TakeLine(std::string_view line);
  // Moves the section being read into a long one, with room for the rest of the file.
  void GrowLong();
  void EndBlock();

  IniFile ini_;
  Block* block_ = &ini_.prelude_;  // the section being read (lines before the first header: the prelude)
  LongText* long_ = nullptr;       // the same once it has grown long
  std::string block_bytes_;        // its bytes while it is short
  size_t block_lines_ = 0;
  std::string carry_;              // a line begun in an earlier piece
  std::string head_;               // the first bytes, until the byte-order mark is known
  bool started_ = false;
  bool utf16_ = false;
  std::string utf16_bytes_;
  bool eol_seen_ = false;
  std::uint64_t taken_ = 0;        // bytes of text taken as lines
  std::uint64_t size_;
};

// Whether a key name can be stored (as IniFile::Set takes it): without its surrounding blanks it is not empty, holds no
// line break and no "=", and would not read as a section or a comment.
bool IsStorableKey(std::string_view key);

// Reads a whole file, piece by piece; false when it cannot be read (missing included). stamp, when given, receives the
// stamp of what was read.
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
