// Visual styles bound at run time: uxtheme is loaded by name and its functions looked up, so a system without it, or
// with no theme active, gets FALSE from Open and the caller draws the classic look.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>
#include <uxtheme.h>

namespace ui {

// The theme library and the functions the windows use; empty (Loaded() false) when the library or a function is
// missing.
class ThemeLibrary {
 public:
  explicit ThemeLibrary(const WCHAR* dll_name = L"uxtheme.dll");
  ~ThemeLibrary();
  ThemeLibrary(const ThemeLibrary&) = delete;
  ThemeLibrary& operator=(const ThemeLibrary&) = delete;

  // The process's one binding of uxtheme.dll, made on first use.
  static const ThemeLibrary& System();

  bool Loaded() const { return module_ != nullptr; }
  // A theme is in use (false without the library).
  bool IsThemeActive() const { return Loaded() && functions_.is_theme_active(); }

  // The bound functions; all null unless every one was found.
  struct Functions {
    decltype(&::IsThemeActive) is_theme_active = nullptr;
    decltype(&::OpenThemeData) open_theme_data = nullptr;
    decltype(&::CloseThemeData) close_theme_data = nullptr;
    decltype(&::DrawThemeBackground) draw_theme_background = nullptr;
    decltype(&::DrawThemeText) draw_theme_text = nullptr;
    decltype(&::GetThemeInt) get_theme_int = nullptr;
    decltype(&::GetThemeMargins) get_theme_margins = nullptr;
    decltype(&::GetThemePartSize) get_theme_part_size = nullptr;
  };
  const Functions& functions() const { return functions_; }

 private:
  HMODULE module_ = nullptr;
  Functions functions_;
};

}  // namespace ui

// The theme data of one window class list ("BUTTON", "SPIN", "TAB"...), closed by the destructor.
class CThemeData {
 public:
  explicit CThemeData(const ui::ThemeLibrary& library = ui::ThemeLibrary::System()) : library_(library) {}
  ~CThemeData() { Close(); }
  CThemeData(const CThemeData&) = delete;
  CThemeData& operator=(const CThemeData&) = delete;

  // FALSE when the library is missing, no theme is active, or the classes have no theme; the classic look applies.
  BOOL Open(HWND window, const WCHAR* class_list);
  void Close();
  BOOL IsOpen() const { return theme_ != nullptr; }

  // Each fails (FALSE) without an open theme.
  BOOL DrawBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip = nullptr) const;
  BOOL DrawText(HDC dc, int part, int state, const CString& text, DWORD flags, const RECT* rect) const;

 private:
  const ui::ThemeLibrary& library_;
  HTHEME theme_ = nullptr;
};
