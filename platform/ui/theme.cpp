/*
 * Keeps a theme library loaded for as long as its object needs the function found in it.
 */
#include "platform/ui/theme.h"

namespace ui {

ThemeLibrary::ThemeLibrary(const WCHAR* dll_name) {
  HMODULE module = LoadLibraryW(dll_name);
  if (!module) return;
  is_theme_active_ =
      reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(module, "IsThemeActive")));
  // Released at once, so module_ is set only together with the function.
  if (!is_theme_active_) {
    FreeLibrary(module);
    return;
  }
  module_ = module;
}

ThemeLibrary::~ThemeLibrary() {
  if (module_) FreeLibrary(module_);
}

const ThemeLibrary& ThemeLibrary::System() {
  static const ThemeLibrary library;
  return library;
}

}  // namespace ui
