// A job's report in memory: its ini text, section by section, with the sections of the addresses held as records.
//
// A report has two sections per address (its result and its recipient's columns), a list of every address, and a few
// small sections. An address's sections are kept as one block of their values each, found through a table of section
// names sized once from the recipients list, and their text is put together only when the report is written: the same
// lines, in the same order, as an ini editor would have made of the same changes. A section that does not have the
// shape of such a record (another order of keys, comments, blanks, other line ends) is kept as its text and edited
// line by line, so that whatever a file holds is written back unchanged but for the lines changed.
//
// Reading follows the ini rules: section and key names match without regard to case and the first match wins; a value
// comes back without surrounding blanks and one enclosing pair of double quotes. Const members only read and may be
// called from several threads.
#pragma once

#include "platform/memory_pages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
struct FileStamp;
}

namespace torvane::detail {

// A line end by its length: 1 "\n", 2 "\r\n".
inline std::string_view EolBytes(std::uint8_t eol) { return std::string_view("\r\n", 2).substr(2 - eol); }

// Numbers (of sections, or of lines in a section) by the hash of their folded name. The names stay where they are: a
// probe asks the caller whether the number it holds has the name sought.
class NameIndex {
 public:
  template <class Matches>
  std::optional<std::uint32_t> Find(std::uint32_t hash, const Matches& matches) const {
    if (slots_.empty()) return std::nullopt;
    const size_t size = slots_.size();
    for (size_t i = Home(hash, size);; i = i + 1 == size ? 0 : i + 1) {
      const Slot& slot = slots_[i];
      if (slot.number_plus_one == 0) return std::nullopt;
      if (slot.hash == hash && matches(slot.number_plus_one - 1)) return slot.number_plus_one - 1;
    }
  }
  // Brings the first slot a look-up of the hash reads into the cache, so that look-ups known ahead overlap their waits.
  void Prefetch(std::uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash, slots_.size())]);
  }
  // For a name not in the table yet.
  void Insert(std::uint32_t hash, std::uint32_t number);
  void Reserve(size_t names);
  void Clear() { *this = NameIndex(); }

  static std::uint32_t Hash(std::string_view name);
  static bool Same(std::string_view a, std::string_view b);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number_plus_one = 0;
  };
  static size_t Home(std::uint32_t hash, size_t size) {
    return static_cast<size_t>((static_cast<std::uint64_t>(hash) * size) >> 32);
  }
  void Resize(size_t size);
  static std::uint32_t HashUnmemoized(std::string_view name);
  std::vector<Slot, platform::PagesAllocator<Slot>> slots_;  // at most four fifths used
  size_t used_ = 0;
};

// A section kept as its text: the header line first (none for the lines before the first section), a record per line.
class TextSection {
 public:
  TextSection() = default;
  // The section's bytes, which start with its header when has_header.
  TextSection(std::string_view text, bool has_header);

  std::string_view text() const { return text_; }
  std::string_view Name() const;
  std::optional<size_t> FindKey(std::string_view key) const;
  // See NameIndex::Prefetch.
  void PrefetchKey(std::string_view key) const {
    if (indexed_) keys_.Prefetch(NameIndex::Hash(key));
  }
  std::string_view Key(size_t line) const;
  // The value as the line holds it, without surrounding blanks (quotes kept).
  std::string_view Value(size_t line) const;
  // Calls visit(key, value) for each key line in order.
  template <class Visit>
  void ForEachKey(const Visit& visit) const {
    for (size_t i = first_key_line(); i < lines_.size(); ++i) {
      if (lines_[i].eq != 0) visit(Key(i), Value(i));
    }
  }
  // Sets or deletes (nullopt) a key as an ini editor does; new lines end in eol (1 LF, 2 CR LF). True when changed.
  bool Set(std::string_view key, std::optional<std::string_view> value, std::uint8_t eol);
  // Gives the last line a line end when it has none.
  void EndLastLine(std::uint8_t eol);
  void Reserve(size_t lines, size_t bytes);

 private:
  // Its end is where the next one starts; its line end (none, LF or CR LF) is read from the text.
  struct Line {
    std::uint32_t start = 0;
    std::uint32_t eq = 0;  // a key line's "=" (never its first byte), 0 on other lines
  };
  size_t first_key_line() const { return has_header_ ? 1 : 0; }
  size_t LineEnd(size_t i) const { return i + 1 < lines_.size() ? lines_[i + 1].start : text_.size(); }
  // 0 none, 1 LF, 2 CR LF.
  size_t LineEol(size_t i) const;
  std::string_view LineText(size_t i) const;
  void Describe(size_t i);
  void Index();

  // Large ones lie in huge pages: a page first touched costs a fault, and one fault then brings 2 MiB.
  std::basic_string<char, std::char_traits<char>, platform::PagesAllocator<char>> text_;
  std::vector<Line, platform::PagesAllocator<Line>> lines_;
  NameIndex keys_;  // once the section has many lines
  bool indexed_ = false;
  bool has_header_ = false;
};

class ReportModel {
 public:
  enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le };

  ReportModel();
  ~ReportModel();
  ReportModel(ReportModel&&) noexcept;
  ReportModel& operator=(ReportModel&&) noexcept;

  static ReportModel FromBytes(std::string_view bytes);
  class Loader;

  std::string ToBytes() const;
  // The same bytes in pieces, so that a writer can let others change the report between them: appends whole sections
  // until at least budget bytes were added and moves next, a position that starts at 0, past them. A long section
  // kept as text is never copied: one that comes next when nothing was added yet is given in view instead (valid until
  // the next change), and one that comes later ends the piece before it. True once the end is in out or view.
  bool AppendBytes(std::string& out, std::string_view& view, size_t& next, size_t budget) const;

  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Starts bringing into the cache what a look-up of the section (and of the key in it, when not empty) reads first:
  // a caller that knows its next look-ups in a large report lets their waits for memory overlap.
  void Prefetch(std::string_view section, std::string_view key = {}) const;
  struct Entry {
    std::string key;
    std::string value;
  };
  std::vector<Entry> Section(std::string_view section) const;
  std::vector<std::string> SectionKeys(std::string_view section) const;
  void VisitSectionKeys(std::string_view section, const std::function<void(std::string_view)>& visit) const;
  // The keys and values as Section gives them (quotes kept), without copies.
  void VisitEntries(std::string_view section,
                    const std::function<void(std::string_view key, std::string_view value)>& visit) const;
  // The same with the values unquoted, as Get gives them.
  void VisitValues(std::string_view section,
                   const std::function<void(std::string_view key, std::string_view value)>& visit) const;

  // As an ini editor: sets a key, or deletes it when value is nullopt; line breaks in the value become blanks. False,
  // changing nothing, for names that cannot be stored.
  bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
  // What Set of each value in turn does, a record's block made once for all of them.
  using KeyValues = std::span<const std::pair<std::string_view, std::string_view>>;
  void SetAll(std::string_view section, KeyValues values);
  // Whether Set stores a value of the key in the section.
  static bool Storable(std::string_view section, std::string_view key);
  // A section new to the report with the given keys, as if each was Set in turn. False, changing nothing, when the
  // section exists or its name cannot be stored.
  bool AppendSection(std::string_view section, const std::vector<std::pair<std::string_view, std::string_view>>& keys);
  // Room for a build of entries more addresses, each with a section of columns when with_columns, so that nothing is
  // copied again and again as the report grows.
  void Reserve(size_t entries, bool with_columns);

  std::uint64_t generation() const { return generation_; }

 private:
  enum class Kind : std::uint8_t { kText, kResult, kColumns };
  // A section in 8 bytes (a report of a million addresses holds two million): the block of an address's result section
  // (kResult: the result keys in their usual order, a leading part of them) or of its columns (kColumns: the names of a
  // shared list), or the number of a section kept as text (kText: any other). A block holds its kind, its list of names,
  // a count, the lengths, then the texts, those that repeat the name (most addresses) not stored again; the first text
  // is the section's name. A block from the heap is freed with its section; one from the model's chunks goes with them.
  class Part {
   public:
    Part() = default;
    static Part Text(std::uint32_t number) {
      Part part;
      part.bits_ = std::uintptr_t{number} << 1 | 1;
      return part;
    }
    // An even address: blocks lie at even addresses.
    static Part Block(char* block) {
      Part part;
      part.bits_ = reinterpret_cast<std::uintptr_t>(block);
      return part;
    }
    Part(Part&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    Part& operator=(Part&& other) noexcept {
      std::swap(bits_, other.bits_);
      return *this;
    }
    ~Part();

    bool empty() const { return bits_ == 0; }
    bool is_text() const { return (bits_ & 1) != 0; }
    std::uint32_t text() const { return static_cast<std::uint32_t>(bits_ >> 1); }
    const char* block() const { return is_text() ? nullptr : reinterpret_cast<const char*>(bits_); }

   private:
    std::uintptr_t bits_ = 0;  // a block's address, or a text section's number * 2 + 1
  };
  static Kind KindOf(const Part& section);
  static std::uint16_t ColumnsOf(const Part& section);

  // Whether the section has the name, as a look-up matches names.
  bool Named(const Part& section, std::string_view name) const;
  const Part* Find(std::string_view section) const;
  Part* Find(std::string_view section) { return const_cast<Part*>(std::as_const(*this).Find(section)); }
  // Find for a trimmed name whose hash is known.
  const Part* Find(std::string_view section, std::uint32_t hash) const;
  std::optional<std::string_view> GetIn(const Part& section, std::string_view key) const;
  // Calls visit(key, value) for each key in order, the values as Value gives them.
  template <class Visit>
  void ForEachKey(const Part& section, const Visit& visit) const;
  void Render(const Part& section, std::string& out) const;
  // Makes a record section a text section.
  void MakeText(Part& section);
  // A new section at the end: a record when the keys have the shape of one, else text. shape, when not kText, is what
  // KnownShape found for the keys.
  void AddSection(std::string_view name, const std::vector<std::pair<std::string_view, std::string_view>>& keys,
                  std::uint32_t hash, Kind shape = Kind::kText);
  // Adds the section to the end from its bytes (as read from a file or put together); hash, when known, is its name's.
  void TakeSection(std::string& text, bool is_new, std::optional<std::uint32_t> hash = std::nullopt);
  void TakePrelude(std::string text);
  // Adds the section named name at the end; is_new when no section of its name exists, whose hash is given when known.
  void AddIndexed(Part section, std::string_view name, bool is_new, std::optional<std::uint32_t> hash);
  // Sets the leading values that the record section holds keys for (or, for a result, that are its next keys), in one
  // new block when any changed; returns how many it took. A value a record cannot hold ends them.
  size_t SetInRecord(Part& section, KeyValues values);
  // A key new to a section of columns: whether it changed, or nullopt when a record cannot hold the change.
  std::optional<bool> AddColumn(Part& section, std::string_view key, std::string_view value);
  // A section of the kind (kResult or kColumns, with its list of names) holding the texts in a block; from the model's
  // chunks (for sections new to the report: they are many, and most never change) unless from_heap. Empty when a text
  // is too long for a block.
  Part MakeBlock(const std::vector<std::string_view>& texts, Kind kind, std::uint16_t columns, bool from_heap);
  // Whether the keys' names are, as given, those of a result section (kResult) or the last list of columns (kColumns):
  // names known to be storable, without surrounding blanks, none given twice. kText when neither.
  Kind KnownShape(const std::vector<std::pair<std::string_view, std::string_view>>& keys) const;
  // The number of the section named (the list of addresses or of skipped ones) when it is known, else -1.
  static int WellKnown(std::string_view name);
  std::optional<std::uint16_t> ColumnsId(const std::vector<std::string_view>& names);
  void EndLastLine();
  std::string_view Eol() const;

  TextSection prelude_;  // lines before the first section: never found
  std::vector<Part, platform::PagesAllocator<Part>> sections_;
  std::vector<TextSection> texts_;
  std::vector<std::vector<std::string>> column_lists_;
  std::uint16_t last_columns_ = 0;
  NameIndex section_index_;
  // The sections most looked up, by WellKnown: not looked for among thousands of addresses.
  std::uint32_t well_known_[2] = {UINT32_MAX, UINT32_MAX};
  // Where the blocks of new sections lie: a block that changes moves to the heap, leaving its room unused.
  std::vector<platform::MemoryPages> chunks_;
  char* chunk_next_ = nullptr;
  const char* last_block_ = nullptr;  // the last one made in a chunk
  size_t chunk_left_ = 0;
  Encoding encoding_ = Encoding::kAnsi;
  std::uint8_t new_eol_ = 2;
  std::uint64_t generation_ = 0;
  // Room the editing calls reuse from one call to the next, so that a store makes no heap churn. Kept here, not in
  // thread_local objects: a MinGW program runs those destructors after the thread's storage was freed, freeing what
  // another thread holds by then. Editing needs the model to itself, so one set serves every thread.
  struct Scratch {
    std::vector<std::string_view> add_texts, add_names, take_texts, take_names, set_texts, set_keys;
    std::vector<std::uint16_t> codes;  // MakeBlock's length codes
    std::string set_name;
    std::vector<std::pair<std::string_view, std::string_view>> written;
    std::vector<std::string> rooms;
  } scratch_;
};

// Builds a report from its bytes given in pieces, as FromBytes does from all of them at once, without holding the bytes
// of a large file and its model at once.
class ReportModel::Loader {
 public:
  void Feed(std::string_view piece);
  ReportModel Finish();

 private:
  void FeedText(std::string_view text);
  void TakeLine(std::string_view line);
  void EndSection();

  ReportModel model_;
  std::string section_;  // the bytes of the section being read
  bool in_section_ = false;
  std::string carry_;    // a line begun in an earlier piece
  std::string head_;     // the first bytes, until the byte-order mark is known
  bool started_ = false;
  bool utf16_ = false;
  bool eol_seen_ = false;
};

// Reads a report file; false when it cannot be read (missing included). stamp receives the stamp of what was read.
bool LoadReportModel(const std::string& path, ReportModel* out, platform::FileStamp* stamp);

}  // namespace torvane::detail
