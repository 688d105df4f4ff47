// The two read-only files shipped beside the program: the product file ("<program>.ver": product name, data folder,
// web pages, first-run presets; every key of its [Software] section is also a text placeholder) and the program index
// file ("<program>.dbi": version and release, toolbar icons, the charsets offered). Also the opening of the product's
// web pages and starting the program at log-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

std::string ProductFilePath();       // the program's base name with ".ver" in the program folder
std::string ProgramIndexFilePath();  // the program's base name with ".dbi" in the program folder

inline constexpr std::string_view kProductSection = "Software";
inline constexpr std::string_view kFirstRunSection = "Initialize";
inline constexpr std::string_view kIndexSystemSection = "System";
inline constexpr std::string_view kIndexToolbarSection = "Toolbar";
inline constexpr std::string_view kIndexCharsetSection = "Charset";

enum ProductStringMode : int { kProductName = 0, kProductVersion = 1, kProductNameAndVersion = 2, kProductRelease = 3 };
// The product name, the version or the release date; any other mode (kProductNameAndVersion) the name, a blank and
// the version.
std::string GetProductString(int mode);

// [Software] DataFolder: the data folder below the user's documents, "/" separated.
std::string ProductDataFolder();

// The presets the first run creates an account and a recipients list from.
struct FirstRunRecipient {
  std::string name;
  std::string address;
};
struct FirstRunPresets {
  std::string account_name;
  std::string sender_name;
  std::string sender_address;
  std::vector<FirstRunRecipient> recipients;
  std::string list_name;
};
FirstRunPresets ReadFirstRunPresets();

// Replaces, in this order and each everywhere: "(%Path%)" by the program folder, "(%Year%)" by the current year,
// "(%Version%)" by the version, then for each key of the product file's [Software] section "(%key%)" by its value
// (case matters). Without a key "Software", "(%Software%)" gives the default product name, as GetProductString does.
// The [Software] section is read once per process.
std::string ExpandPlaceholders(std::string_view text);
// Drops the [Software] keys read for ExpandPlaceholders, so the next expansion reads the product file again.
void ForgetProductPlaceholders();

// "http://<Website>/<page>" with the page from the [Software] key named by page_key (keys match without regard to
// case; default "index.htm"); "" when the product file names no web site.
std::string ProductPageAddress(std::string_view page_key);
// Opens ProductPageAddress in the user's browser; nothing when there is no address or it is not a web address.
void OpenProductPage(std::string_view page_key);

// Starts the program at log-in with the command line, or no longer when there is none. 1 when the entry was written
// or deleted, else 0 (also when there was no entry to delete).
int SetAutoRun(std::optional<std::string_view> command_line);
// The command line the program starts with at log-in; nullopt when it does not.
std::optional<std::string> AutoRunCommand();

}  // namespace torvane
