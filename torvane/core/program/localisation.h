// Translated texts. Each language has an ini file "<language>.ini" in the "language" folder beside the program; its
// sections are named after windows and menus, its keys are the English texts and its values their translations, both
// with tab, carriage return and line feed written as "\t", "\r" and "\n". A text the file lacks is shown in English.
// "English.ini" is the fallback file.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// The language name (a language file's base name) for a Windows language identifier, by its primary language (the low
// 10 bits): French for 0x0C, Big5 for traditional Chinese (sub-language 1) and ChienseGB for other Chinese, and so on;
// "English" for languages without a file of their own.
std::string LanguageNameForId(unsigned language_id);

// The current language: [System] Language of the settings file, by default the one of the system's language; "English"
// when the language folder has no file for it. Worked out once and kept until SetLanguage.
std::string CurrentLanguage();

// Stores the new language in the settings file (unless both names are empty) and returns the current language
// worked out again.
std::string SetLanguage(std::string_view previous, std::string_view name);
// Makes the next CurrentLanguage work the language out again, without storing anything.
void ForgetCurrentLanguage();

// The path of the language's file (an empty name: the current language's); the path of "English.ini" when that file
// does not exist.
std::string LanguageFilePath(std::string_view language = {});

// "\t", "\r" and "\n" turned into tab, carriage return and line feed, and back.
std::string UnescapeLangText(std::string_view text);
std::string EscapeLangText(std::string_view text);

// The translation of the English text from the section of the current language's file (the English text itself
// when the file lacks it), unescaped and with the product placeholders expanded.
std::string LangString(std::string_view english, std::string_view section);

// The key (English text) whose value in the section of the language's file is the text exactly; "" when none is.
std::string LangKeyForText(std::string_view text, std::string_view section, std::string_view language);

// A text shown in the previous language, in the current language; unchanged when the previous language's file does
// not hold it.
std::string TranslateText(std::string_view text, std::string_view section, std::string_view previous_language);

}  // namespace torvane
