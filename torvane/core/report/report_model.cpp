#include "torvane/core/report/report_model.h"

#include "platform/file_bytes.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/utf16.h"
#include "torvane/core/report/report_names.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace torvane::detail {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kColumnsSuffix = "*Fields";
// The keys of an address's result section, in the order a new entry gets them.
constexpr std::array<std::string_view, 7> kResultKeys = {kRcptTo,   kSentResult, kRetryLeft, kSentTime,
                                                         kSentError, kRcptToAddr, kRcptToName};
constexpr size_t kMaxColumns = 1024;
// A text section of this size is handed to a writer in place.
constexpr size_t kLongText = 64 * 1024;
// Room per address in the list of addresses when a build reserves it: more than most take; room never filled takes
// no memory.
constexpr size_t kRoomPerAddress = 64;

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Eight bytes at a time: most texts are short, and each record's values are all looked at.
bool HasLineBreak(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto has_byte = [](std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return ((x - kOnes) & ~x & kHigh) != 0;
  };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (has_byte(word, '\n') || has_byte(word, '\r')) return true;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') return true;
  }
  return false;
}

// Equal texts, without comparing the bytes of a text with themselves (keys and values passed on as they were given).
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.data() == b.data() || a == b);
}

bool IsStorableSection(std::string_view section) {
  return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

std::string_view Unbroken(std::string_view value, std::string& room) {
  if (!HasLineBreak(value)) return value;
  room = value;
  std::replace_if(room.begin(), room.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return room;
}

// A record's block: the count of its texts (with kFromHeap, and kColumnsBlock then the number of its list of names for a
// section of columns), then each text after its length code. A text that repeats the name (an address's own address,
// or the address whose columns a section holds) is not stored again: its code says so instead. A code is one byte for
// the short texts of most records, else kLongCode and two bytes. The name of a section of columns made right after its
// address's section, in the same chunk, is that section's name: its code is kBorrowedCode and two bytes, how far back
// that block starts.
constexpr std::uint16_t kFromHeap = 0x8000;
constexpr std::uint16_t kColumnsBlock = 0x4000;
constexpr std::uint16_t kSameAsName = UINT16_MAX;
constexpr std::uint16_t kNameStem = UINT16_MAX - 1;  // the name without its last kColumnsSuffix.size() bytes
// A record holds texts of up to this length; a section with a longer one is kept as text.
constexpr size_t kMaxRecordText = UINT16_MAX - 2;
constexpr unsigned char kBorrowedCode = 0xFC, kLongCode = 0xFD, kNameStemCode = 0xFE, kSameAsNameCode = 0xFF;

std::uint16_t BlockHead(const char* block) {
  std::uint16_t head;
  std::memcpy(&head, block, 2);
  return head;
}

std::uint16_t BlockCount(const char* block) { return BlockHead(block) & ~(kFromHeap | kColumnsBlock); }

// Where the length code of the block's first text lies.
const char* FirstCode(const char* block) { return block + (BlockHead(block) & kColumnsBlock ? 4 : 2); }

size_t CodeSize(std::uint16_t length) { return length < kBorrowedCode || length >= kNameStem ? 1 : 3; }

char* WriteCode(char* at, std::uint16_t length) {
  if (length == kSameAsName || length == kNameStem) {
    *at = static_cast<char>(length == kSameAsName ? kSameAsNameCode : kNameStemCode);
    return at + 1;
  }
  if (length < kBorrowedCode) {
    *at = static_cast<char>(length);
    return at + 1;
  }
  *at = static_cast<char>(kLongCode);
  std::memcpy(at + 1, &length, 2);
  return at + 3;
}

// The length the code at at stands for; at moves past the code.
std::uint16_t ReadCode(const char*& at) {
  const auto code = static_cast<unsigned char>(*at++);
  if (code < kBorrowedCode) return code;
  if (code == kSameAsNameCode) return kSameAsName;
  if (code == kNameStemCode) return kNameStem;
  std::uint16_t length;
  std::memcpy(&length, at, 2);
  at += 2;
  return length;
}

size_t StoredLength(std::uint16_t length) { return length >= kNameStem ? 0 : length; }

// A block's name: its stem, with kColumnsSuffix after it when suffixed (a name borrowed from the block before).
struct BlockName {
  std::string_view stem;
  bool suffixed = false;

  std::string_view Whole(std::string& room) const {
    if (!suffixed) return stem;
    room.assign(stem).append(kColumnsSuffix);
    return room;
  }
};

// The block's name; at receives where the code of its second text lies.
BlockName NameOfBlock(const char* block, const char*& at) {
  at = FirstCode(block);
  if (static_cast<unsigned char>(*at) == kBorrowedCode) {
    std::uint16_t back;
    std::memcpy(&back, at + 1, 2);
    at += 3;
    const char* before = nullptr;
    return {NameOfBlock(block - back, before).stem, true};
  }
  const std::uint16_t length = ReadCode(at);
  const std::string_view name(at, length);
  at += length;
  return {name};
}

BlockName NameOfBlock(const char* block) {
  const char* at = nullptr;
  return NameOfBlock(block, at);
}

// A text other than the name whose length is length and whose stored bytes (if any) start at at.
std::string_view TextAt(const char* at, std::uint16_t length, const BlockName& name) {
  if (length == kSameAsName) return name.stem;  // never in a block whose name is borrowed
  if (length == kNameStem) return name.suffixed ? name.stem : name.stem.substr(0, name.stem.size() - kColumnsSuffix.size());
  return {at, length};
}

// The block's texts in order after its name: visit(i, text), i from 1.
template <class Visit>
void ForEachBlockText(const char* block, const Visit& visit) {
  const size_t count = BlockCount(block);
  const char* at = nullptr;
  const BlockName name = NameOfBlock(block, at);
  for (size_t i = 1; i < count; ++i) {
    const std::uint16_t length = ReadCode(at);
    visit(i, TextAt(at, length, name));
    at += StoredLength(length);
  }
}

// Text i of the block, from 1 (after its name).
std::string_view BlockText(const char* block, size_t i) {
  const char* at = nullptr;
  const BlockName name = NameOfBlock(block, at);
  for (size_t k = 1;; ++k) {
    const std::uint16_t length = ReadCode(at);
    if (k == i) return TextAt(at, length, name);
    at += StoredLength(length);
  }
}

// The length code of text i of texts: a mark when it repeats the name; more than kMaxRecordText when too long.
size_t LengthCode(const std::vector<std::string_view>& texts, size_t i) {
  const std::string_view text = texts[i], name = texts[0];
  if (i > 0 && !text.empty()) {
    if (SameText(text, name)) return kSameAsName;
    if (name.size() > kColumnsSuffix.size() && text == name.substr(0, name.size() - kColumnsSuffix.size())) {
      return kNameStem;
    }
  }
  return text.size() > kMaxRecordText ? SIZE_MAX : text.size();
}

// Chunks of blocks: large enough that a million sections take few of them, in whole huge pages.
constexpr size_t kChunkBytes = 4 << 20;

// The texts of a block into out, name first (in room when it is borrowed).
void BlockTexts(const char* block, std::vector<std::string_view>& out, std::string& room) {
  out.assign(1, NameOfBlock(block).Whole(room));
  ForEachBlockText(block, [&out](size_t, std::string_view text) { out.push_back(text); });
}

bool EndsWithColumnsSuffix(std::string_view name) {
  return name.size() > kColumnsSuffix.size() &&
         (name.ends_with(kColumnsSuffix) ||
          platform::EqualsIgnoreCase(name.substr(name.size() - kColumnsSuffix.size()), kColumnsSuffix));
}

bool DistinctNames(const std::vector<std::string_view>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t k = 0; k < i; ++k) {
      if (NameIndex::Same(names[i], names[k])) return false;
    }
  }
  return true;
}

}  // namespace

ReportModel::Part::~Part() {
  if (!is_text() && bits_ != 0 && (BlockHead(block()) & kFromHeap)) delete[] reinterpret_cast<char*>(bits_);
}

ReportModel::Kind ReportModel::KindOf(const Part& section) {
  if (section.is_text()) return Kind::kText;
  return BlockHead(section.block()) & kColumnsBlock ? Kind::kColumns : Kind::kResult;
}

std::uint16_t ReportModel::ColumnsOf(const Part& section) {
  std::uint16_t columns;
  std::memcpy(&columns, section.block() + 2, 2);
  return columns;
}

ReportModel::Part ReportModel::MakeBlock(const std::vector<std::string_view>& texts, Kind kind, std::uint16_t columns,
                                         bool from_heap) {
  size_t size = kind == Kind::kColumns ? 4 : 2;
  bool repeats_name = false;
  std::vector<std::uint16_t>& codes = scratch_.codes;
  codes.clear();
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t code = LengthCode(texts, i);
    if (code == SIZE_MAX || (i == 0 && code >= kNameStem)) return {};
    repeats_name = repeats_name || code == kSameAsName;
    codes.push_back(static_cast<std::uint16_t>(code));
    size += CodeSize(static_cast<std::uint16_t>(code)) + StoredLength(static_cast<std::uint16_t>(code));
  }
  // The name borrowed from the block made just before, when that is the section of the same address.
  const std::string_view name = texts[0];
  const std::string_view stem = name.substr(0, name.size() - std::min(name.size(), kColumnsSuffix.size()));
  const size_t borrowed_size = size - CodeSize(static_cast<std::uint16_t>(name.size())) - name.size() + 3;
  const size_t back = last_block_ ? static_cast<size_t>(chunk_next_ - last_block_) : SIZE_MAX;
  const bool borrow = !from_heap && kind == Kind::kColumns && !repeats_name && back <= UINT16_MAX &&
                      borrowed_size + borrowed_size % 2 <= chunk_left_ && name.ends_with(kColumnsSuffix) && [&] {
                        const BlockName last = NameOfBlock(last_block_);
                        return !last.suffixed && last.stem == stem;
                      }();
  if (borrow) size = borrowed_size;
  size += size % 2;  // the next block at an even address too
  char* block = nullptr;
  if (from_heap) {
    block = new char[size];
  } else if (size > kChunkBytes / 64) {
    return MakeBlock(texts, kind, columns, true);  // a rare large one would leave much of a chunk unused
  } else {
    if (chunks_.empty() || size > chunk_left_) {
      platform::MemoryPages chunk(kChunkBytes);
      if (!chunk.data()) throw std::bad_alloc();
      chunk_left_ = kChunkBytes;
      chunk_next_ = chunk.data();
      chunks_.push_back(std::move(chunk));
    }
    block = chunk_next_;
    last_block_ = block;
    chunk_next_ += size;
    chunk_left_ -= size;
  }
  const auto head = static_cast<std::uint16_t>(texts.size() | (from_heap ? kFromHeap : 0) |
                                               (kind == Kind::kColumns ? kColumnsBlock : 0));
  std::memcpy(block, &head, 2);
  if (kind == Kind::kColumns) std::memcpy(block + 2, &columns, 2);
  char* at = const_cast<char*>(FirstCode(block));
  if (borrow) {
    *at = static_cast<char>(kBorrowedCode);
    const auto distance = static_cast<std::uint16_t>(back);
    std::memcpy(at + 1, &distance, 2);
    at += 3;
  }
  for (size_t i = borrow ? 1 : 0; i < texts.size(); ++i) {
    const std::uint16_t length = codes[i];
    at = WriteCode(at, length);
    const size_t stored = StoredLength(length);
    if (stored > 0) std::memcpy(at, texts[i].data(), stored);
    at += stored;
  }
  return Part::Block(block);
}

ReportModel::ReportModel() = default;
// The blocks go before the chunks that hold them.
ReportModel::~ReportModel() { sections_.clear(); }
ReportModel::ReportModel(ReportModel&&) noexcept = default;
ReportModel& ReportModel::operator=(ReportModel&& other) noexcept {
  if (this != &other) {
    this->~ReportModel();
    new (this) ReportModel(std::move(other));
  }
  return *this;
}

std::string_view ReportModel::Eol() const { return EolBytes(new_eol_); }

bool ReportModel::Named(const Part& section, std::string_view name) const {
  if (section.is_text()) return NameIndex::Same(texts_[section.text()].Name(), name);
  const BlockName own = NameOfBlock(section.block());
  if (!own.suffixed) return NameIndex::Same(own.stem, name);
  // Mostly looked up as it was stored.
  if (name.size() == own.stem.size() + kColumnsSuffix.size() && name.starts_with(own.stem) &&
      name.ends_with(kColumnsSuffix)) {
    return true;
  }
  std::string room;
  return NameIndex::Same(own.Whole(room), name);
}

const ReportModel::Part* ReportModel::Find(std::string_view section) const {
  section = platform::TrimBlanks(section);
  if (const int known = WellKnown(section); known >= 0) {
    return well_known_[known] == UINT32_MAX ? nullptr : &sections_[well_known_[known]];
  }
  return Find(section, NameIndex::Hash(section));
}

const ReportModel::Part* ReportModel::Find(std::string_view section, std::uint32_t hash) const {
  if (const int known = WellKnown(section); known >= 0) {
    return well_known_[known] == UINT32_MAX ? nullptr : &sections_[well_known_[known]];
  }
  auto matches = [&](std::uint32_t number) { return Named(sections_[number], section); };
  const std::optional<std::uint32_t> found = section_index_.Find(hash, matches);
  return found ? &sections_[*found] : nullptr;
}

void ReportModel::Prefetch(std::string_view section, std::string_view key) const {
  section = platform::TrimBlanks(section);
  if (key.empty()) {
    if (WellKnown(section) < 0) section_index_.Prefetch(NameIndex::Hash(section));
  } else if (const Part* found = Find(section); found && found->is_text()) {
    texts_[found->text()].PrefetchKey(platform::TrimBlanks(key));
  }
}

template <class Visit>
void ReportModel::ForEachKey(const Part& section, const Visit& visit) const {
  if (section.is_text()) {
    texts_[section.text()].ForEachKey(visit);
    return;
  }
  const char* block = section.block();
  if (KindOf(section) == Kind::kResult) {
    for (size_t i = 1; i < BlockCount(block); ++i) visit(kResultKeys[i - 1], platform::TrimBlanks(BlockText(block, i)));
    return;
  }
  const std::vector<std::string>& names = column_lists_[ColumnsOf(section)];
  for (size_t i = 0; i < names.size(); ++i) {
    visit(std::string_view(names[i]), platform::TrimBlanks(BlockText(block, i + 1)));
  }
}

std::optional<std::string_view> ReportModel::GetIn(const Part& section, std::string_view key) const {
  key = platform::TrimBlanks(key);
  if (section.is_text()) {
    const TextSection& text = texts_[section.text()];
    const std::optional<size_t> line = text.FindKey(key);
    if (!line) return std::nullopt;
    return Unquoted(text.Value(*line));
  }
  std::optional<std::string_view> found;
  ForEachKey(section, [&](std::string_view name, std::string_view value) {
    if (!found && NameIndex::Same(name, key)) found = Unquoted(value);
  });
  return found;
}

std::optional<std::string_view> ReportModel::Get(std::string_view section, std::string_view key) const {
  const Part* found = Find(section);
  return found ? GetIn(*found, key) : std::nullopt;
}

bool ReportModel::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<ReportModel::Entry> ReportModel::Section(std::string_view section) const {
  std::vector<Entry> entries;
  if (const auto* found = Find(section)) {
    ForEachKey(*found, [&](std::string_view key, std::string_view value) {
      entries.push_back({std::string(key), std::string(value)});
    });
  }
  return entries;
}

std::vector<std::string> ReportModel::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  VisitSectionKeys(section, [&](std::string_view key) { keys.emplace_back(key); });
  return keys;
}

void ReportModel::VisitSectionKeys(std::string_view section, const std::function<void(std::string_view)>& visit) const {
  if (const auto* found = Find(section)) ForEachKey(*found, [&](std::string_view key, std::string_view) { visit(key); });
}

void ReportModel::VisitEntries(std::string_view section,
                               const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  if (const auto* found = Find(section)) ForEachKey(*found, visit);
}

void ReportModel::VisitValues(std::string_view section,
                              const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  if (const auto* found = Find(section)) {
    ForEachKey(*found, [&](std::string_view key, std::string_view value) { visit(key, Unquoted(value)); });
  }
}

void ReportModel::Render(const Part& section, std::string& out) const {
  if (section.is_text()) {
    out += texts_[section.text()].text();
    return;
  }
  // Walks the block itself: this also runs from the exit handler, after the thread's own variables are gone.
  const char* block = section.block();
  const std::string* columns = KindOf(section) == Kind::kColumns ? column_lists_[ColumnsOf(section)].data() : nullptr;
  auto key = [&](size_t i) { return columns ? std::string_view(columns[i - 1]) : kResultKeys[i - 1]; };
  const std::string_view eol = Eol();
  // The texts of most blocks are read once, measured, then written in place: one growth of out per section.
  constexpr size_t kHeld = 16;
  std::array<std::string_view, kHeld> held;
  const size_t count = BlockCount(block);
  const char* at_code = nullptr;
  const BlockName name = NameOfBlock(block, at_code);
  const std::string_view suffix = name.suffixed ? kColumnsSuffix : std::string_view();
  size_t size = 2 + name.stem.size() + suffix.size() + eol.size();
  for (size_t i = 1; i < count; ++i) {
    const std::uint16_t length = ReadCode(at_code);
    const std::string_view text = TextAt(at_code, length, name);
    at_code += StoredLength(length);
    if (i <= kHeld) held[i - 1] = text;
    size += key(i).size() + 1 + text.size() + eol.size();
  }
  const size_t start = out.size();
  out.resize(start + size);
  char* at = out.data() + start;
  auto put = [&at](std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no address, which memcpy must not be given
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  auto put_line = [&](size_t i, std::string_view text) {
    put(key(i));
    *at++ = '=';
    put(text);
    put(eol);
  };
  *at++ = '[';
  put(name.stem);
  put(suffix);
  *at++ = ']';
  put(eol);
  if (count - 1 <= kHeld) {
    for (size_t i = 1; i < count; ++i) put_line(i, held[i - 1]);
  } else {
    ForEachBlockText(block, put_line);
  }
}

void ReportModel::MakeText(Part& section) {
  std::string text;
  Render(section, text);
  texts_.emplace_back(std::move(text), true);
  section = Part::Text(static_cast<std::uint32_t>(texts_.size() - 1));
}

std::optional<std::uint16_t> ReportModel::ColumnsId(const std::vector<std::string_view>& names) {
  auto same = [&](size_t i) {
    const std::vector<std::string>& list = column_lists_[i];
    return std::equal(list.begin(), list.end(), names.begin(), names.end());
  };
  // The sections of a report mostly share one list.
  if (last_columns_ < column_lists_.size() && same(last_columns_)) return last_columns_;
  for (size_t i = 0; i < column_lists_.size(); ++i) {
    if (same(i)) return last_columns_ = static_cast<std::uint16_t>(i);
  }
  if (column_lists_.size() > UINT16_MAX) return std::nullopt;
  column_lists_.emplace_back(names.begin(), names.end());
  return last_columns_ = static_cast<std::uint16_t>(column_lists_.size() - 1);
}

int ReportModel::WellKnown(std::string_view name) {
  // Mostly asked with the names themselves.
  auto is = [name](std::string_view known) {
    return name.size() == known.size() && (name.data() == known.data() || NameIndex::Same(name, known));
  };
  if (is(kResultList)) return 0;
  if (is(kResultSkipped)) return 1;
  return -1;
}

void ReportModel::AddIndexed(Part section, std::string_view name, bool is_new, std::optional<std::uint32_t> hash) {
  // A later section of the same name is never found.
  if (!is_new && Find(name)) {
    sections_.push_back(std::move(section));
    return;
  }
  const auto number = static_cast<std::uint32_t>(sections_.size());
  const int known = WellKnown(name);
  if (known >= 0) well_known_[known] = number;
  sections_.push_back(std::move(section));
  section_index_.Insert(hash ? *hash : NameIndex::Hash(name), number);
}

void ReportModel::EndLastLine() {
  if (sections_.empty()) {
    prelude_.EndLastLine(new_eol_);
  } else if (sections_.back().is_text()) {
    texts_[sections_.back().text()].EndLastLine(new_eol_);
  }
}

void ReportModel::AddSection(std::string_view name,
                             const std::vector<std::pair<std::string_view, std::string_view>>& keys,
                             std::uint32_t hash, Kind shape) {
  EndLastLine();
  std::vector<std::string_view> &texts = scratch_.add_texts, &names = scratch_.add_names;
  texts.assign(1, name);
  names.clear();
  for (const auto& [key, value] : keys) {
    names.push_back(key);
    texts.push_back(value);
  }
  Part section;
  const bool result_shape = shape == Kind::kResult ||
                            (shape == Kind::kText && !keys.empty() && keys.size() <= kResultKeys.size() &&
                             std::equal(names.begin(), names.end(), kResultKeys.begin()));
  if (result_shape) {
    section = MakeBlock(texts, Kind::kResult, 0, false);
  } else if (EndsWithColumnsSuffix(name) && names.size() <= kMaxColumns) {
    // Names known to be the last list's need no comparison again.
    const std::optional<std::uint16_t> id = shape == Kind::kColumns ? std::optional(last_columns_) : ColumnsId(names);
    if (id) section = MakeBlock(texts, Kind::kColumns, *id, false);
  }
  if (section.empty()) {
    std::string text;
    text.append("[").append(name).append("]").append(Eol());
    for (const auto& [key, value] : keys) text.append(key).append("=").append(value).append(Eol());
    TakeSection(text, true, hash);
    return;
  }
  AddIndexed(std::move(section), name, true, hash);
}

void ReportModel::TakePrelude(std::string text) { prelude_ = TextSection(std::move(text), false); }

void ReportModel::TakeSection(std::string& text, bool is_new, std::optional<std::uint32_t> hash) {
  // A record when its header and lines are exactly what one would render.
  const std::string_view eol = Eol();
  const std::string_view bytes = text;
  const size_t close = bytes.find(']');
  Part section;
  std::string_view name;
  if (bytes.starts_with('[') && close != std::string_view::npos && bytes.substr(close + 1).starts_with(eol)) {
    name = bytes.substr(1, close - 1);
  }
  if (IsStorableSection(name) && platform::TrimBlanks(name) == name) {
    std::vector<std::string_view> &texts = scratch_.take_texts, &names = scratch_.take_names;
    texts.assign(1, name);
    names.clear();
    bool fits = true;
    for (size_t start = close + 1 + eol.size(); fits && start < bytes.size();) {
      const size_t end = bytes.find(eol, start);
      const size_t lf = bytes.find('\n', start);
      // Each line ends with the file's line end, and holds no other line feed.
      fits = end != std::string_view::npos && lf == end + eol.size() - 1;
      if (!fits) break;
      const std::string_view line = bytes.substr(start, end - start);
      const size_t eq = line.find('=');
      fits = eq != std::string_view::npos && platform::TrimBlanks(line.substr(0, eq)) == line.substr(0, eq) &&
             platform::IsStorableKey(line.substr(0, eq)) && line.size() - eq - 1 <= kMaxRecordText;
      if (!fits) break;
      names.push_back(line.substr(0, eq));
      texts.push_back(line.substr(eq + 1));
      start = end + eol.size();
    }
    if (fits && !names.empty() && names.size() <= kResultKeys.size() &&
        std::equal(names.begin(), names.end(), kResultKeys.begin())) {
      section = MakeBlock(texts, Kind::kResult, 0, false);
    } else if (fits && EndsWithColumnsSuffix(name) && names.size() <= kMaxColumns && DistinctNames(names)) {
      if (const std::optional<std::uint16_t> id = ColumnsId(names)) {
        section = MakeBlock(texts, Kind::kColumns, *id, false);
      }
    }
  }
  if (section.empty()) {
    texts_.emplace_back(std::move(text), true);
    section = Part::Text(static_cast<std::uint32_t>(texts_.size() - 1));
    name = texts_.back().Name();
  }
  AddIndexed(std::move(section), name, is_new, hash);
}

size_t ReportModel::SetInRecord(Part& section, KeyValues values) {
  std::vector<std::string_view>& texts = scratch_.set_texts;
  BlockTexts(section.block(), texts, scratch_.set_name);
  // The names of its keys: a leading part of the result keys, or its list of columns.
  const std::vector<std::string>* columns =
      KindOf(section) == Kind::kColumns ? &column_lists_[ColumnsOf(section)] : nullptr;
  auto key_at = [&](size_t i) { return columns ? std::string_view((*columns)[i]) : kResultKeys[i]; };
  std::vector<std::string>& rooms = scratch_.rooms;
  rooms.resize(std::max(rooms.size(), values.size()));
  bool changed = false;
  size_t taken = 0;
  for (; taken < values.size(); ++taken) {
    const std::string_view key = platform::TrimBlanks(values[taken].first);
    if (!platform::IsStorableKey(key)) continue;  // as Set: nothing changes
    const std::string_view value = Unbroken(values[taken].second, rooms[taken]);
    if (value.size() > kMaxRecordText) break;
    const size_t count = columns ? columns->size() : texts.size() - 1;
    size_t i = 0;
    while (i < count && !NameIndex::Same(key_at(i), key)) ++i;
    if (i < count) {
      changed = changed || texts[i + 1] != value;
      texts[i + 1] = value;
    } else if (!columns && count < kResultKeys.size() && key == kResultKeys[count]) {
      texts.push_back(value);
      changed = true;
    } else {
      break;
    }
  }
  if (!changed) return taken;
  Part block = MakeBlock(texts, KindOf(section), columns ? ColumnsOf(section) : 0, true);
  if (block.empty()) return 0;  // not for texts checked above; Set then goes by the text instead
  section = std::move(block);
  ++generation_;
  return taken;
}

std::optional<bool> ReportModel::AddColumn(Part& section, std::string_view key, std::string_view value) {
  if (KindOf(section) != Kind::kColumns || value.size() > kMaxRecordText) return std::nullopt;
  std::vector<std::string_view>& texts = scratch_.set_texts;
  BlockTexts(section.block(), texts, scratch_.set_name);
  std::vector<std::string_view>& keys = scratch_.set_keys;
  const std::vector<std::string>& columns = column_lists_[ColumnsOf(section)];
  if (columns.size() == kMaxColumns) return std::nullopt;
  keys.assign(columns.begin(), columns.end());
  keys.push_back(key);
  const std::optional<std::uint16_t> id = ColumnsId(keys);
  if (!id) return std::nullopt;
  texts.push_back(value);
  Part block = MakeBlock(texts, Kind::kColumns, *id, true);
  if (block.empty()) return std::nullopt;
  section = std::move(block);
  return true;
}

bool ReportModel::Storable(std::string_view section, std::string_view key) {
  return IsStorableSection(platform::TrimBlanks(section)) && platform::IsStorableKey(platform::TrimBlanks(key));
}

bool ReportModel::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  if (!Storable(section, key)) return false;
  section = platform::TrimBlanks(section);
  key = platform::TrimBlanks(key);
  std::string room;
  std::optional<std::string_view> line_value;
  if (value) line_value = Unbroken(*value, room);
  // The sections most set are found without a hash (which would also push an address's hash out of the memo).
  const bool known = WellKnown(section) >= 0;
  const std::uint32_t hash = known ? 0 : NameIndex::Hash(section);
  auto* found = const_cast<Part*>(Find(section, hash));
  if (!found) {
    if (line_value) {
      AddSection(section, {{key, *line_value}}, known ? NameIndex::Hash(section) : hash);
      ++generation_;
    }
    return true;
  }
  if (!found->is_text()) {
    if (line_value) {
      const std::pair<std::string_view, std::string_view> one[] = {{key, *line_value}};
      if (SetInRecord(*found, one) == 1) return true;
      if (const std::optional<bool> changed = AddColumn(*found, key, *line_value)) {
        generation_ += *changed ? 1 : 0;
        return true;
      }
    } else if (!GetIn(*found, key)) {
      return true;
    }
    MakeText(*found);
  }
  if (texts_[found->text()].Set(key, line_value, new_eol_)) ++generation_;
  return true;
}

void ReportModel::SetAll(std::string_view section, KeyValues values) {
  Part* found = IsStorableSection(platform::TrimBlanks(section)) ? Find(section) : nullptr;
  const size_t taken = found && !found->is_text() ? SetInRecord(*found, values) : 0;
  for (size_t i = taken; i < values.size(); ++i) Set(section, values[i].first, values[i].second);
}

ReportModel::Kind ReportModel::KnownShape(
    const std::vector<std::pair<std::string_view, std::string_view>>& keys) const {
  auto names_are = [&keys](const auto& names) {
    return keys.size() <= names.size() &&
           std::equal(keys.begin(), keys.end(), names.begin(), [](const auto& key, const auto& name) {
             return SameText(key.first, std::string_view(name));
           });
  };
  if (keys.empty()) return Kind::kText;
  if (keys.size() <= kResultKeys.size() && names_are(kResultKeys)) return Kind::kResult;
  const bool columns = last_columns_ < column_lists_.size() && keys.size() == column_lists_[last_columns_].size() &&
                       names_are(column_lists_[last_columns_]);
  return columns ? Kind::kColumns : Kind::kText;
}

bool ReportModel::AppendSection(std::string_view section,
                                const std::vector<std::pair<std::string_view, std::string_view>>& keys) {
  section = platform::TrimBlanks(section);
  if (!IsStorableSection(section)) return false;
  const std::uint32_t hash = NameIndex::Hash(section);
  if (Find(section, hash)) return false;
  std::vector<std::pair<std::string_view, std::string_view>>& written = scratch_.written;
  std::vector<std::string>& rooms = scratch_.rooms;
  written.clear();
  rooms.resize(std::max(rooms.size(), keys.size()));
  const Kind shape = KnownShape(keys);
  if (shape != Kind::kText) {
    // Names checked before: only the values may need mending.
    for (size_t i = 0; i < keys.size(); ++i) written.emplace_back(keys[i].first, Unbroken(keys[i].second, rooms[i]));
  }
  for (size_t i = written.empty() ? 0 : keys.size(); i < keys.size(); ++i) {
    const std::string_view key = platform::TrimBlanks(keys[i].first);
    if (!platform::IsStorableKey(key)) continue;
    const std::string_view value = Unbroken(keys[i].second, rooms[i]);
    // A key given again replaces the value of the first, as Set would.
    auto same = std::find_if(written.begin(), written.end(), [&](const auto& w) { return NameIndex::Same(w.first, key); });
    if (same == written.end()) {
      written.emplace_back(key, value);
    } else {
      same->second = value;
    }
  }
  if (written.empty()) return true;  // as Set: a section without keys is not added
  AddSection(section, written, hash, shape);
  ++generation_;
  return true;
}

void ReportModel::Reserve(size_t entries, bool with_columns) {
  const size_t sections = entries * (with_columns ? 2 : 1);
  sections_.reserve(sections_.size() + sections);
  section_index_.Reserve(sections_.size() + sections);
  Part* list = Find(kResultList);
  if (list && list->is_text()) texts_[list->text()].Reserve(entries, entries * kRoomPerAddress);
}

std::string ReportModel::ToBytes() const {
  std::string out;
  std::string_view view;
  size_t next = 0;
  for (bool done = false; !done;) {
    done = AppendBytes(out, view, next, SIZE_MAX);
    out += view;
  }
  return out;
}

bool ReportModel::AppendBytes(std::string& out, std::string_view& view, size_t& next, size_t budget) const {
  view = {};
  // next: 0 before the start, then 1 + the number of the section that comes next.
  if (encoding_ == Encoding::kUtf16Le) {
    if (next == 0) {
      std::string text(prelude_.text());
      for (const auto& section : sections_) Render(section, text);
      out.append(kUtf16LeBom).append(platform::Utf8ToUtf16Le(text));
    }
    next = sections_.size() + 1;
    return true;
  }
  const size_t start = out.size();
  if (next == 0) {
    if (encoding_ == Encoding::kUtf8Bom) out += kUtf8Bom;
    out += prelude_.text();
    next = 1;
  }
  while (next <= sections_.size() && out.size() - start < budget) {
    const auto& section = sections_[next - 1];
    if (section.is_text() && texts_[section.text()].text().size() >= kLongText) {
      if (out.size() == start) {
        view = texts_[section.text()].text();
        ++next;
      }
      break;
    }
    Render(section, out);
    ++next;
  }
  return next > sections_.size();
}

void ReportModel::Loader::Feed(std::string_view piece) {
  if (!started_) {
    head_ += piece;
    if (head_.size() < kUtf8Bom.size()) return;
    started_ = true;
    piece = head_;
    if (piece.starts_with(kUtf16LeBom)) {
      utf16_ = true;
      model_.encoding_ = Encoding::kUtf16Le;
      return;  // head_ gathers the whole file
    }
    if (piece.starts_with(kUtf8Bom)) {
      model_.encoding_ = Encoding::kUtf8Bom;
      piece.remove_prefix(kUtf8Bom.size());
    }
    FeedText(piece);
    head_ = {};
    return;
  }
  if (utf16_) {
    head_ += piece;
    return;
  }
  FeedText(piece);
}

void ReportModel::Loader::FeedText(std::string_view text) {
  size_t start = 0;
  if (!carry_.empty()) {
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      carry_ += text;
      return;
    }
    carry_ += text.substr(0, lf + 1);
    TakeLine(carry_);
    carry_.clear();
    start = lf + 1;
  }
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      carry_.assign(text.substr(start));
      return;
    }
    TakeLine(text.substr(start, lf + 1 - start));
    start = lf + 1;
  }
}

void ReportModel::Loader::TakeLine(std::string_view line) {
  if (!eol_seen_ && line.ends_with('\n')) {
    model_.new_eol_ = line.ends_with("\r\n") ? 2 : 1;
    eol_seen_ = true;
  }
  if (platform::TrimBlanks(line).starts_with('[')) {
    EndSection();
    in_section_ = true;
  }
  section_ += line;
}

void ReportModel::Loader::EndSection() {
  if (in_section_) {
    model_.TakeSection(section_, false);
  } else {
    model_.TakePrelude(std::move(section_));
  }
  section_ = std::string();
}

ReportModel ReportModel::Loader::Finish() {
  if (!started_) {
    started_ = true;
    if (head_.starts_with(kUtf16LeBom)) {
      utf16_ = true;
      model_.encoding_ = Encoding::kUtf16Le;
    } else {
      const bool bom = head_.starts_with(kUtf8Bom);
      if (bom) model_.encoding_ = Encoding::kUtf8Bom;
      FeedText(std::string_view(head_).substr(bom ? kUtf8Bom.size() : 0));
      head_ = {};
    }
  }
  if (utf16_) {
    const std::string text = platform::Utf16LeToUtf8(std::string_view(head_).substr(kUtf16LeBom.size()));
    head_ = {};
    FeedText(text);
  }
  if (!carry_.empty()) TakeLine(std::exchange(carry_, {}));
  EndSection();
  return std::move(model_);
}

ReportModel ReportModel::FromBytes(std::string_view bytes) {
  Loader loader;
  loader.Feed(bytes);
  return loader.Finish();
}

bool LoadReportModel(const std::string& path, ReportModel* out, platform::FileStamp* stamp) {
  std::optional<ReportModel::Loader> loader;
  auto take = [&loader](std::string_view piece, std::uint64_t) {
    if (!loader) loader.emplace();
    loader->Feed(piece);
  };
  if (platform::ReadFilePieces(path, take, stamp) != 0) return false;
  *out = loader ? loader->Finish() : ReportModel();
  return true;
}

}  // namespace torvane::detail
