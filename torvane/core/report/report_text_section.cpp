// The name index and the sections a report keeps as their text.
#include "torvane/core/report/report_model.h"

#include "platform/text.h"
#include "torvane/core/report/report_names.h"

#include <algorithm>
#include <cstring>

namespace torvane::detail {
namespace {

// Sections with at least this many lines find their keys through an index; below it a walk costs less.
constexpr size_t kIndexedLines = 16;

// 64 bits of a name from p on (at most 8 bytes, zeros after them), with ASCII capitals made small.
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

// A name folded but for its ASCII capitals. The section of an address's columns hashes as the address: its look-up
// then reads the slots that the look-up of its address has just brought into the cache, not others far away.
std::uint32_t HashFolded(std::string_view name) {
  if (name.size() > kFieldsSuffix.size() &&
      platform::EqualsNoCase(name.substr(name.size() - kFieldsSuffix.size()), kFieldsSuffix)) {
    name.remove_suffix(kFieldsSuffix.size());
  }
  std::uint64_t hash = name.size() * 0x9e3779b97f4a7c15;
  for (size_t i = 0; i < name.size(); i += 8) hash = Mix(hash ^ FoldedWord(name.data() + i, name.size() - i));
  return static_cast<std::uint32_t>(Mix(hash));
}

}  // namespace

namespace {

bool HasFieldsSuffix(std::string_view name) {
  return name.size() > kFieldsSuffix.size() &&
         platform::EqualsNoCase(name.substr(name.size() - kFieldsSuffix.size()), kFieldsSuffix);
}

bool IsAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return !(c & 0x80); });
}

}  // namespace

std::uint32_t NameIndex::Hash(std::string_view name) {
  // An address is hashed several times in a row (its look-ups in the list of addresses and among the sections, then
  // its adds): the last few short names keep their hashes. Plain bytes, so that no destructor runs at thread exit.
  struct Memo {
    char name[56];
    std::uint32_t size = UINT32_MAX;
    std::uint32_t hash = 0;
    bool plain = false;  // ASCII, without the suffix of a section of columns: hashes as that section does
  };
  constexpr size_t kMemos = 4;
  thread_local Memo memos[kMemos];
  thread_local size_t next_memo = 0;
  auto memo_of = [](std::string_view sought) -> const Memo* {
    for (const Memo& memo : memos) {
      if (memo.size == sought.size() && (sought.empty() || std::memcmp(memo.name, sought.data(), sought.size()) == 0)) {
        return &memo;
      }
    }
    return nullptr;
  };
  if (const Memo* memo = memo_of(name)) return memo->hash;
  // The section of an address's columns, hashed right after its address.
  if (HasFieldsSuffix(name)) {
    const Memo* stem = memo_of(name.substr(0, name.size() - kFieldsSuffix.size()));
    if (stem && stem->plain) return stem->hash;
  }
  const std::uint32_t hash = HashUnmemoized(name);
  if (name.size() <= sizeof(Memo::name)) {
    Memo& memo = memos[next_memo];
    next_memo = (next_memo + 1) % kMemos;
    if (!name.empty()) std::memcpy(memo.name, name.data(), name.size());
    memo.size = static_cast<std::uint32_t>(name.size());
    memo.hash = hash;
    memo.plain = !HasFieldsSuffix(name) && IsAscii(name);
  }
  return hash;
}

std::uint32_t NameIndex::HashUnmemoized(std::string_view name) {
  // An ASCII name is its own folded form but for the capitals, which the hash folds itself.
  if (IsAscii(name)) return HashFolded(name);
  // A local, not a thread_local one: a MinGW program frees that before its destructor runs at thread exit.
  std::string folded;
  platform::FoldCase(name, folded);
  return HashFolded(folded);
}

bool NameIndex::Same(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  // A byte below 0x80 is a character of its own, which folds only to itself or its other case: first or last ones
  // that differ so tell most names apart without a walk.
  if (!((a.front() | b.front()) & 0x80) && platform::AsciiLower(a.front()) != platform::AsciiLower(b.front())) {
    return false;
  }
  if (!((a.back() | b.back()) & 0x80) && platform::AsciiLower(a.back()) != platform::AsciiLower(b.back())) {
    return false;
  }
  return platform::EqualsIgnoreCase(a, b);
}

void NameIndex::Insert(std::uint32_t hash, std::uint32_t number) {
  if ((used_ + 1) * 5 > slots_.size() * 4) Resize(std::max<size_t>(32, slots_.size() + slots_.size() / 2));
  size_t i = Home(hash, slots_.size());
  while (slots_[i].number_plus_one != 0) i = i + 1 == slots_.size() ? 0 : i + 1;
  slots_[i] = {hash, number + 1};
  ++used_;
}

void NameIndex::Reserve(size_t names) {
  const size_t size = names * 5 / 4 + 1;
  if (size > slots_.size()) Resize(size);
}

void NameIndex::Resize(size_t size) {
  std::vector<Slot, platform::PagesAllocator<Slot>> grown(size);
  for (const Slot& slot : slots_) {
    if (slot.number_plus_one == 0) continue;
    size_t i = Home(slot.hash, size);
    while (grown[i].number_plus_one != 0) i = i + 1 == size ? 0 : i + 1;
    grown[i] = slot;
  }
  slots_.swap(grown);
}

TextSection::TextSection(std::string_view text, bool has_header) : text_(text), has_header_(has_header) {
  for (size_t start = 0; start < text_.size();) {
    const size_t lf = text_.find('\n', start);
    const size_t after = lf == std::string::npos ? text_.size() : lf + 1;
    lines_.push_back(Line{static_cast<std::uint32_t>(start)});
    start = after;
  }
  for (size_t i = 0; i < lines_.size(); ++i) Describe(i);
  if (lines_.size() >= kIndexedLines) Index();
}

std::string_view TextSection::LineText(size_t i) const {
  return std::string_view(text_).substr(lines_[i].start, LineEnd(i) - lines_[i].start - LineEol(i));
}

size_t TextSection::LineEol(size_t i) const {
  const size_t start = lines_[i].start, end = LineEnd(i);
  if (end == start || text_[end - 1] != '\n') return 0;
  return end - 1 > start && text_[end - 2] == '\r' ? 2 : 1;
}

void TextSection::Describe(size_t i) {
  Line& line = lines_[i];
  line.eq = 0;
  if (i < first_key_line()) return;
  const std::string_view text = LineText(i);
  const std::string_view body = platform::TrimBlanks(text);
  if (body.empty() || body.front() == ';' || body.front() == '[') return;
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || platform::TrimBlanks(text.substr(0, eq)).empty()) return;
  line.eq = static_cast<std::uint32_t>(eq);
}

std::string_view TextSection::Name() const {
  if (!has_header_ || lines_.empty()) return {};
  std::string_view header = platform::TrimBlanks(LineText(0));
  header.remove_prefix(1);  // "["
  return platform::TrimBlanks(header.substr(0, header.find(']')));
}

std::string_view TextSection::Key(size_t line) const {
  return platform::TrimBlanks(LineText(line).substr(0, lines_[line].eq));
}

std::string_view TextSection::Value(size_t line) const {
  return platform::TrimBlanks(LineText(line).substr(lines_[line].eq + 1));
}

void TextSection::Index() {
  indexed_ = true;
  keys_.Clear();
  keys_.Reserve(lines_.size());
  for (size_t i = first_key_line(); i < lines_.size(); ++i) {
    if (lines_[i].eq == 0) continue;
    const std::string_view key = Key(i);
    const std::uint32_t hash = NameIndex::Hash(key);
    auto matches = [&](std::uint32_t number) { return NameIndex::Same(Key(number), key); };
    if (!keys_.Find(hash, matches)) keys_.Insert(hash, static_cast<std::uint32_t>(i));
  }
}

std::optional<size_t> TextSection::FindKey(std::string_view key) const {
  key = platform::TrimBlanks(key);
  if (indexed_) {
    auto matches = [&](std::uint32_t number) { return NameIndex::Same(Key(number), key); };
    return keys_.Find(NameIndex::Hash(key), matches);
  }
  for (size_t i = first_key_line(); i < lines_.size(); ++i) {
    if (lines_[i].eq != 0 && NameIndex::Same(Key(i), key)) return i;
  }
  return std::nullopt;
}

void TextSection::EndLastLine(std::uint8_t eol) {
  if (lines_.empty() || LineEol(lines_.size() - 1) != 0) return;
  // A line that ended in a lone CR ends in CR LF once an LF follows it, as a fresh read of the bytes takes it.
  text_ += EolBytes(eol);
}

void TextSection::Reserve(size_t lines, size_t bytes) {
  text_.reserve(text_.size() + bytes);
  lines_.reserve(lines_.size() + lines);
  if (lines_.size() + lines >= kIndexedLines) {
    if (!indexed_) Index();
    keys_.Reserve(lines_.size() + lines);
  }
}

bool TextSection::Set(std::string_view key, std::optional<std::string_view> value, std::uint8_t eol) {
  // Hashed once for the look-up and the new line's entry.
  const std::string_view trimmed = platform::TrimBlanks(key);
  const std::uint32_t hash = indexed_ ? NameIndex::Hash(trimmed) : 0;
  auto matches = [&](std::uint32_t number) { return NameIndex::Same(Key(number), trimmed); };
  const std::optional<size_t> found = indexed_ ? std::optional<size_t>(keys_.Find(hash, matches)) : FindKey(key);
  if (!found) {
    if (!value) return false;
    // After the section's last line that is not blank.
    size_t at = lines_.size();
    while (at > first_key_line() && platform::TrimBlanks(LineText(at - 1)).empty()) --at;
    if (at == lines_.size()) EndLastLine(eol);
    const size_t start = at < lines_.size() ? lines_[at].start : text_.size();
    const size_t length = key.size() + 1 + value->size() + eol;
    if (start == text_.size()) {
      text_.append(key).append("=").append(*value).append(EolBytes(eol));  // the usual case: no copy of its own
    } else {
      std::string line;
      line.reserve(length);
      line.append(key).append("=").append(*value).append(EolBytes(eol));
      text_.insert(start, line);
    }
    for (size_t k = at; k < lines_.size(); ++k) lines_[k].start += static_cast<std::uint32_t>(length);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{static_cast<std::uint32_t>(start)});
    Describe(at);
    // Only blank lines follow the new line, so no indexed key moved.
    if (indexed_) {
      keys_.Insert(Key(at) == trimmed ? hash : NameIndex::Hash(Key(at)), static_cast<std::uint32_t>(at));
    } else if (lines_.size() >= kIndexedLines) {
      Index();
    }
    return true;
  }
  const size_t i = *found;
  if (!value) {
    const size_t start = lines_[i].start;
    const auto size = static_cast<std::uint32_t>(LineEnd(i) - start);
    text_.erase(start, size);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t k = i; k < lines_.size(); ++k) lines_[k].start -= size;
    // Later lines moved up, and a later line of the same key may now be the first.
    if (indexed_) Index();
    return true;
  }
  const std::string_view line = LineText(i);
  const size_t eq = lines_[i].eq;
  if (line.substr(eq + 1) == *value) return false;
  const std::string_view name = Key(i);
  size_t from = eq + 1, count = line.size() - eq - 1;
  std::string replacement(*value);
  if (name.data() != line.data() || name.size() != eq) {
    // Written as name=value like a new line.
    replacement = std::string(name) + "=" + replacement;
    from = 0;
    count = line.size();
  }
  text_.replace(lines_[i].start + from, count, replacement);
  const auto delta = static_cast<std::uint32_t>(replacement.size() - count);  // wraps around when shrinking
  if (delta != 0) {
    for (size_t k = i + 1; k < lines_.size(); ++k) lines_[k].start += delta;
  }
  Describe(i);
  return true;
}

}  // namespace torvane::detail
