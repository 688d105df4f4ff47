/*
 * Carries out the searching, slicing, editing, resource loading and formatting of a UTF-16 string,
 * with positions and lengths as int. For formatting, the header's Format wraps each argument in a
 * FormatArg that records its kind, and FormatList walks the format text, filling one Spec per
 * conversion. Convert then picks the value by kind and sends numbers through Printf and characters
 * and texts through Pad.
 */
#include "platform/ui/cstring.h"

#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cstdio>

using platform::win32::ViewOf;

namespace {

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

int Sign(int compare_result) { return compare_result < 0 ? -1 : compare_result > 0 ? 1 : 0; }

}  // namespace

CString::CString(const WCHAR* text) : text_(ViewOf(text)) {}
// With an explicit length the text may hold nulls; a null pointer or a length of zero or less
// gives an empty string.
CString::CString(const WCHAR* text, int length)
    : text_(text && length > 0 ? std::u16string(reinterpret_cast<const char16_t*>(text), length) : std::u16string()) {}

CString CString::FromUtf8(std::string_view utf8) { return CString(platform::win32::Widen(utf8)); }
std::string CString::ToUtf8() const { return platform::win32::Narrow(text_); }

CString& CString::operator=(const WCHAR* text) {
  text_ = ViewOf(text);
  return *this;
}

// lstrcmpiW compares by the user's locale, so this order can differ from operator<, which compares
// code units.
int CString::CompareNoCase(const WCHAR* other) const { return Sign(lstrcmpiW(GetString(), other ? other : L"")); }

int CString::Find(WCHAR ch, int start) const {
  // A start equal to the length is allowed and simply leaves nothing to search; beyond it,
  // std::u16string positions would no longer match a valid int index.
  if (start < 0 || start > GetLength()) return -1;
  const size_t at = text_.find(static_cast<char16_t>(ch), start);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const WCHAR* sub, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const size_t at = text_.find(ViewOf(sub), start);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
  const size_t at = text_.rfind(static_cast<char16_t>(ch));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return CString(text_.substr(0, std::clamp(count, 0, GetLength()))); }

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(text_.substr(GetLength() - count));
}

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  // A negative count means up to the end, and a count that is too large is cut: Mid(1, 10) of
  // "abcd" has 1 + 10 > 4, so count becomes 3 and the result is "bcd".
  if (count < 0 || first + count > GetLength()) count = GetLength() - first;
  return CString(text_.substr(first, count));
}

CString& CString::MakeUpper() {
  if (!text_.empty()) CharUpperBuffW(reinterpret_cast<WCHAR*>(text_.data()), static_cast<DWORD>(text_.size()));
  return *this;
}

CString& CString::MakeLower() {
  if (!text_.empty()) CharLowerBuffW(reinterpret_cast<WCHAR*>(text_.data()), static_cast<DWORD>(text_.size()));
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  text_.erase(text_.begin(), std::find_if_not(text_.begin(), text_.end(), IsBlank));
  return *this;
}

CString& CString::TrimRight() {
  // base() of the reverse iterator points just past the last non-blank unit. For an all-blank text
  // it is begin(), so everything is erased.
  text_.erase(std::find_if_not(text_.rbegin(), text_.rend(), IsBlank).base(), text_.end());
  return *this;
}

int CString::Replace(const WCHAR* old_text, const WCHAR* new_text) {
  const std::u16string_view from = ViewOf(old_text), to = ViewOf(new_text);
  if (from.empty()) return 0;
  int count = 0;
  // The search resumes after the inserted text, so a replacement that contains the old text is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
  for (size_t at = text_.find(from); at != std::u16string::npos; at = text_.find(from, at + to.size())) {
    text_.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

int CString::Replace(WCHAR old_ch, WCHAR new_ch) {
  int count = 0;
  for (char16_t& ch : text_) {
    if (ch == static_cast<char16_t>(old_ch)) ch = static_cast<char16_t>(new_ch), ++count;
  }
  return count;
}

int CString::Delete(int index, int count) {
  // erase stops at the end of the text, so a count that is too large removes just the rest.
  if (index >= 0 && index < GetLength() && count > 0) text_.erase(index, count);
  return GetLength();
}

WCHAR* CString::GetBuffer(int min_length) {
  // Only grows the text, keeping its present content. Until ReleaseBuffer runs, GetLength counts
  // the added units too.
  if (min_length > GetLength()) text_.resize(min_length);
  return reinterpret_cast<WCHAR*>(text_.data());
}

void CString::ReleaseBuffer(int new_length) {
  // c_str() ends in a null, so this scan stops even when the caller filled the whole buffer. The
  // min below keeps a larger new_length from growing the text.
  if (new_length < 0) new_length = static_cast<int>(std::u16string_view(text_.c_str()).size());
  text_.resize(std::min(new_length, GetLength()));
}

bool CString::LoadString(UINT id) {
  const WCHAR* resource = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
  // copying. That text need not end in a null, so the returned length must be used.
  const int length = ::LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<WCHAR*>(&resource), 0);
  if (length <= 0 || !resource) return false;
  text_.assign(reinterpret_cast<const char16_t*>(resource), length);
  return true;
}

CString::FormatArg::FormatArg(const WCHAR* s) : kind(Kind::kWide), wide(s ? ViewOf(s) : u"(null)") {}

namespace {

// One conversion of a format: flags, width and precision as written.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

void Pad(std::u16string& out, std::u16string_view text, const Spec& spec) {
  // Without a width, spec.width is -1 and fill is negative, so nothing is added. Width 5 with
  // "abc" gives two spaces, placed after the text for the '-' flag.
  const int fill = spec.width - static_cast<int>(text.size());
  const bool left = spec.flags.find('-') != std::string::npos;
  if (!left && fill > 0) out.append(fill, u' ');
  out += text;
  if (left && fill > 0) out.append(fill, u' ');
}

std::u16string Printf(const Spec& spec, const char* length, auto value) {
  std::string format = "%" + spec.flags;
  if (spec.width >= 0) format += std::to_string(spec.width);
  if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
  format += length;
  format += spec.conversion;
  char buffer[512];
  const int written = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  // snprintf returns the length the full result would have, which can exceed the buffer; the min
  // limits the view to what was written.
  return platform::win32::Widen(std::string_view(buffer, written < 0 ? 0 : std::min<int>(written, sizeof buffer - 1)));
}

std::u16string Convert(const Spec& spec, const CString::FormatArg& arg) {
  using Kind = CString::FormatArg::Kind;
  switch (spec.conversion) {
    case 'd':
    case 'i':
      // The value is widened to 64 bits whatever its kind, because the "ll" length given to
      // snprintf must match the type passed.
      return Printf(spec, "ll", arg.kind == Kind::kUnsigned ? static_cast<long long>(arg.u)
                                : arg.kind == Kind::kFloat  ? static_cast<long long>(arg.f)
                                                            : static_cast<long long>(arg.i));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return Printf(spec, "ll", arg.kind == Kind::kSigned ? static_cast<unsigned long long>(arg.i)
                                                          : static_cast<unsigned long long>(arg.u));
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return Printf(spec, "", arg.kind == Kind::kFloat    ? arg.f
                              : arg.kind == Kind::kSigned ? static_cast<double>(arg.i)
                                                          : static_cast<double>(arg.u));
    case 'p':
      return Printf(spec, "", arg.pointer);
    case 'c': {
      std::u16string text(1, static_cast<char16_t>(arg.kind == Kind::kSigned ? arg.i : arg.u));
      std::u16string out;
      Pad(out, text, spec);
      return out;
    }
    case 's':
    case 'S': {
      std::u16string text = arg.kind == Kind::kWide     ? std::u16string(arg.wide)
                            : arg.kind == Kind::kNarrow ? platform::win32::Widen(arg.narrow)
                                                        : std::u16string();
      // Precision cuts the text before Pad applies the width: "%5.2s" with "abcd" gives three
      // spaces and "ab". An argument that is not text gives an empty one.
      if (spec.precision >= 0 && spec.precision < static_cast<int>(text.size())) text.resize(spec.precision);
      std::u16string out;
      Pad(out, text, spec);
      return out;
    }
    default:
      return {};
  }
}

}  // namespace

std::u16string CString::FormatList(const WCHAR* format, const FormatArg* args, size_t count) {
  const std::u16string_view text = ViewOf(format);
  std::u16string out;
  size_t next_arg = 0;
  // Format appends an empty FormatArg at args[count]. A conversion without an argument gets that
  // one, so "%d" prints 0 and "%s" nothing, and next_arg never passes count.
  auto take = [&]() -> const FormatArg& { return args[next_arg < count ? next_arg++ : count]; };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) break;
    if (text[i] == u'%') {
      out += u'%';
      continue;
    }
    // For example, "%-6.2f" with 3.14159 gives flags "-", width 6, precision 2 and conversion 'f',
    // and so "3.14" followed by two spaces.
    Spec spec;
    // Flags go first so that a leading 0 is not read as part of the width: "%05d" has flag "0" and
    // width 5.
    for (; i < text.size() && std::u16string_view(u"-+ #0").find(text[i]) != std::u16string_view::npos; ++i)
      spec.flags += static_cast<char>(text[i]);
    // Leaves target alone when there is neither a digit nor a '*'. A '*' takes the next argument,
    // so it must be read before the value being converted.
    auto number = [&](int& target) {
      if (i < text.size() && text[i] == u'*') {
        const FormatArg& arg = take();
        target = static_cast<int>(arg.kind == FormatArg::Kind::kSigned ? arg.i : arg.u);
        ++i;
        return;
      }
      if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return;
      target = 0;
      for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) target = target * 10 + (text[i] - u'0');
    };
    number(spec.width);
    if (i < text.size() && text[i] == u'.') {
      ++i;
      // A point without digits means precision 0, as in printf, not the -1 that stands for none
      // given.
      spec.precision = 0;
      number(spec.precision);
    }
    // Sizes do not matter: every argument carries its own type.
    while (i < text.size() && std::u16string_view(u"hlLqjztI3264").find(text[i]) != std::u16string_view::npos) ++i;
    // A format that ends inside a conversion drops the unfinished part.
    if (i >= text.size()) break;
    spec.conversion = static_cast<char>(text[i]);
    out += Convert(spec, take());
  }
  return out;
}
