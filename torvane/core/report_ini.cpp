/*
 * Splits INI text into lines that keep their own text and ending, so that whatever is not edited
 * is written back as it was read. FromBytes passes each line through ParseLine to AddParsedLine,
 * which files it under the latest section header, or in prelude_ before the first one. Look-ups go
 * from the folded section name to a block and from there to a line; Set and ClearSection edit
 * those lines and raise generation_ when something changed. Rendered bytes and key indexes are
 * caches that const methods fill, so even readers on several threads need a lock around the
 * object.
 */
#include "torvane/core/report_ini.h"

#include "platform/text_case.h"
#include "platform/utf16.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <utility>

namespace torvane::detail {
namespace {

constexpr bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Sections whose keys are found through a hash index rather than by walking the lines.
constexpr size_t kIndexedSectionSize = 16;

// The result points into text even when it is empty, which ParseLine relies on to compute offsets.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// part must be a view into whole; the difference of the two pointers means nothing otherwise.
std::uint32_t Offset(std::string_view whole, std::string_view part) {
  return static_cast<std::uint32_t>(part.data() - whole.data());
}

std::string Concat(std::string_view a, std::string_view b, std::string_view c) {
  std::string text;
  text.reserve(a.size() + b.size() + c.size());
  text.append(a).append(b).append(c);
  return text;
}

// Made once and kept for the life of the process, so folding does not depend on the locale the
// program has set. Null when the locale cannot be had; FoldName then keeps the case of non-ASCII
// characters.
locale_t FoldLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// One code point of the text at i (advancing i); a malformed byte stands for itself as U+DC00 + byte, as the
// comparison of names does.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
  // The last continuation byte would lie past the end: a sequence cut short counts as malformed.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return 0xDC00 + c;
  }
  // Keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F, leaving 3;
  // the loop then gives 3 * 64 + 0x29 = 0xE9.
  char32_t value = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
    if ((t & 0xC0) != 0x80) {
      // Only the lead byte is used up, so the bytes after it are decoded afresh.
      ++i;
      return 0xDC00 + c;
    }
    value = (value << 6) | (t & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return value;
}

// The folded form of a name being looked up, without a new string for each look-up.
std::string_view LookupName(std::string_view name) {
  // The view returned lasts until the next call on the same thread, so it has to be used up before
  // another name is folded.
  thread_local std::string folded;
  FoldName(name, folded);
  return folded;
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string folded;
  FoldName(name, folded);
  return folded;
}

// folded is cleared first, so name must not be a view into it. ASCII takes one byte per character;
// another code point takes 0xFF and four bytes, high byte first: U+00C9 is lowered to U+00E9 and
// stored as FF 00 00 00 E9.
void FoldName(std::string_view name, std::string& folded) {
  folded.clear();
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    char c = name[i];
    if (!(c & 0x80)) {
      folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      ++i;
      continue;
    }
    char32_t code = NextCodePoint(name, i);
    locale_t locale = FoldLocale();
    if (locale && !(code >= 0xD800 && code < 0xE000)) {
      code = static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), locale));
    }
    // A wide character can have an ASCII small letter, as the Kelvin sign U+212A has k; stored as
    // one byte it matches the plain letter.
    if (code < 0x80) {
      folded.push_back(static_cast<char>(code));
    } else {
      // 0xFF never stands alone above, so a folded ASCII letter and a wide code point never mix up.
      folded.push_back('\xFF');
      for (int shift = 24; shift >= 0; shift -= 8) folded.push_back(static_cast<char>((code >> shift) & 0xFF));
    }
  }
}

// Names and values are kept as offsets into the line's own text, which stay right when the line is
// moved. "  Foo = bar" gives name_pos 2, name_len 3, value_pos 8, value_len 3. Blank lines,
// comments and lines without a key before "=" keep the default kind and are carried along as text.
ReportIni::Line ReportIni::ParseLine(std::string text, std::uint8_t eol) {
  Line line;
  line.text = std::move(text);
  line.eol = eol;
  std::string_view t = line.text;
  std::string_view body = TrimBlanks(t);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    std::string_view name = body.substr(1);
    // Without a "]" the name runs to the end of the line; text after a "]" is no part of it.
    name = TrimBlanks(name.substr(0, name.find(']')));
    line.kind = Kind::kSection;
    line.name_pos = Offset(t, name);
    line.name_len = static_cast<std::uint32_t>(name.size());
    return line;
  }
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view key = TrimBlanks(body.substr(0, eq));
  if (key.empty()) return line;
  std::string_view value = TrimBlanks(body.substr(eq + 1));
  line.kind = Kind::kKey;
  line.name_pos = Offset(t, key);
  line.name_len = static_cast<std::uint32_t>(key.size());
  line.value_pos = Offset(t, value);
  line.value_len = static_cast<std::uint32_t>(value.size());
  return line;
}

void ReportIni::AddParsedLine(Line line) {
  if (line.kind == Kind::kSection) {
    // emplace leaves an existing entry alone, so of two sections with the same name look-ups find
    // the first, while the second is still kept and written out.
    section_index_.emplace(FoldName(line.name()), static_cast<std::uint32_t>(blocks_.size()));
    blocks_.push_back(Block{std::move(line), {}, {}, false, {}, false});
  } else if (blocks_.empty()) {
    prelude_.push_back(std::move(line));
  } else {
    blocks_.back().lines.push_back(std::move(line));
    blocks_.back().bytes_valid = false;
  }
}

// "a=1\r\nb=2" becomes two lines with eol 2 and 0. The first line break seen decides the ending of
// lines added later. A break at the very end starts no further line.
ReportIni ReportIni::FromBytes(std::string_view bytes) {
  ReportIni ini;
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.starts_with(kUtf16LeBom)) {
    ini.encoding_ = platform::IniFile::Encoding::kUtf16Le;
    decoded = platform::Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    text = decoded;
  } else if (bytes.starts_with(kUtf8Bom)) {
    ini.encoding_ = platform::IniFile::Encoding::kUtf8Bom;
    text.remove_prefix(kUtf8Bom.size());
  }
  bool eol_seen = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    std::uint8_t eol = 0;
    if (end != std::string_view::npos) {
      eol = 1;
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        eol = 2;
      }
      text.remove_prefix(end + 1);
    } else {
      text = {};
    }
    if (eol && !eol_seen) {
      ini.new_eol_ = eol;
      eol_seen = true;
    }
    ini.AddParsedLine(ParseLine(std::string(raw), eol));
  }
  return ini;
}

std::string ReportIni::ToBytes() const {
  std::string bytes;
  ToBytes(bytes);
  return bytes;
}

void ReportIni::ToBytes(std::string& out) const {
  auto put = [](std::string& text, const Line& line) {
    text += line.text;
    // Takes the last eol characters: nothing for 0, "\n" for 1, "\r\n" for 2.
    text += std::string_view("\r\n", 2).substr(2 - line.eol);
  };
  size_t size = encoding_ == platform::IniFile::Encoding::kUtf8Bom ? kUtf8Bom.size() : 0;
  for (const Line& line : prelude_) size += line.text.size() + line.eol;
  for (const Block& block : blocks_) {
    // Only blocks changed since the last call are put together again, so any edit of a block's
    // lines has to clear bytes_valid or the old text is written.
    if (!block.bytes_valid) {
      block.bytes.clear();
      put(block.bytes, block.header);
      for (const Line& line : block.lines) put(block.bytes, line);
      block.bytes_valid = true;
    }
    size += block.bytes.size();
  }
  const bool utf16 = encoding_ == platform::IniFile::Encoding::kUtf16Le;
  std::string text_buffer;
  // UTF-16 needs the whole UTF-8 text before converting; otherwise the text is built straight in
  // out, reusing its capacity.
  std::string& text = utf16 ? text_buffer : out;
  text.clear();
  text.reserve(size);
  if (encoding_ == platform::IniFile::Encoding::kUtf8Bom) text += kUtf8Bom;
  for (const Line& line : prelude_) put(text, line);
  for (const Block& block : blocks_) text += block.bytes;
  if (utf16) out = std::string(kUtf16LeBom) + platform::Utf8ToUtf16Le(text);
}

// The pointer holds only until another section is appended, which may move the blocks.
const ReportIni::Block* ReportIni::FindBlock(std::string_view section) const {
  auto found = section_index_.find(LookupName(TrimBlanks(section)));
  return found == section_index_.end() ? nullptr : &blocks_[found->second];
}

ReportIni::Block* ReportIni::FindBlock(std::string_view section) {
  return const_cast<Block*>(std::as_const(*this).FindBlock(section));
}

// Returns the line's position in the block, or -1. Both ways find the first of several equal keys:
// the walk stops there, and emplace keeps the first entry. Blank lines and comments count towards
// the size that selects the index.
std::ptrdiff_t ReportIni::FindKey(const Block& block, std::string_view key) const {
  key = TrimBlanks(key);
  if (block.lines.size() < kIndexedSectionSize) {
    for (size_t i = 0; i < block.lines.size(); ++i) {
      const Line& line = block.lines[i];
      if (line.kind == Kind::kKey && platform::EqualsIgnoreCase(line.name(), key)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  if (!block.indexed) {
    block.key_index.clear();
    block.key_index.reserve(block.lines.size());
    for (size_t i = 0; i < block.lines.size(); ++i) {
      const Line& line = block.lines[i];
      if (line.kind == Kind::kKey) block.key_index.emplace(FoldName(line.name()), static_cast<std::uint32_t>(i));
    }
    block.indexed = true;
  }
  auto found = block.key_index.find(LookupName(key));
  return found == block.key_index.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

// The view points into the stored line, so a later edit can invalidate it. One pair of enclosing
// quotes is taken off; Section returns values with their quotes.
std::optional<std::string_view> ReportIni::Get(std::string_view section, std::string_view key) const {
  const Block* block = FindBlock(section);
  if (!block) return std::nullopt;
  std::ptrdiff_t at = FindKey(*block, key);
  if (at < 0) return std::nullopt;
  std::string_view value = block->lines[static_cast<size_t>(at)].value();
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

bool ReportIni::HasSection(std::string_view section) const { return FindBlock(section) != nullptr; }

std::vector<platform::IniEntry> ReportIni::Section(std::string_view section) const {
  std::vector<platform::IniEntry> entries;
  const Block* block = FindBlock(section);
  if (!block) return entries;
  for (const Line& line : block->lines) {
    if (line.kind == Kind::kKey) entries.push_back({std::string(line.name()), std::string(line.value())});
  }
  return entries;
}

std::vector<std::string> ReportIni::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const Block* block = FindBlock(section);
  if (!block) return keys;
  keys.reserve(block->lines.size());
  for (const Line& line : block->lines) {
    if (line.kind == Kind::kKey) keys.emplace_back(line.name());
  }
  return keys;
}

ReportIni::Line* ReportIni::LastLine() {
  if (!blocks_.empty()) {
    Block& block = blocks_.back();
    return block.lines.empty() ? &block.header : &block.lines.back();
  }
  return prelude_.empty() ? nullptr : &prelude_.back();
}

void ReportIni::Append(std::string text) {
  // A last line without an ending gets one first; otherwise "a=1" followed by "[S]" would be
  // written as "a=1[S]".
  if (Line* last = LastLine(); last && last->eol == 0) {
    last->eol = new_eol_;
    if (!blocks_.empty()) blocks_.back().bytes_valid = false;
  }
  AddParsedLine(ParseLine(std::move(text), new_eol_));
  ++generation_;
}

// The caller has checked that the key is not there yet. With the lines "k=1", "", "" the new line
// goes to position 1, so the gap before the next section stays.
void ReportIni::InsertKey(Block& block, std::string text) {
  // After the section's last line that is not blank.
  size_t at = block.lines.size();
  while (at > 0 && TrimBlanks(block.lines[at - 1].text).empty()) --at;
  block.bytes_valid = false;
  Line& before = at > 0 ? block.lines[at - 1] : block.header;
  if (before.eol == 0) before.eol = new_eol_;
  Line line = ParseLine(std::move(text), new_eol_);
  // Has to come before the insert below, which moves the line's text away.
  if (block.indexed) block.key_index.emplace(FoldName(line.name()), static_cast<std::uint32_t>(at));
  // Only blank lines follow the insertion point, so no indexed key moves.
  block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  ++generation_;
}

// Returns false only for names that would not read back as given, such as a key "a=b", which would
// be read as "a". No value removes the key, and removing what is absent succeeds without creating
// the section.
bool ReportIni::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  if (section.empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == '[' ||
      key.front() == ';') {
    return false;
  }
  std::string new_value;
  if (value) {
    new_value = *value;
    // Each CR or LF becomes a blank, as a break would split the value into lines of its own.
    std::replace_if(new_value.begin(), new_value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  }

  Block* block = FindBlock(section);
  if (!block) {
    if (!value) return true;
    Append(Concat("[", section, "]"));
    // Lands in the section just appended, since that is now the last block.
    Append(Concat(key, "=", new_value));
    return true;
  }
  std::ptrdiff_t at = FindKey(*block, key);
  if (at < 0) {
    if (value) InsertKey(*block, Concat(key, "=", new_value));
    return true;
  }
  Line& line = block->lines[static_cast<size_t>(at)];
  block->bytes_valid = false;
  if (!value) {
    block->lines.erase(block->lines.begin() + at);
    // Later lines moved up by one, and a later duplicate of the key may now be the first.
    block->indexed = false;
    ++generation_;
    return true;
  }
  // Compared with everything after "=", blanks included: setting "1" over "a= 1" rewrites the line
  // as "a=1".
  std::string_view old_value = std::string_view(line.text).substr(line.text.find('=') + 1);
  if (old_value == new_value) return true;
  // Keeps the spelling of the key and the line's ending. Position and name stay the same, so the
  // index remains valid.
  line = ParseLine(Concat(line.name(), "=", new_value), line.eol);
  ++generation_;
  return true;
}

// Removes the key lines only; the header, comments and blank lines stay in their order.
void ReportIni::ClearSection(std::string_view section) {
  Block* block = FindBlock(section);
  if (!block) return;
  auto kept = std::remove_if(block->lines.begin(), block->lines.end(),
                             [](const Line& line) { return line.kind == Kind::kKey; });
  if (kept == block->lines.end()) return;
  block->lines.erase(kept, block->lines.end());
  block->bytes_valid = false;
  block->indexed = false;
  ++generation_;
}

}  // namespace torvane::detail
