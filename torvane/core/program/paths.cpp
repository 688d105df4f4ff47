/*
 * Puts together the program's file paths from a kind of base folder, an optional sub-folder and a
 * name, and lists or describes what is on disk. DataPath and ProgramPath go through FolderPath,
 * which takes the base from BaseFolder and evens out the separators at the end. The data folder is
 * shared between threads behind a mutex; SetDataFolder should come before the first data path is
 * built, because that path otherwise fixes the default folder.
 */
#include "torvane/core/program/paths.h"

#include "platform/files.h"
#include "platform/path_separator.h"
#include "platform/program.h"
#include "torvane/core/text/text_format.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace torvane {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// Turns either separator into the system's own and reduces every run of separators to one, in place.
std::string NormalizeSeparators(std::string path) {
  const char separator = platform::PathSeparator();
  // Characters are only dropped, so out never passes i and the write cannot overrun unread text.
  // In "a//b" the second separator is skipped, "b" moves to index 2 and the size becomes 3.
  size_t out = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (IsSeparator(c)) {
      if (out > 0 && path[out - 1] == separator) continue;
      c = separator;
    }
    path[out++] = c;
  }
  path.resize(out);
  return path;
}

// The data folder: set once at start-up, read from every thread.
struct DataFolderState {
  std::mutex lock;
  std::string folder;
};

DataFolderState& DataFolderHolder() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static DataFolderState& state = *new DataFolderState;
  return state;
}

// ModulePathPart must not call this function in turn, as that would re-enter the initialisation of
// the static below.
const std::string& ProgramFolder() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static const std::string& folder = *new std::string(ModulePathPart(kModuleFolder));
  return folder;
}

// The base folder, with room for extra bytes after it: a path is then put together in one block.
std::string BaseFolder(int kind, size_t extra) {
  std::string base;
  switch (kind) {
    case kFolderProgram:
      base.reserve(ProgramFolder().size() + extra);
      base = ProgramFolder();
      return base;
    case kFolderCommonDocuments:
    case kFolderCommonAppData:
      return platform::UserFolderPath(platform::UserFolder::kSharedData, true);
    case kFolderData: {
      auto& state = DataFolderHolder();
      std::lock_guard guard(state.lock);
      // With no folder set, the default is stored as well as used, so DataFolder returns it from
      // then on.
      if (state.folder.empty()) state.folder = platform::UserFolderPath(platform::UserFolder::kDataHome, true);
      // The room is reserved before the assignment so that FolderPath can append to the copy
      // without a new block.
      base.reserve(state.folder.size() + extra);
      base = state.folder;
      return base;
    }
    case kFolderDocuments:
      return platform::UserFolderPath(platform::UserFolder::kDocuments, true);
    case kFolderLocalAppData:
      return platform::UserFolderPath(platform::UserFolder::kDataHome, true);
    case kFolderCurrent:
      return platform::CurrentDirectory();
    default:
      return {};
  }
}

// Only the last extension goes: "a.tar.gz" gives "a.tar". Without a dot, rfind gives npos and the
// whole name is kept.
std::string TitleOf(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

}  // namespace

// Empty until SetDataFolder has run or a first kFolderData path has filled in the default.
std::string DataFolder() {
  auto& state = DataFolderHolder();
  std::lock_guard guard(state.lock);
  return state.folder;
}

// Paths handed out earlier keep the old folder. An empty folder makes the next data path choose
// the default again.
void SetDataFolder(std::string folder) {
  auto& state = DataFolderHolder();
  std::lock_guard guard(state.lock);
  state.folder = std::move(folder);
}

std::string FolderPath(std::string_view sub_folder, int kind, std::string_view name) {
  // Without a name the sub-folder is ignored and the base folder is returned as it is.
  if (name.empty()) return BaseFolder(kind, 0);
  // The 2 covers the separators before the sub-folder and before the name.
  std::string path = BaseFolder(kind, sub_folder.size() + name.size() + 2);
  if (!sub_folder.empty()) {
    path += '/';
    path += sub_folder;
  }
  path += '/';
  // A name that starts with a dot is an extension for the program's own title: for a program file
  // "mailer.exe", ".ini" becomes "mailer.ini".
  if (name.front() == '.') path += ModulePathPart(kModuleTitle);
  path += name;
  return NormalizeSeparators(std::move(path));
}

std::string DataPath(std::string_view name, std::string_view sub_folder) {
  return FolderPath(sub_folder, kFolderData, name);
}

std::string ProgramPath(std::string_view name, std::string_view sub_folder) {
  return FolderPath(sub_folder, kFolderProgram, name);
}

std::string ModulePathPart(int kind) {
  if (kind != kModuleFolder && kind != kModuleFileName && kind != kModuleTitle) return {};
  // The program's file does not change while it runs; the settings file's name is built from it on every access.
  // Never destroyed: detached worker threads may still use it while the program ends.
  static const std::string& file = *new std::string(platform::ProgramFilePath());
  size_t slash = LastSeparator(file);
  // For "/opt/app/mailer.exe" the three kinds give "/opt/app", without a closing separator, then
  // "mailer.exe" and "mailer".
  if (kind == kModuleFolder) return slash == std::string::npos ? std::string() : file.substr(0, slash);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return kind == kModuleFileName ? name : TitleOf(name);
}

// The name comes first and the folder second, the reverse of their order in the result.
std::string JoinPath(std::string_view name, std::string_view folder) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder).append(1, '/').append(name);
  return NormalizeSeparators(std::move(path));
}

// A folder counts as existing too, and a search pattern does when anything matches it.
bool FileExists(std::string_view path) { return !path.empty() && !platform::FindFiles(path).empty(); }

std::string FileNamePart(std::string_view path) {
  size_t slash = LastSeparator(path);
  // A path without a separator gives an empty string, not the path itself.
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string FileExtensionPart(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = LastSeparator(path);
  // A dot before the last separator belongs to a folder: "a.b/c" has its dot at 1 and its
  // separator at 3, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot + 1));
}

int ListFolder(std::string_view pattern_or_folder, std::vector<std::string>& list, int kind) {
  std::string pattern = NormalizeSeparators(std::string(pattern_or_folder));
  auto first = platform::FindFiles(pattern);
  if (first.size() == 1 && first[0].is_folder && pattern.find_first_of("*?") == std::string::npos) {
    pattern += platform::PathSeparator();
    pattern += '*';
  }
  auto found = platform::FindFiles(pattern);
  // When nothing matches, the caller's list keeps its old entries; it is cleared only once
  // something is found.
  if (found.empty()) return 0;
  list.clear();
  size_t slash = LastSeparator(pattern);
  // The closing separator is kept because the found entries carry bare names, which are appended
  // directly.
  std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  for (const platform::FoundFile& entry : found) {
    if (entry.name == "." || entry.name == "..") continue;
    switch (kind) {
      case kListFullPaths:
        list.push_back(folder + entry.name);
        break;
      case kListNames:
        list.push_back(entry.name);
        break;
      default:
        list.push_back(TitleOf(entry.name));
        break;
    }
  }
  return static_cast<int>(list.size());
}

int GetFileInfo(std::string_view path, FileInfoRecord& info) {
  // The path is filled in even when 0 is returned; the other fields then stay as the caller left
  // them.
  info.path = std::string(path);
  if (path.empty()) return 0;
  auto found = platform::FindFiles(path);
  if (found.empty() || found[0].name == "." || found[0].name == "..") return 0;
  const platform::FoundFile& entry = found[0];
  info.is_folder = entry.is_folder ? 1 : 0;
  info.file_name = entry.name;
  // For a folder, the size, time and extension fields are not touched, so a reused record still
  // shows its earlier values there.
  if (!entry.is_folder) {
    info.size = entry.size;
    info.size_text = FormatNumberLocale(entry.size);
    info.write_time = entry.write_time;
    info.time_text = LocaleTimeText(static_cast<std::time_t>(entry.write_time));
    info.extension = FileExtensionPart(entry.name);
  }
  size_t slash = LastSeparator(path);
  // This is the folder as the caller wrote it, with its separators unchanged; a bare file name
  // leaves the field alone.
  if (slash != std::string_view::npos) info.folder = std::string(path.substr(0, slash));
  return 1;
}

}  // namespace torvane
