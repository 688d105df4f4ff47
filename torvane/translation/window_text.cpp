/*
 * Replaces the texts of windows and menus in place: each text is read, passed through Translated
 * as a key and written back. After a language change the texts on screen are no longer keys, so
 * the previous language has to be passed to turn them back first.
 */
#include "torvane/translation/window_text.h"

#include "platform/ui/dialog.h"
#include "platform/ui/wnd.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/text/text_format.h"

namespace torvane {

std::string Translated(std::string_view text, std::string_view section, std::string_view previous_language) {
  if (previous_language.empty()) return LangString(text, section);
  // A text the previous language's file does not hold was shown as its own key (the English text).
  const std::string key = LangKeyForText(text, section, previous_language);
  return LangString(key.empty() ? text : std::string_view(key), section);
}

namespace {

// The text is brought into key form before the lookup: a real line feed between two words becomes
// a backslash and an n, otherwise a text of several lines would not match its key.
void TranslateWindowText(HWND window, std::string_view section, std::string_view previous_language) {
  // Line ends are written "\r" and "\n" in the keys; tabs stay as they are.
  const std::string key = ReplaceAll(ReplaceAll(WindowText(window).ToUtf8(), "\r", "\\r"), "\n", "\\n");
  SetWindowTextW(window, CString::FromUtf8(Translated(key, section, previous_language)));
}

}  // namespace

void TranslateDialog(HWND window, std::string_view section, std::string_view previous_language) {
  TranslateWindowText(window, section, previous_language);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    TranslateWindowText(child, section, previous_language);
  }
}

void TranslateMenu(HMENU menu, std::string_view section, std::string_view previous_language) {
  // GetMenuItemCount gives -1 for an invalid menu, so the loop then does not run.
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    // With no buffer the call returns the length without the terminator: "File" gives 4, so the
    // second call gets room for 5.
    const int length = GetMenuStringW(menu, position, nullptr, 0, MF_BYPOSITION);
    if (length <= 0) continue;  // a separator
    CString text;
    GetMenuStringW(menu, position, text.GetBuffer(length + 1), length + 1, MF_BYPOSITION);
    text.ReleaseBuffer();
    const CString translated = CString::FromUtf8(Translated(text.ToUtf8(), section, previous_language));
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    // Restricts the change to the text; the item's other properties keep their values.
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<WCHAR*>(translated.GetString());
    SetMenuItemInfoW(menu, position, TRUE, &item);
    if (HMENU sub_menu = GetSubMenu(menu, position)) TranslateMenu(sub_menu, section, previous_language);
  }
}

void InstallDialogTranslation() {
  ui::SetDialogTranslator([](HWND dialog, std::string_view section) { TranslateDialog(dialog, section); });
}

}  // namespace torvane
