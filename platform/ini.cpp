#include "platform/ini.h"

#include "platform/text.h"
#include "platform/utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Sections with at least this many lines find their keys through a hash index, and files with at least this many
// sections their sections; below it, a walk over the lines costs less than folding the name.
constexpr size_t kIndexedSize = 16;
// Sections from this size on grow by a quarter at a time.
constexpr size_t kLargeSection = 1 << 20;

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string text;
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  text.reserve(size);
  for (std::string_view part : parts) text.append(part);
  return text;
}

// Two plain searches: find_first_of looks each character up in the set.
bool HasLineBreak(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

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

// Room for count more items in a long section's text or line records: a share more than needed, so that adding line
// after line stays linear; a quarter once the section is large, where the share is the memory left unused.
size_t GrownSize(size_t needed) { return needed + (needed < kLargeSection ? needed / 2 : needed / 4); }

template <class Text>
void MakeRoom(Text& text, size_t extra) {
  const size_t needed = text.size() + extra;
  if (needed <= text.capacity()) return;
  Text grown;
  grown.reserve(GrownSize(needed));
  grown += text;
  text.swap(grown);
}

template <class Item, class Allocator>
void MakeRoom(std::vector<Item, Allocator>& items, size_t extra) {
  const size_t needed = items.size() + extra;
  if (needed <= items.capacity()) return;
  items.reserve(GrownSize(needed));
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace


namespace {

// What a line is, read from its text (without its line end).
struct LineShape {
  bool section = false;
  bool key = false;
  size_t eq = std::string_view::npos;  // a key line's "="
};

LineShape ShapeOf(std::string_view line) {
  LineShape shape;
  const std::string_view body = TrimBlanks(line);
  if (body.empty() || body.front() == ';') return shape;
  if (body.front() == '[') {
    shape.section = true;
    return shape;
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)).empty()) return shape;
  shape.key = true;
  shape.eq = eq;
  return shape;
}

// One line of a text: where it starts, where its text ends (before its line end) and where the next one starts.
struct LineSpan {
  size_t start = 0;
  size_t end = 0;
  size_t after = 0;
  std::uint8_t eol = 0;
};

// The line that starts at start and ends with the line feed at lf, or with the text when lf is npos.
LineSpan SpanTo(std::string_view text, size_t start, size_t lf) {
  if (lf == std::string_view::npos) return {start, text.size(), text.size(), 0};
  const bool cr = lf > start && text[lf - 1] == '\r';
  return {start, lf - (cr ? 1 : 0), lf + 1, static_cast<std::uint8_t>(cr ? 2 : 1)};
}

// The line that starts at start, which lies inside the text.
LineSpan SpanAt(std::string_view text, size_t start) { return SpanTo(text, start, text.find('\n', start)); }

size_t CountLines(std::string_view text) {
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  return text.empty() || text.back() == '\n' ? lines : lines + 1;
}

// The header's name: its text up to "]", or to its line end when it has none.
std::string_view NameOf(std::string_view text) {
  size_t open = 0;
  while (open < text.size() && IsBlank(text[open])) ++open;
  size_t end = open + 1;
  while (end < text.size() && text[end] != ']' && text[end] != '\n') ++end;
  if (open + 1 > text.size()) return {};
  std::string_view name = text.substr(open + 1, std::min(end, text.size()) - open - 1);
  if (end < text.size() && text[end] == '\n' && name.ends_with('\r')) name.remove_suffix(1);
  return TrimBlanks(name);
}

// Chunks start small, so that a small file takes little, and grow to this size.
constexpr size_t kMinChunk = 4096;
constexpr size_t kMaxChunk = 2 << 20;
// Chunks this large come straight from the system (in huge pages at the largest size), and go straight back to it.
constexpr size_t kPagesChunk = 256 * 1024;
constexpr size_t kAlign = 1;
// Tables this large lie in pages of their own (huge pages where the system allows).
constexpr size_t kHugeBytes = 2 << 20;
// The arena is compacted once garbage reaches this much and a thirty-second of its chunks.
constexpr size_t kMinGarbage = 4 << 20;
constexpr size_t kGarbageShare = 32;

}  // namespace

IniFile::Line IniFile::Describe(std::string_view line, size_t start, std::uint8_t eol) {
  const LineShape shape = ShapeOf(line);
  Line described{static_cast<std::uint32_t>(start), eol, Kind::kOther};
  if (shape.section) described.kind = Kind::kSection;
  if (shape.key) {
    described.kind = Kind::kKey;
    described.eq = static_cast<std::uint16_t>(std::min<size_t>(shape.eq, Line::kFarEq));
  }
  return described;
}

namespace {

// A slot of a table of size slots for the hash, from the hash's high bits; the table's size need not be a power of two.
size_t HomeSlot(std::uint32_t hash, std::uint32_t size) {
  return static_cast<size_t>((static_cast<std::uint64_t>(hash) * size) >> 32);
}

}  // namespace

template <class Matches>
std::optional<std::uint32_t> IniFile::NameTable::Find(std::uint32_t hash, const Matches& matches) const {
  if (size_ == 0) return std::nullopt;
  const Slot* table = slots();
  for (size_t i = HomeSlot(hash, size_);; i = i + 1 == size_ ? 0 : i + 1) {
    const Slot& slot = table[i];
    if (slot.number_plus_one == 0) return std::nullopt;
    if (slot.hash == hash && matches(slot.number_plus_one - 1)) return slot.number_plus_one - 1;
  }
}

void IniFile::NameTable::Insert(std::uint32_t hash, std::uint32_t number) {
  // At most four fifths used, growing by half: a table takes 10 to 14 bytes per name.
  if ((static_cast<std::uint64_t>(used_) + 1) * 5 > static_cast<std::uint64_t>(size_) * 4) Grow();
  Slot* table = slots();
  size_t i = HomeSlot(hash, size_);
  while (table[i].number_plus_one != 0) i = i + 1 == size_ ? 0 : i + 1;
  table[i] = {hash, number + 1};
  ++used_;
}

void IniFile::NameTable::Reserve(std::uint32_t names) {
  const std::uint64_t size = std::uint64_t{names} * 5 / 4 + 1;
  if (size > size_ && size <= UINT32_MAX) Resize(static_cast<std::uint32_t>(size));
}

void IniFile::NameTable::Resize(std::uint32_t size) {
  NameTable grown;
  grown.size_ = size;
  const size_t bytes = size_t{grown.size_} * sizeof(Slot);
  if (bytes >= kHugeBytes) grown.pages_ = MemoryPages((bytes + kHugeBytes - 1) / kHugeBytes * kHugeBytes);
  if (!grown.pages_.data()) grown.heap_ = std::make_unique<Slot[]>(grown.size_);
  Slot* to = grown.slots();
  const Slot* from = slots();
  for (std::uint32_t k = 0; k < size_; ++k) {
    if (from[k].number_plus_one == 0) continue;
    size_t i = HomeSlot(from[k].hash, grown.size_);
    while (to[i].number_plus_one != 0) i = i + 1 == grown.size_ ? 0 : i + 1;
    to[i] = from[k];
  }
  grown.used_ = used_;
  *this = std::move(grown);
}

IniFile::NameTable::NameTable(const NameTable& other) : size_(other.size_), used_(other.used_) {
  if (size_ == 0) return;
  heap_ = std::make_unique_for_overwrite<Slot[]>(size_);
  std::memcpy(heap_.get(), other.slots(), size_t{size_} * sizeof(Slot));
}

IniFile::NameTable& IniFile::NameTable::operator=(const NameTable& other) {
  if (this != &other) *this = NameTable(other);
  return *this;
}

void IniFile::NameTable::Clear() { *this = NameTable(); }

std::string_view IniFile::LongText::Key(size_t i) const {
  const std::string_view line = LineText(i);
  return lines[i].eq == Line::kFarEq ? KeyName(line) : TrimBlanks(line.substr(0, lines[i].eq));
}

void IniFile::LongText::ReplaceLine(size_t i, size_t from, size_t count, std::string_view replacement) {
  if (replacement.size() > count) MakeRoom(text, replacement.size() - count);
  text.replace(lines[i].start + from, count, replacement);
  const auto delta = static_cast<std::uint32_t>(replacement.size() - count);  // wraps around when shrinking
  if (delta != 0) {
    for (size_t k = i + 1; k < lines.size(); ++k) lines[k].start += delta;
  }
  if (from <= lines[i].eq) lines[i] = Describe(LineText(i), lines[i].start, lines[i].eol);
}

void IniFile::LongText::InsertLine(size_t at, std::string_view line, std::uint8_t eol) {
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

void IniFile::LongText::EraseLine(size_t i) {
  const size_t start = lines[i].start;
  const auto size = static_cast<std::uint32_t>(LineEnd(i) - start);
  text.erase(start, size);
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  for (size_t k = i; k < lines.size(); ++k) lines[k].start -= size;
}

void IniFile::LongText::EndLastLine(std::uint8_t eol) {
  if (lines.empty() || lines.back().eol != 0) return;
  Line& last = lines.back();
  const bool lone_cr = text.size() > last.start && text.back() == '\r';
  MakeRoom(text, eol);
  text += EolBytes(eol);
  // A line that ended in a lone CR ends in CR LF once an LF follows it, as a fresh read of the bytes takes it.
  last.eol = eol == 1 && lone_cr ? 2 : eol;
}

void IniFile::LongText::Reindex() {
  if (lines.size() < kIndexedSize && !indexed) return;
  indexed = true;
  keys.Clear();
  for (std::uint32_t i = 1; i < lines.size(); ++i) {
    if (lines[i].kind != Kind::kKey) continue;
    std::string_view key = Key(i);
    const std::uint32_t hash = NameHash(key);
    auto matches = [&](std::uint32_t number) { return SameName(Key(number), key); };
    if (!keys.Find(hash, matches)) keys.Insert(hash, i);
  }
}

size_t IniFile::Arena::Reserved(size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

void IniFile::Arena::Make(Chunk& chunk, std::uint32_t capacity) {
  chunk.heap.reset();
  chunk.pages = MemoryPages();
  if (capacity >= kPagesChunk) {
    chunk.pages = MemoryPages(capacity);
    chunk.data = chunk.pages.data();
  }
  if (!chunk.data) {
    chunk.heap = std::make_unique_for_overwrite<char[]>(capacity);
    chunk.data = chunk.heap.get();
  }
  chunk.capacity = capacity;
  chunk.used = 0;
  chunk.garbage = 0;
}

IniFile::Arena::Arena(const Arena& other)
    : free_slots_(other.free_slots_), current_(other.current_), used_(other.used_), garbage_(other.garbage_) {
  chunks_.resize(other.chunks_.size());
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const Chunk& from = other.chunks_[i];
    if (!from.data) continue;
    Make(chunks_[i], from.capacity);
    std::memcpy(chunks_[i].data, from.data, from.used);
    chunks_[i].used = from.used;
    chunks_[i].garbage = from.garbage;
  }
}

IniFile::Arena& IniFile::Arena::operator=(const Arena& other) {
  if (this != &other) *this = Arena(other);
  return *this;
}

void IniFile::Arena::Seal() {
  if (current_ == UINT32_MAX) return;
  // The rest of the chunk is garbage from now on.
  Chunk& full = chunks_[current_];
  garbage_ += full.capacity - full.used;
  full.garbage += full.capacity - full.used;
  used_ += full.capacity - full.used;
  full.used = full.capacity;
  current_ = UINT32_MAX;
}

bool IniFile::Arena::Extend(Place place, size_t old_size, size_t new_size) {
  if (place.chunk != current_) return false;
  Chunk& chunk = chunks_[current_];
  const size_t old_room = Reserved(old_size), new_room = Reserved(new_size);
  if (place.offset + old_room != chunk.used || chunk.capacity - place.offset < new_room) return false;
  chunk.used = static_cast<std::uint32_t>(place.offset + new_room);
  used_ += new_room - old_room;
  return true;
}

IniFile::Arena::Place IniFile::Arena::Allocate(size_t size) {
  const auto reserved = static_cast<std::uint32_t>(Reserved(size));
  if (current_ == UINT32_MAX || chunks_[current_].capacity - chunks_[current_].used < reserved) {
    Seal();
    const size_t capacity = std::clamp<size_t>(std::bit_ceil(used_ / 2 + 1), kMinChunk, kMaxChunk);
    if (free_slots_.empty()) {
      current_ = static_cast<std::uint32_t>(chunks_.size());
      chunks_.emplace_back();
    } else {
      current_ = free_slots_.back();
      free_slots_.pop_back();
    }
    Make(chunks_[current_], static_cast<std::uint32_t>(std::max<size_t>(capacity, reserved)));
  }
  Chunk& chunk = chunks_[current_];
  const Place place{current_, chunk.used};
  chunk.used += reserved;
  used_ += reserved;
  return place;
}

void IniFile::Arena::Release(Place place, size_t size) {
  const auto reserved = static_cast<std::uint32_t>(Reserved(size));
  chunks_[place.chunk].garbage += reserved;
  garbage_ += reserved;
}

bool IniFile::Arena::WantsCompaction() const { return garbage_ >= kMinGarbage && garbage_ * kGarbageShare >= used_; }

std::vector<bool> IniFile::Arena::PickForCompaction() const {
  std::vector<std::uint32_t> order;
  for (std::uint32_t i = 0; i < chunks_.size(); ++i) {
    if (i != current_ && chunks_[i].data && chunks_[i].garbage > 0) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    // By the share of garbage: the cheapest chunks to empty first.
    return static_cast<std::uint64_t>(chunks_[a].garbage) * chunks_[b].used >
           static_cast<std::uint64_t>(chunks_[b].garbage) * chunks_[a].used;
  });
  std::vector<bool> picked(chunks_.size());
  size_t covered = 0;
  for (std::uint32_t i : order) {
    if (covered * 2 >= garbage_) break;
    picked[i] = true;
    covered += chunks_[i].garbage;
  }
  return picked;
}

void IniFile::Arena::FreeChunk(std::uint32_t number) {
  Chunk& chunk = chunks_[number];
  used_ -= chunk.used;
  garbage_ -= chunk.garbage;
  chunk.heap.reset();
  chunk.pages = MemoryPages();
  chunk = Chunk();
  free_slots_.push_back(number);
}

std::string_view IniFile::Text(const Block& block) const {
  if (block.is_long()) return long_texts_[block.chunk].text;
  if (block.size == 0) return {};
  return {arena_.At(Arena::PlaceOf(block)), block.size};
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  Loader loader(bytes.size());
  loader.Feed(bytes);
  return loader.Finish();
}

void IniFile::Loader::Feed(std::string_view piece) {
  if (utf16_) {
    utf16_bytes_ += piece;
  } else if (started_) {
    FeedText(piece);
  } else {
    head_ += piece;
    if (head_.size() < std::max(kUtf8Bom.size(), kUtf16LeBom.size())) return;
    started_ = true;
    Start(std::exchange(head_, {}));
  }
}

void IniFile::Loader::Start(std::string_view head) {
  if (head.starts_with(kUtf16LeBom)) {
    ini_.encoding_ = Encoding::kUtf16Le;
    utf16_ = true;
    utf16_bytes_ = head.substr(kUtf16LeBom.size());
    return;
  }
  if (head.starts_with(kUtf8Bom)) {
    ini_.encoding_ = Encoding::kUtf8Bom;
    head.remove_prefix(kUtf8Bom.size());
  }
  FeedText(head);
}

void IniFile::Loader::FeedText(std::string_view text) {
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

void IniFile::Loader::TakeLine(std::string_view line) {
  const LineSpan span = SpanTo(line, 0, line.ends_with('\n') ? line.size() - 1 : std::string_view::npos);
  const std::uint8_t eol = span.eol;
  if (eol != 0 && !eol_seen_) {
    ini_.new_eol_ = eol;
    eol_seen_ = true;
  }
  taken_ += line.size();
  Line described = Describe(line.substr(0, span.end), 0, eol);
  if (described.kind == Kind::kSection) {
    EndBlock();
    block_ = &ini_.blocks_.emplace_back();
  }
  if (long_) {
    described.start = static_cast<std::uint32_t>(long_->text.size());
    long_->lines.push_back(described);
    long_->text += line;
    return;
  }
  block_bytes_ += line;
  ++block_lines_;
  if (block_lines_ >= kIndexedSize || block_bytes_.size() > kMaxShortBytes) GrowLong();
}

void IniFile::Loader::GrowLong() {
  ini_.MakeLong(*block_, block_bytes_);
  long_ = &ini_.long_texts_[block_->chunk];
  // Room for the rest of the file at most, taken once: growing step by step would copy a large section each time,
  // holding it twice meanwhile. Room never touched takes no memory.
  const std::uint64_t rest = size_ > taken_ ? size_ - taken_ : 0;
  const std::uint64_t line_bytes = std::max<std::uint64_t>(1, block_bytes_.size() / block_lines_);
  long_->text.reserve(block_bytes_.size() + rest);
  long_->lines.reserve(block_lines_ + rest / line_bytes + rest / line_bytes / 4);
  block_bytes_.clear();
  block_lines_ = 0;
}

void IniFile::Loader::EndBlock() {
  if (long_) {
    // The room a section did not fill goes back, unless it is little.
    constexpr size_t kSpareKept = size_t{4} << 20;
    if (long_->text.capacity() - long_->text.size() > kSpareKept) long_->text.shrink_to_fit();
    if ((long_->lines.capacity() - long_->lines.size()) * sizeof(Line) > kSpareKept) long_->lines.shrink_to_fit();
    long_->Reindex();
    long_ = nullptr;
  } else if (!block_bytes_.empty()) {
    const Arena::Place place = ini_.arena_.Allocate(block_bytes_.size());
    std::memcpy(ini_.arena_.At(place), block_bytes_.data(), block_bytes_.size());
    *block_ = {place.chunk, place.offset, block_bytes_.size()};
  }
  block_bytes_.clear();
  block_lines_ = 0;
}

IniFile IniFile::Loader::Finish() {
  if (!started_) {
    started_ = true;
    Start(std::exchange(head_, {}));
  }
  if (utf16_) {
    utf16_ = false;
    const std::string text = Utf16LeToUtf8(std::exchange(utf16_bytes_, {}));
    size_ = text.size();
    FeedText(text);
  }
  if (!carry_.empty()) TakeLine(std::exchange(carry_, {}));
  EndBlock();
  if (ini_.blocks_.size() >= kIndexedSize) ini_.IndexSections();
  return std::move(ini_);
}

void IniFile::ToBytesInto(std::string& out) const {
  const bool utf16 = encoding_ == Encoding::kUtf16Le;
  std::string utf8;
  std::string& text = utf16 ? utf8 : out;
  size_t size = (encoding_ == Encoding::kUtf8Bom ? kUtf8Bom.size() : 0) + Text(prelude_).size();
  for (const Block& block : blocks_) size += Text(block).size();
  text.clear();
  text.reserve(size);
  if (encoding_ == Encoding::kUtf8Bom) text += kUtf8Bom;
  text += Text(prelude_);
  for (const Block& block : blocks_) text += Text(block);
  if (utf16) out = Concat({kUtf16LeBom, Utf8ToUtf16Le(utf8)});
}

std::string IniFile::ToBytes() const {
  std::string out;
  ToBytesInto(out);
  return out;
}

bool IniFile::AppendBytes(std::string& out, size_t& next, size_t budget) const {
  return AppendPiece(out, nullptr, next, budget);
}

bool IniFile::AppendBytes(std::string& out, std::string_view& view, size_t& next, size_t budget) const {
  view = {};
  return AppendPiece(out, &view, next, budget);
}

// With view, long sections are handed out in place rather than copied into out.
bool IniFile::AppendPiece(std::string& out, std::string_view* view, size_t& next, size_t budget) const {
  // next: 0 before the start of the file, then 1 + the number of the section that comes next.
  if (encoding_ == Encoding::kUtf16Le) {
    if (next == 0) out += ToBytes();
    next = blocks_.size() + 1;
    return true;
  }
  const size_t start = out.size();
  if (next == 0) {
    if (encoding_ == Encoding::kUtf8Bom) out += kUtf8Bom;
    out += Text(prelude_);
    next = 1;
  }
  // Whole sections, at least one a call. Only the file's last line can lack its line end, and a piece that ends there
  // ends the file: a section added later is not in these bytes, so the line end it gives that line is not missed.
  while (next <= blocks_.size() && (out.size() == start || out.size() - start < budget)) {
    const Block& block = blocks_[next - 1];
    if (view && block.is_long()) {
      if (out.size() == start) {
        *view = Text(block);
        ++next;
      }
      break;
    }
    out += Text(block);
    ++next;
  }
  return next > blocks_.size();
}

const IniFile::Block* IniFile::FindBlock(std::string_view section) const {
  section = TrimBlanks(section);
  auto matches = [&](std::uint32_t number) { return SameName(NameOf(Text(blocks_[number])), section); };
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

void IniFile::ReserveSections(size_t more) {
  const size_t sections = blocks_.size() + more;
  if (sections < kIndexedSize || sections > UINT32_MAX) return;
  if (!sections_indexed_) IndexSections();
  section_index_.Reserve(static_cast<std::uint32_t>(sections));
}

void IniFile::ReserveKeys(std::string_view section, size_t keys, size_t bytes) {
  Block* block = FindBlock(section);
  if (!block || keys == 0) return;
  if (!block->is_long()) MakeLong(*block, Text(*block));
  LongText& long_text = long_texts_[block->chunk];
  const size_t lines = long_text.lines.size() + keys;
  if (lines > UINT32_MAX) return;
  long_text.text.reserve(long_text.text.size() + bytes);
  long_text.lines.reserve(lines);
  if (lines < kIndexedSize) return;
  if (!long_text.indexed) {
    long_text.indexed = true;
    long_text.Reindex();
  }
  long_text.keys.Reserve(static_cast<std::uint32_t>(lines));
}

void IniFile::IndexSections() {
  sections_indexed_ = true;
  for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
    std::string_view name = NameOf(Text(blocks_[i]));
    const std::uint32_t hash = NameHash(name);
    auto matches = [&](std::uint32_t number) { return SameName(NameOf(Text(blocks_[number])), name); };
    if (!section_index_.Find(hash, matches)) section_index_.Insert(hash, i);
  }
}

template <class Visit>
void IniFile::ForEachKeyLine(const Block& block, const Visit& visit) const {
  if (block.is_long()) {
    const LongText& long_text = long_texts_[block.chunk];
    for (size_t i = 1; i < long_text.lines.size(); ++i) {
      if (long_text.lines[i].kind != Kind::kKey) continue;
      const size_t start = long_text.lines[i].start;
      const size_t end = start + long_text.LineText(i).size();
      if (!visit(KeyLine{i, start, end, long_text.LineEnd(i)}, long_text.Key(i))) return;
    }
    return;
  }
  const std::string_view text = Text(block);
  if (text.empty()) return;
  // The first line is the header (or, in the prelude, a line that is never found).
  for (size_t start = SpanAt(text, 0).after; start < text.size();) {
    const LineSpan span = SpanAt(text, start);
    const std::string_view line = text.substr(start, span.end - start);
    const LineShape shape = ShapeOf(line);
    if (shape.key && !visit(KeyLine{0, start, span.end, span.after}, TrimBlanks(line.substr(0, shape.eq)))) return;
    start = span.after;
  }
}

std::optional<IniFile::KeyLine> IniFile::FindKey(const Block& block, std::string_view key) const {
  key = TrimBlanks(key);
  if (block.is_long()) {
    const LongText& long_text = long_texts_[block.chunk];
    if (long_text.indexed) {
      auto matches = [&](std::uint32_t i) {
        return long_text.lines[i].kind == Kind::kKey && SameName(long_text.Key(i), key);
      };
      std::optional<std::uint32_t> found = long_text.keys.Find(NameHash(key), matches);
      if (!found) return std::nullopt;
      const size_t start = long_text.lines[*found].start;
      return KeyLine{*found, start, start + long_text.LineText(*found).size(), long_text.LineEnd(*found)};
    }
  }
  std::optional<KeyLine> found;
  ForEachKeyLine(block, [&](const KeyLine& line, std::string_view name) {
    if (!SameName(name, key)) return true;
    found = line;
    return false;
  });
  return found;
}

std::optional<std::string_view> IniFile::Get(std::string_view section, std::string_view key) const {
  const Block* block = FindBlock(section);
  if (!block) return std::nullopt;
  std::optional<KeyLine> found = FindKey(*block, key);
  if (!found) return std::nullopt;
  return Unquoted(KeyValue(Text(*block).substr(found->start, found->end - found->start)));
}

bool IniFile::HasSection(std::string_view section) const { return FindBlock(section) != nullptr; }

std::vector<IniEntry> IniFile::Section(std::string_view section) const {
  std::vector<IniEntry> entries;
  const Block* block = FindBlock(section);
  if (!block) return entries;
  const std::string_view text = Text(*block);
  ForEachKeyLine(*block, [&](const KeyLine& line, std::string_view name) {
    entries.push_back({std::string(name), std::string(KeyValue(text.substr(line.start, line.end - line.start)))});
    return true;
  });
  return entries;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  VisitSectionKeys(section, [&](std::string_view key) { keys.emplace_back(key); });
  return keys;
}

void IniFile::VisitSectionKeys(std::string_view section, const std::function<void(std::string_view)>& visit) const {
  const Block* block = FindBlock(section);
  if (!block) return;
  ForEachKeyLine(*block, [&](const KeyLine&, std::string_view name) {
    visit(name);
    return true;
  });
}

void IniFile::VisitValues(std::string_view section,
                          const std::function<void(std::string_view key, std::string_view value)>& visit) const {
  const Block* block = FindBlock(section);
  if (!block) return;
  const std::string_view text = Text(*block);
  ForEachKeyLine(*block, [&](const KeyLine& line, std::string_view name) {
    visit(name, Unquoted(KeyValue(text.substr(line.start, line.end - line.start))));
    return true;
  });
}

void IniFile::MakeLong(Block& block, std::string_view text) {
  LongText long_text;
  long_text.text.reserve(text.size());
  long_text.text.assign(text);
  long_text.lines.reserve(CountLines(text));
  for (size_t start = 0; start < text.size();) {
    const LineSpan span = SpanAt(text, start);
    long_text.lines.push_back(Describe(text.substr(start, span.end - start), start, span.eol));
    start = span.after;
  }
  long_text.Reindex();
  if (!block.is_long() && block.size > 0) arena_.Release(Arena::PlaceOf(block), block.size);
  block = {long_texts_.size(), 0, Block::kLongSize};
  long_texts_.push_back(std::move(long_text));
}

void IniFile::StoreShort(Block& block, std::string_view text) {
  if (text.size() > kMaxShortBytes || CountLines(text) >= kIndexedSize) {
    MakeLong(block, text);
    return;
  }
  const Arena::Place old = Arena::PlaceOf(block);
  const size_t old_room = block.size > 0 ? Arena::Reserved(block.size) : 0;
  if (!text.empty() && Arena::Reserved(text.size()) <= old_room) {
    std::memcpy(arena_.At(old), text.data(), text.size());
    // What the section no longer needs of its room.
    if (old_room > Arena::Reserved(text.size())) {
      arena_.Release({old.chunk, static_cast<std::uint32_t>(old.offset + Arena::Reserved(text.size()))},
                     old_room - Arena::Reserved(text.size()));
    }
    block.size = text.size();
  } else if (old_room > 0 && arena_.Extend(old, block.size, text.size())) {
    std::memcpy(arena_.At(old), text.data(), text.size());
    block.size = text.size();
  } else {
    Arena::Place place{};
    if (!text.empty()) {
      place = arena_.Allocate(text.size());
      std::memcpy(arena_.At(place), text.data(), text.size());
    }
    if (old_room > 0) arena_.Release(old, block.size);
    block = {place.chunk, place.offset, text.size()};
  }
  if (arena_.WantsCompaction()) Compact();
}

void IniFile::Splice(Block& block, size_t from, size_t count, std::string_view replacement) {
  if (replacement.size() == count) {
    if (count > 0) std::memcpy(arena_.At(Arena::PlaceOf(block)) + from, replacement.data(), count);
    return;
  }
  thread_local std::string spliced;
  const std::string_view text = Text(block);
  spliced.assign(text.substr(0, from));
  spliced += replacement;
  spliced += text.substr(from + count);
  StoreShort(block, spliced);
}

void IniFile::Compact() {
  arena_.Seal();
  const std::vector<bool> picked = arena_.PickForCompaction();
  auto move = [&](Block& block) {
    if (block.is_long() || block.size == 0 || !picked[block.chunk]) return;
    const Arena::Place place = arena_.Allocate(block.size);
    std::memcpy(arena_.At(place), arena_.At(Arena::PlaceOf(block)), block.size);
    block.chunk = place.chunk;
    block.offset = place.offset;
  };
  move(prelude_);
  for (Block& block : blocks_) move(block);
  for (std::uint32_t i = 0; i < picked.size(); ++i) {
    if (picked[i]) arena_.FreeChunk(i);
  }
}

void IniFile::EndLastLine(Block& block) {
  if (block.is_long()) {
    long_texts_[block.chunk].EndLastLine(new_eol_);
    return;
  }
  const std::string_view text = Text(block);
  if (!text.empty() && text.back() != '\n') Splice(block, text.size(), 0, EolBytes(new_eol_));
}

void IniFile::AddSection(std::string_view name, std::string_view text) {
  EndLastLine(blocks_.empty() ? prelude_ : blocks_.back());
  Block& block = blocks_.emplace_back();
  StoreShort(block, text);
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
  if (block.is_long()) {
    LongText& long_text = long_texts_[block.chunk];
    // After the section's last line that is not blank.
    size_t at = long_text.lines.size();
    while (at > 1 && TrimBlanks(long_text.LineText(at - 1)).empty()) --at;
    if (at == long_text.lines.size()) long_text.EndLastLine(new_eol_);
    long_text.InsertLine(at, line, new_eol_);
    // Only blank lines follow the new line, so no indexed key moved; the key is new to the section.
    if (long_text.indexed) {
      long_text.keys.Insert(NameHash(long_text.Key(at)), static_cast<std::uint32_t>(at));
    } else {
      long_text.Reindex();
    }
  } else {
    const std::string_view text = Text(block);
    // After the header and the section's last line that is not blank.
    size_t at = SpanAt(text, 0).after;
    for (size_t start = at; start < text.size();) {
      const LineSpan span = SpanAt(text, start);
      if (!TrimBlanks(text.substr(start, span.end - start)).empty()) at = span.after;
      start = span.after;
    }
    const std::string_view eol = EolBytes(new_eol_);
    const bool end_last = at == text.size() && text.back() != '\n';
    Splice(block, at, 0, Concat({end_last ? eol : std::string_view(), line, eol}));
  }
  ++generation_;
}

void IniFile::EraseKey(Block& block, const KeyLine& found) {
  if (!block.is_long()) {
    Splice(block, found.start, found.after - found.start, {});
    return;
  }
  LongText& long_text = long_texts_[block.chunk];
  long_text.EraseLine(found.number);
  // Later lines moved up, and a later line of the same key may now be the first.
  if (long_text.indexed) long_text.Reindex();
}

void IniFile::ReplaceInLine(Block& block, const KeyLine& found, size_t from, size_t count,
                            std::string_view replacement) {
  if (block.is_long()) {
    long_texts_[block.chunk].ReplaceLine(found.number, from, count, replacement);
  } else {
    Splice(block, found.start + from, count, replacement);
  }
}

bool IsStorableKey(std::string_view key) {
  key = TrimBlanks(key);
  return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
         key.front() != ';';
}

namespace {

bool IsStorableSection(std::string_view section) {
  return !section.empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

// The value as a line holds it: line breaks become blanks.
std::string_view Unbroken(std::string_view value, std::string& room) {
  if (!HasLineBreak(value)) return value;
  room = value;
  std::replace_if(room.begin(), room.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return room;
}

}  // namespace

bool IniFile::AppendSection(std::string_view section,
                            const std::vector<std::pair<std::string_view, std::string_view>>& keys) {
  section = TrimBlanks(section);
  if (!IsStorableSection(section) || FindBlock(section)) return false;
  thread_local std::string text;
  const std::string_view eol = EolBytes(new_eol_);
  text.clear();
  text.append("[").append(section).append("]").append(eol);
  thread_local std::vector<std::pair<std::string_view, size_t>> written;  // each key and where its line starts
  written.clear();
  std::string room;
  for (const auto& [name, value] : keys) {
    const std::string_view key = TrimBlanks(name);
    if (!IsStorableKey(key)) continue;
    const std::string_view line_value = Unbroken(value, room);
    auto same = std::find_if(written.begin(), written.end(), [&](const auto& w) { return SameName(w.first, key); });
    if (same == written.end()) {
      written.emplace_back(key, text.size());
      text.append(key).append("=").append(line_value).append(eol);
      continue;
    }
    // A key given again replaces the value of its first line, as Set would.
    const size_t value_at = same->second + same->first.size() + 1;
    const size_t value_end = text.find('\n', value_at) + 1 - eol.size();
    const std::ptrdiff_t delta =
        static_cast<std::ptrdiff_t>(line_value.size()) - static_cast<std::ptrdiff_t>(value_end - value_at);
    text.replace(value_at, value_end - value_at, line_value);
    for (auto& w : written) {
      if (w.second > same->second) w.second = static_cast<size_t>(static_cast<std::ptrdiff_t>(w.second) + delta);
    }
  }
  if (!written.empty()) AddSection(section, text);  // as Set: a section without keys is not added
  return true;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (!IsStorableSection(section)) return false;
  if (!IsStorableKey(key)) return false;
  std::string_view new_value;
  std::string unbroken;
  if (value) new_value = Unbroken(*value, unbroken);

  Block* block = FindBlock(section);
  if (!block) {
    const std::string_view eol = EolBytes(new_eol_);
    if (value) AddSection(section, Concat({"[", section, "]", eol, key, "=", new_value, eol}));
    return true;
  }
  const std::optional<KeyLine> found = FindKey(*block, key);
  if (!found) {
    if (value) InsertKey(*block, Concat({key, "=", new_value}));
    return true;
  }
  if (!value) {
    EraseKey(*block, *found);
  } else {
    const std::string_view line = Text(*block).substr(found->start, found->end - found->start);
    const std::string_view name = KeyName(line);
    const size_t eq = line.find('=', name.data() + name.size() - line.data());
    if (line.substr(eq + 1) == new_value) return true;
    if (name.data() == line.data() && name.size() == eq) {
      ReplaceInLine(*block, *found, eq + 1, line.size() - eq - 1, new_value);
    } else {
      // Written as name=value like a new line.
      ReplaceInLine(*block, *found, 0, line.size(), Concat({name, "=", new_value}));
    }
  }
  ++generation_;
  return true;
}

void IniFile::ClearSection(std::string_view section) {
  Block* block = FindBlock(section);
  if (!block) return;
  if (!block->is_long()) {
    std::string kept;
    const std::string_view text = Text(*block);
    bool removed = false;
    for (size_t start = 0; start < text.size();) {
      const LineSpan span = SpanAt(text, start);
      if (start > 0 && ShapeOf(text.substr(start, span.end - start)).key) {
        removed = true;
      } else {
        kept.append(text.substr(start, span.after - start));
      }
      start = span.after;
    }
    if (!removed) return;
    StoreShort(*block, kept);
    ++generation_;
    return;
  }
  LongText& long_text = long_texts_[block->chunk];
  auto is_key = [](const Line& line) { return line.kind == Kind::kKey; };
  if (std::none_of(long_text.lines.begin(), long_text.lines.end(), is_key)) return;
  LongText kept;
  for (size_t i = 0; i < long_text.lines.size(); ++i) {
    if (is_key(long_text.lines[i])) continue;
    kept.lines.push_back(long_text.lines[i]);
    kept.lines.back().start = static_cast<std::uint32_t>(kept.text.size());
    kept.text.append(long_text.text, long_text.lines[i].start, long_text.LineEnd(i) - long_text.lines[i].start);
  }
  kept.text.shrink_to_fit();
  kept.lines.shrink_to_fit();
  kept.Reindex();
  long_text = std::move(kept);
  ++generation_;
}

}  // namespace platform
