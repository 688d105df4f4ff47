/*
 * Follows the /proc/self/exe link to the program's path; when that fails, both the path and the
 * folder are empty.
 */
#include "platform/program.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFilePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string ProgramFolder() { return std::filesystem::path(ProgramFilePath()).parent_path().string(); }

}  // namespace platform
