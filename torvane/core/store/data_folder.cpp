#include "torvane/core/store/data_folder.h"

#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/text/address.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace torvane {
namespace {

bool IsFolder(const std::string& path) {
  platform::FileInfo info;
  return platform::PathInfo(path, &info) == 0 && info.is_folder;
}

void MakeFolder(const std::string& path) { platform::MakeFolder(path); }

// Characters that cannot stand in a data file's name part.
bool IsReplaced(char c) {
  constexpr std::string_view kReplaced = " \"'\\/|~><&+*=";
  return kReplaced.find(c) != std::string_view::npos;
}

// The longest file name the file systems take, in bytes.
constexpr size_t kMaxFileName = 255;

// FNV-1a: the same value in every build, so a name once given stays the name of its address.
std::uint64_t NameHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A name part that would make the file name longer than the file system takes keeps its start, cut on a character
// boundary, and gets the hash of the whole address instead of the rest, so that long addresses keep names of their
// own.
void FitNamePart(std::string& part, std::string_view address, size_t room) {
  if (part.size() <= room) return;
  char hash[18];
  std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(NameHash(address)));
  size_t keep = room > sizeof hash - 1 ? room - (sizeof hash - 1) : 0;
  while (keep > 0 && (static_cast<unsigned char>(part[keep]) & 0xC0) == 0x80) --keep;
  part.resize(keep);
  part += hash;
}

std::string NumberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%.10d", number);
  return text;
}

// Held around each draw of a number; the file's own write lock makes the draw safe across processes too.
std::mutex& StoreLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

int PrepareDataFolder(std::string_view relative_path) {
  std::string relative(relative_path);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::string base = platform::UserFolderPath(platform::UserFolder::kDataHome, true);
  std::string folder = JoinPath(relative, base);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  MakeFolder(folder);
  // Levels this call makes on the way; removed again when the folder itself cannot be made.
  std::vector<std::string> made;
  if (!IsFolder(folder)) {
    std::vector<std::string> pieces;
    SplitText(relative, "/", pieces);
    std::string step = base;
    for (const std::string& piece : pieces) {
      step = JoinPath(piece, step);
      if (IsFolder(step)) continue;
      MakeFolder(step);
      if (IsFolder(step)) made.push_back(step);
    }
  }
  if (!IsFolder(folder)) {
    for (auto level = made.rbegin(); level != made.rend(); ++level) platform::RemoveFolder(*level);
    return 0;
  }
  SetDataFolder(folder);
  return 1;
}

int PrepareDataSubFolders() {
  int all = 1;
  for (std::string_view sub : {kJobsFolder, kLogsFolder, kMailFolder, kMiscFolder}) {
    std::string folder = DataPath(sub);
    MakeFolder(folder);
    if (!IsFolder(folder)) all = 0;
  }
  return all;
}

std::string DataFilePath(std::string_view name_part, std::string_view extension, int number,
                         std::string_view sub_folder) {
  std::string name = NumberText(number);
  if (!name_part.empty()) {
    const std::string address = NormalizeAddress(name_part);
    std::string part = address;
    std::replace_if(part.begin(), part.end(), IsReplaced, '-');
    name += '_';
    FitNamePart(part, address, kMaxFileName - std::min(kMaxFileName, name.size() + extension.size()));
    name += part;
  }
  name += extension;
  return DataPath(name, sub_folder);
}

std::string StoreIndexPath() { return DataFilePath("", ".dbi", 0, kJobsFolder); }

int NextSystemNo() {
  std::lock_guard guard(StoreLock());
  int drawn = 0;
  bool stored = platform::UpdateIniFile(StoreIndexPath(), [&drawn](platform::IniFile& ini) {
    std::string_view last = ini.Get("SYSTEM", "SystemNo").value_or("");
    // A counter that is not a plain number would hand out numbers again: refuse rather than guess.
    if (last.find_first_not_of("0123456789") != std::string_view::npos || last.size() > 10) return false;
    long long value = last.empty() ? 0 : std::stoll(std::string(last));
    if (value >= INT_MAX) return false;
    drawn = static_cast<int>(value + 1);
    return ini.Set("SYSTEM", "SystemNo", std::to_string(drawn));
  });
  return stored ? drawn : 0;
}

std::string DelimiterText(std::string_view text) {
  if (text.find("(,)") != std::string_view::npos) return ",";
  if (text.find("(;)") != std::string_view::npos) return ";";
  if (text.find("(:)") != std::string_view::npos) return ":";
  if (text.find("TAB") != std::string_view::npos) return "\t";
  if (text == ",") return "Comma (,)";
  if (text == ";") return "Semicolon (;)";
  if (text == ":") return "Colon (:)";
  if (text == "\t") return "TAB";
  return {};
}

std::string ChangeExtension(std::string_view extension, std::string_view path) {
  if (extension.empty()) return std::string(path);
  size_t dot = path.rfind('.');
  size_t separator = path.find_last_of("/\\");
  bool has_extension = dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string result(has_extension ? path.substr(0, dot) : path);
  if (extension.front() != '.') result += '.';
  result += extension;
  return result;
}

}  // namespace torvane
