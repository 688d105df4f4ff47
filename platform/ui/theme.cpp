#include "platform/ui/theme.h"

namespace ui {

namespace {

template <class Function>
bool Bind(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

}  // namespace

ThemeLibrary::ThemeLibrary(const WCHAR* dll_name) {
  HMODULE module = LoadLibraryW(dll_name);
  if (!module) return;
  Functions bound;
  const bool complete =
      Bind(module, "IsThemeActive", bound.is_theme_active) && Bind(module, "OpenThemeData", bound.open_theme_data) &&
      Bind(module, "CloseThemeData", bound.close_theme_data) &&
      Bind(module, "DrawThemeBackground", bound.draw_theme_background) &&
      Bind(module, "DrawThemeText", bound.draw_theme_text) &&
      Bind(module, "GetThemeInt", bound.get_theme_int) && Bind(module, "GetThemeMargins", bound.get_theme_margins) &&
      Bind(module, "GetThemePartSize", bound.get_theme_part_size);
  if (!complete) {
    FreeLibrary(module);
    return;
  }
  module_ = module;
  functions_ = bound;
}

ThemeLibrary::~ThemeLibrary() {
  if (module_) FreeLibrary(module_);
}

const ThemeLibrary& ThemeLibrary::System() {
  static const ThemeLibrary library;
  return library;
}

}  // namespace ui

BOOL CThemeData::Open(HWND window, const WCHAR* class_list) {
  Close();
  if (!library_.IsThemeActive()) return FALSE;
  theme_ = library_.functions().open_theme_data(window, class_list);
  return theme_ != nullptr;
}

void CThemeData::Close() {
  if (theme_) library_.functions().close_theme_data(theme_);
  theme_ = nullptr;
}

BOOL CThemeData::DrawBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip) const {
  return theme_ && SUCCEEDED(library_.functions().draw_theme_background(theme_, dc, part, state, rect, clip));
}

BOOL CThemeData::DrawText(HDC dc, int part, int state, const CString& text, DWORD flags, const RECT* rect) const {
  return theme_ && SUCCEEDED(library_.functions().draw_theme_text(theme_, dc, part, state, text, text.GetLength(),
                                                                  flags, 0, rect));
}

