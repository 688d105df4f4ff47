// CString: the windows' text, UTF-16 as Win32 takes it. Held in a std::u16string (under winelib wchar_t is 2 bytes
// while the prebuilt std::wstring assumes 4, so std::wstring and wcs* are never used). UTF-8 at every core call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString {
 public:
  CString() = default;
  CString(const WCHAR* text);  // NOLINT: implicit, as Win32 texts are passed around
  CString(const WCHAR* text, int length);
  CString(WCHAR ch, int repeat = 1) : text_(repeat > 0 ? repeat : 0, static_cast<char16_t>(ch)) {}
  explicit CString(std::u16string text) : text_(std::move(text)) {}

  static CString FromUtf8(std::string_view utf8);
  std::string ToUtf8() const;

  // The text for Win32 calls; valid until the string changes.
  const WCHAR* GetString() const { return reinterpret_cast<const WCHAR*>(text_.c_str()); }
  operator const WCHAR*() const { return GetString(); }  // NOLINT
  const std::u16string& str() const { return text_; }

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  WCHAR GetAt(int index) const { return text_[index]; }
  WCHAR operator[](int index) const { return text_[index]; }
  void SetAt(int index, WCHAR ch) { text_[index] = ch; }

  CString& operator=(const WCHAR* text);
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const WCHAR* text) { return *this += CString(text); }
  CString& operator+=(WCHAR ch) {
    text_ += static_cast<char16_t>(ch);
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend CString operator+(CString a, const WCHAR* b) { return a += b; }
  friend CString operator+(const WCHAR* a, const CString& b) { return CString(a) += b; }
  friend CString operator+(CString a, WCHAR b) { return a += b; }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const WCHAR* b) { return a == CString(b); }
  friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

  // Comparisons as Win32 does them: -1, 0 or 1.
  int CompareNoCase(const WCHAR* other) const;

  // Positions are in UTF-16 units; -1 when not found.
  int Find(WCHAR ch, int start = 0) const;
  int Find(const WCHAR* sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first, int count = -1) const;
  CString& MakeUpper();
  CString& MakeLower();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  // Number of replacements made.
  int Replace(const WCHAR* old_text, const WCHAR* new_text);
  int Replace(WCHAR old_ch, WCHAR new_ch);
  int Delete(int index, int count = 1);

  // A writable buffer of at least min_length units for a Win32 call; ReleaseBuffer(-1) takes the text up to its
  // first null.
  WCHAR* GetBuffer(int min_length);
  void ReleaseBuffer(int new_length = -1);

  // The string-table resource of that id; false when there is none.
  bool LoadString(UINT id);

  // printf-style formatting of the usual conversions (%d %i %u %x %X %o %c %s %S %f %e %g %p %%, flags, width,
  // precision, the h/l/ll/I64 sizes). %s and %S take CString, wide or narrow (UTF-8) C strings and std::string.
  template <class... Args>
  void Format(const WCHAR* format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    text_ = FormatList(format, list, sizeof...(Args));
  }
  template <class... Args>
  static CString Formatted(const WCHAR* format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    return text;
  }

  // One argument of Format, kept by kind.
  struct FormatArg {
    enum class Kind { kNone, kSigned, kUnsigned, kFloat, kWide, kNarrow, kPointer } kind = Kind::kNone;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double f = 0;
    std::u16string_view wide;
    std::string_view narrow;
    const void* pointer = nullptr;

    FormatArg() = default;
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                            !std::is_same_v<T, wchar_t>, int> = 0>
    FormatArg(T v) : kind(Kind::kSigned), i(v) {}  // NOLINT
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind(Kind::kUnsigned), u(v) {}  // NOLINT
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}  // NOLINT
    FormatArg(wchar_t ch) : kind(Kind::kUnsigned), u(static_cast<char16_t>(ch)) {}  // NOLINT
    FormatArg(double v) : kind(Kind::kFloat), f(v) {}                                 // NOLINT
    FormatArg(const CString& s) : kind(Kind::kWide), wide(s.text_) {}                 // NOLINT
    FormatArg(const WCHAR* s);                                                        // NOLINT
    FormatArg(WCHAR* s) : FormatArg(static_cast<const WCHAR*>(s)) {}                  // NOLINT
    FormatArg(const char* s) : kind(Kind::kNarrow), narrow(s ? s : "(null)") {}       // NOLINT
    FormatArg(const std::string& s) : kind(Kind::kNarrow), narrow(s) {}               // NOLINT
    FormatArg(const void* p) : kind(Kind::kPointer), pointer(p) {}                    // NOLINT
  };

 private:
  static std::u16string FormatList(const WCHAR* format, const FormatArg* args, size_t count);
  std::u16string text_;
};
