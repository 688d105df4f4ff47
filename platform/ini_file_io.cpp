// Reading and replacing ini files on disk.
#include "platform/ini.h"

#include "platform/file_bytes.h"
#include "platform/file_io.h"

#include <array>
#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// Writers of one file in this process take the same mutex (files spread over a fixed set).
std::mutex& WriterMutex(const std::string& path) {
  static std::array<std::mutex, 64> mutexes;
  return mutexes[std::hash<std::string>{}(path) % mutexes.size()];
}

}  // namespace

bool LoadIniFile(const std::string& path, IniFile* out, FileStamp* stamp) {
  std::string bytes;
  if (ReadFileBytes(path, &bytes, stamp) != 0) return false;
  *out = IniFile::FromBytes(bytes);
  return true;
}

std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section, std::string_view key) {
  IniFile ini;
  if (!LoadIniFile(path, &ini)) return std::nullopt;
  auto value = ini.Get(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::vector<IniEntry> ReadIniEntries(const std::string& path, std::string_view section) {
  IniFile ini;
  if (!LoadIniFile(path, &ini)) return {};
  return ini.Section(section);
}

bool UpdateIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit) {
  if (path.empty()) return false;
  std::lock_guard guard(WriterMutex(path));
  // Writers in other processes; without a lockable folder the write goes on unlocked.
  const FolderLock folder_lock(FolderOf(path));
  std::string bytes;
  int error = ReadFileBytes(path, &bytes);
  if (error != 0 && error != ENOENT) return false;
  IniFile ini = IniFile::FromBytes(bytes);
  if (!edit(ini)) return false;
  if (!ini.changed()) return true;
  return ReplaceFileBytes(path, ini.ToBytes());
}

bool WriteIniValue(const std::string& path, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) {
  return UpdateIniFile(path, [&](IniFile& ini) { return ini.Set(section, key, value); });
}

}  // namespace platform
