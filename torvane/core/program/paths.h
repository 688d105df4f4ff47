// The folders the program's files live in and the small path functions that build and split their names.
// The paths made here use the system's separator (platform::PathSeparator: "/", on Windows "\"); the splitting
// functions accept either, so that paths stored on the other system still split.
#pragma once

#include "torvane/core/program/file_info.h"

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Base folders of FolderPath.
enum FolderKind : int {
  kFolderProgram = 0,          // the running program's folder
  kFolderCommonDocuments = 1,  // data shared by every user
  kFolderData = 2,             // the data folder (PrepareDataFolder), else the user's data home, then remembered
  kFolderCommonAppData = 3,    // data shared by every user
  kFolderDocuments = 4,        // the user's documents folder
  kFolderLocalAppData = 5,     // the user's data home
  kFolderCurrent = 6,          // the current directory
};

// The data folder once set; "" before. SetDataFolder is for the start-up's data-folder preparation (and tests).
std::string DataFolder();
void SetDataFolder(std::string folder);

// Base, sub-folder and name joined with the system's separator; the base alone when name is empty. A name starting
// with "." gets the program's base name in front (".ini" is the settings file). Doubled separators are reduced to
// one. An unknown kind has an empty base.
std::string FolderPath(std::string_view sub_folder, int kind, std::string_view name);
std::string DataPath(std::string_view name, std::string_view sub_folder = {});
std::string ProgramPath(std::string_view name, std::string_view sub_folder = {});

// Of the running program's file name: its folder, its file name, or its file name without the extension; ""
// for any other kind.
enum ModulePart : int { kModuleFolder = 0, kModuleFileName = 1, kModuleTitle = 2 };
std::string ModulePathPart(int kind);

// folder, the separator and name, with either separator turned into the system's and doubled ones reduced to one.
std::string JoinPath(std::string_view name, std::string_view folder);

// True when a search for the path (wildcards allowed) finds a file or a folder.
bool FileExists(std::string_view path);
// The text after the last separator; "" when there is none.
std::string FileNamePart(std::string_view path);
// The text after the last "." when it stands after the last separator; else "".
std::string FileExtensionPart(std::string_view path);

enum ListKind : int { kListFullPaths = 0, kListNames = 1, kListTitles = 2 };
// The entries of a folder or of a wildcard pattern, "." and ".." left out, sorted by name. When the search finds
// nothing the list stays as it was and 0 is returned; else the list is replaced. Returns the list's size.
int ListFolder(std::string_view pattern_or_folder, std::vector<std::string>& list, int kind);

// 1 and the record filled when the path exists, else 0 (the record's path is set either way).
int GetFileInfo(std::string_view path, FileInfoRecord& info);

}  // namespace torvane
