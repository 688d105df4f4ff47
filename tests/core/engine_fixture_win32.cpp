// The engine fixture's system half on Windows: threads from a snapshot of the system's, the workers' files in memory
// taken away with the temporary folder they are made in.
#include "tests/core/engine_fixture.h"

#include "platform/utf8_path.h"
#include "platform/wide_win32.h"
#include "tests/support/environment.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

namespace test {

// Handles count against no small limit here; a file in memory is a temporary file (platform/memory_file_win32.cpp),
// which cannot be made while TMP names a folder that does not exist.
struct NoFilesInMemory::Saved {
  std::optional<std::string> tmp;
};

NoFilesInMemory::NoFilesInMemory(bool take_away) {
  if (!take_away) return;
  saved_ = std::make_unique<Saved>(Saved{Environment("TMP")});
  SetEnvironment("TMP", "C:\\torvane-no-such-folder\\");
}

NoFilesInMemory::~NoFilesInMemory() {
  if (saved_) SetEnvironment("TMP", saved_->tmp);
}

bool MakeFullFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::create_directories(platform::PathFromUtf8(path), error);
}

void RemoveFullFile(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(platform::PathFromUtf8(path), error);
}

namespace {

// Whether the address lies in the image of the module (not loaded: no).
bool InModule(std::uintptr_t address, HMODULE module) {
  if (!module) return false;
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  return address >= base && address < base + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

// The threads that this program's code and the library started: those starting in the program's image, the library's
// or the C runtime's (where _beginthreadex, and so std::thread, starts them). The system starts threads of its own in
// a process as it likes (Wine's thread pool, its services' connections) and keeps them.
int ThreadCount() {
  using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  constexpr int kThreadStartAddress = 9;  // ThreadQuerySetWin32StartAddress
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE || !query) return -1;
  const DWORD self = ::GetCurrentProcessId();
  const HMODULE modules[] = {::GetModuleHandleW(nullptr), ::GetModuleHandleW(L"Velnor.dll"),
                             ::GetModuleHandleW(L"msvcrt.dll"), ::GetModuleHandleW(L"ucrtbase.dll")};
  int n = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != self) continue;
    const HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;  // ended meanwhile
    void* start = nullptr;
    if (query(thread, kThreadStartAddress, &start, sizeof start, nullptr) == 0) {
      const auto address = reinterpret_cast<std::uintptr_t>(start);
      n += std::any_of(std::begin(modules), std::end(modules), [&](HMODULE m) { return InModule(address, m); });
    }
    ::CloseHandle(thread);
  }
  ::CloseHandle(snapshot);
  return n;
}

// The system keeps the folder's changes from the first read on, up to the size of its buffer, which is made large
// enough for every file a test makes there.
struct PeakFiles::Watch {
  std::string folder;
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE changed = nullptr;
  OVERLAPPED overlapped{};
  std::vector<DWORD> buffer = std::vector<DWORD>(1 << 18);
  bool reading = false;

  bool Read() {
    ::ResetEvent(changed);
    overlapped = {};
    overlapped.hEvent = changed;
    reading = ::ReadDirectoryChangesW(handle, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE,
                                      FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped, nullptr);
    return reading;
  }
};

PeakFiles::PeakFiles(const std::string& folder) : watch_(std::make_unique<Watch>()) {
  Watch& w = *watch_;
  w.folder = folder;
  w.handle = ::CreateFileW(platform::WideFromUtf8(folder).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  w.changed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (w.handle != INVALID_HANDLE_VALUE && w.changed) w.Read();
}

PeakFiles::~PeakFiles() {
  Watch& w = *watch_;
  if (w.reading) {
    ::CancelIo(w.handle);
    DWORD ignored = 0;
    ::GetOverlappedResult(w.handle, &w.overlapped, &ignored, TRUE);
  }
  if (w.changed) ::CloseHandle(w.changed);
  if (w.handle != INVALID_HANDLE_VALUE) ::CloseHandle(w.handle);
}

bool PeakFiles::ok() const { return watch_->reading; }

int PeakFiles::Peak() {
  Watch& w = *watch_;
  // The changes reach the watch a moment after they happened: read until it counts the files the folder holds now.
  const auto files_now = [&] {
    std::error_code ignored;
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(w.folder, ignored), {}));
  };
  for (int waited = 0; w.reading && waited < 10000; waited += 10) {
    DWORD bytes = 0;
    if (::WaitForSingleObject(w.changed, 10) != WAIT_OBJECT_0) {
      if (now_ == files_now()) break;
      continue;
    }
    if (!::GetOverlappedResult(w.handle, &w.overlapped, &bytes, FALSE) || bytes == 0) lost_ = true;
    for (DWORD at = 0; bytes > 0;) {
      const auto* change =
          reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(reinterpret_cast<const char*>(w.buffer.data()) + at);
      if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
        peak_ = std::max(peak_, ++now_);
      }
      if (change->Action == FILE_ACTION_REMOVED || change->Action == FILE_ACTION_RENAMED_OLD_NAME) --now_;
      if (change->NextEntryOffset == 0) break;
      at += change->NextEntryOffset;
    }
    w.Read();
  }
  return lost_ ? -1 : peak_;
}

}  // namespace test
