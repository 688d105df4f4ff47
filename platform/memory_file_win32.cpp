#include "platform/memory_file.h"

#include "platform/process.h"
#include "platform/wide_win32.h"

#include <windows.h>

#include <atomic>

namespace platform {

// No file here lives in memory only. A temporary file comes closest: the system keeps its pages in memory as long as
// it can and deletes it when the last handle goes. Others open it by its path while it lives, sharing delete.
MemoryFile::MemoryFile(bool make) {
  if (!make) return;
  static std::atomic<unsigned> counter{0};
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return;
  const std::string name = Utf8FromWide(std::wstring_view(folder, length)) +
                           "torvane-" + std::to_string(ProcessNumber()) + "-" + std::to_string(counter++) + ".tmp";
  HANDLE file = ::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  path_ = name;
}

MemoryFile::~MemoryFile() {
  if (ok()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Handles are not counted against a small limit here.
bool OpenFilesAllow(long) { return true; }

}  // namespace platform
