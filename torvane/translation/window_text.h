// Translation of whole windows and menus in place, from the current language file (or back from a previous
// language first). The windows of every floor reach it here; the dialogs through the framework, which translates a
// dialog from its language section as it is initialised.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace torvane {

// The text in the current language: looked up as the English key, or first turned back into its key in the previous
// language's file.
std::string Translated(std::string_view text, std::string_view section, std::string_view previous_language);

// The window's caption and the text of each of its direct children, by their current texts as keys of section;
// with a previous language, each text is first turned back into its English key in that language's file.
void TranslateDialog(HWND window, std::string_view section, std::string_view previous_language = {});
// Every item of the menu by position, recursing into sub-menus; command ids and sub-menus stay.
void TranslateMenu(HMENU menu, std::string_view section, std::string_view previous_language = {});

// Has the framework translate every dialog and property sheet that names a language section as it is initialised.
// Once, as the program starts.
void InstallDialogTranslation();

}  // namespace torvane
