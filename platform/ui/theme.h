// Visual styles bound at run time: uxtheme is loaded by name and its functions looked up, so a system without it
// reads as one with no theme active and the caller draws the classic look.
#pragma once

#include <windows.h>

namespace ui {

// The theme library; without it, or without the function, no theme is active.
class ThemeLibrary {
 public:
  explicit ThemeLibrary(const WCHAR* dll_name = L"uxtheme.dll");
  ~ThemeLibrary();
  ThemeLibrary(const ThemeLibrary&) = delete;
  ThemeLibrary& operator=(const ThemeLibrary&) = delete;

  // The process's one binding of uxtheme.dll, made on first use.
  static const ThemeLibrary& System();

  // A theme is in use (false without the library).
  bool IsThemeActive() const { return is_theme_active_ && is_theme_active_(); }

 private:
  HMODULE module_ = nullptr;
  BOOL(WINAPI* is_theme_active_)() = nullptr;
};

}  // namespace ui
