/*
 * Maps entity numbers to files in the jobs folder, deletes them, and opens all files of one
 * extension so that ListEntities can use their contents without reading them a second time.
 */
#include "torvane/core/store/entity_file.h"

#include "torvane/core/program/paths.h"

#include "platform/file_io.h"

#include <cerrno>

namespace torvane::detail {

std::string EntityFilePath(int number, std::string_view extension) {
  return DataFilePath("", extension, number, kJobsFolder);
}

bool DeleteEntityFile(int number, std::string_view extension) {
  if (number <= 0) return false;
  const int error = platform::RemoveFile(EntityFilePath(number, extension));
  return error == 0 || error == ENOENT;
}

std::vector<ListedFile> ListEntityFiles(std::string_view extension, std::string_view section,
                                        std::string_view number_key) {
  std::vector<std::string> paths;
  ListFolder(DataPath("*" + std::string(extension), kJobsFolder), paths, kListFullPaths);
  std::vector<ListedFile> files;
  files.reserve(paths.size());
  for (std::string& path : paths) {
    IniReader content(path);
    if (!content.exists()) continue;
    const int number = content.Int(section, number_key, 0);
    // Int gives 0 for a missing or empty key and for text without leading digits, so files like
    // that drop out here.
    if (number <= 0) continue;
    files.push_back({std::move(path), number, std::move(content)});
  }
  return files;
}

}  // namespace torvane::detail
