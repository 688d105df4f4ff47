// The data folder, the names of the data files in it and the counter that numbers every stored object.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Sub-folders of the data folder.
inline constexpr std::string_view kJobsFolder = "jobs";  // entity files and the store index
inline constexpr std::string_view kLogsFolder = "logs";
inline constexpr std::string_view kMailFolder = "mail";  // per-recipient message files written while sending
inline constexpr std::string_view kMiscFolder = "misc";  // previews, working copies, generated pages

// The product file's default for the data folder below the user's data home.
inline constexpr std::string_view kDefaultDataFolder = "Drennickcom/Torvane";

// Creates the data folder (relative to the user's data home, "/" or "\" separated) with any missing parents and
// remembers it. 1 when the folder exists afterwards, else 0 (and the data folder stays unset).
int PrepareDataFolder(std::string_view relative_path);
// Creates jobs, logs, mail and misc in the data folder; 1 when all four exist afterwards.
int PrepareDataSubFolders();

// The data file of an entity: "%.10d" of the number and the extension, or "%.10d_%s%s" with a name part, which is
// reduced to its bare address (NormalizeAddress) with the characters that cannot stand in a file name replaced by
// "-". A name part too long for a file name of 255 bytes is cut and ends in a hash of the address instead. In the
// sub-folder of the data folder (or the data folder itself when the sub-folder is empty).
std::string DataFilePath(std::string_view name_part, std::string_view extension, int number,
                         std::string_view sub_folder);
// jobs/0000000000.dbi: the counter, global exclusions and global merge fields.
std::string StoreIndexPath();

// The next entity number (the first is 1). Safe from any thread and from several processes at once; 0 when the
// counter cannot be stored or is used up.
int NextSystemNo();

// "(,)" / "(;)" / "(:)" / "TAB" in a display name give the delimiter; ",", ";", ":" and a tab give the display name
// ("Comma (,)", "Semicolon (;)", "Colon (:)", "TAB"); "" for anything else.
std::string DelimiterText(std::string_view text);

// The path with its extension (the part after the last "." of the file name) replaced; the new extension may be given
// with or without its dot. A path without an extension gets it appended; an empty extension changes nothing.
std::string ChangeExtension(std::string_view extension, std::string_view path);

}  // namespace torvane
