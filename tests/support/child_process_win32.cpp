#include "tests/support/child_process.h"

#include "platform/program.h"
#include "platform/wide_win32.h"
#include "tests/support/child_process_system.h"
#include "tests/support/command_line_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace test {
namespace {

// The exit code TerminateProcess gives a killed child: beyond what a step returns.
constexpr UINT kKilled = 0x4B1D;

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Whether the process ended with a code of its own, and which; -1 for a kill or a crash (codes past 255).
int ExitCode(HANDLE process) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return -1;
  if (code > 255) {
    // The system's code tells a crash (0xC0000005) from a start that failed (0xC0000135...): worth a line in the log.
    if (code != kKilled) std::fprintf(stderr, "child process ended with 0x%lx\n", static_cast<unsigned long>(code));
    return -1;
  }
  return static_cast<int>(code);
}

}  // namespace

bool WritePipe(std::intptr_t pipe, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (!::WriteFile(Handle(pipe), bytes, piece, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

Child::Child(const std::string& step, const std::vector<std::string>& args) {
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, nullptr, 0)) {
    std::fprintf(stderr, "child process pipe not made: error %lu\n", static_cast<unsigned long>(::GetLastError()));
    return;
  }
  // A child inherits every inheritable handle: the writing end is one only while its own child starts, so that a
  // child started from another thread never holds it (the reader would wait for that child's end too).
  static std::mutex starting;
  const std::lock_guard lock(starting);
  HANDLE inherited = nullptr;
  const HANDLE self = ::GetCurrentProcess();
  const BOOL duplicated = ::DuplicateHandle(self, write_end, self, &inherited, 0, TRUE, DUPLICATE_SAME_ACCESS);
  ::CloseHandle(write_end);
  if (!duplicated) {
    ::CloseHandle(read_end);
    return;
  }
  const std::vector<std::string> argv =
      ChildArguments(platform::ProgramFilePath(), step, reinterpret_cast<std::intptr_t>(inherited), args);
  std::wstring command = CommandLine(argv);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // Under Wine on a loaded machine a start has failed once just after a child was killed (cause not known): each
  // failure is said, and the start tried again a few times before the step counts as not started.
  BOOL ok = FALSE;
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    if (attempt > 0) ::Sleep(200);
    ok = ::CreateProcessW(platform::WideFromUtf8(argv[0]).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &started);
    if (!ok) {
      std::fprintf(stderr, "child process not started: error %lu\n", static_cast<unsigned long>(::GetLastError()));
    }
  }
  ::CloseHandle(inherited);
  if (!ok) {
    ::CloseHandle(read_end);
    return;
  }
  ::CloseHandle(started.hThread);
  process_ = reinterpret_cast<std::intptr_t>(started.hProcess);
  progress_ = reinterpret_cast<std::intptr_t>(read_end);
}

Child::~Child() {
  if (process_ == -1) return;
  if (!ended_) Kill();
  ::CloseHandle(Handle(progress_));
  ::CloseHandle(Handle(process_));
}

std::int64_t Child::ReadSome(void* buffer, std::size_t size) {
  DWORD got = 0;
  // ERROR_BROKEN_PIPE: the child ended and no byte is left.
  if (!::ReadFile(Handle(progress_), buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)), &got, nullptr)) {
    return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return got;
}

bool Child::Kill() {
  if (process_ == -1 || ended_) return false;
  // Fails, or leaves the code the child gave, when it had already ended by itself.
  const BOOL terminated = ::TerminateProcess(Handle(process_), kKilled);
  ::WaitForSingleObject(Handle(process_), INFINITE);
  ended_ = true;
  DWORD code = 0;
  const bool killed = terminated && ::GetExitCodeProcess(Handle(process_), &code) && code == kKilled;
  code_ = ExitCode(Handle(process_));
  return killed;
}

int Child::Wait() {
  if (process_ == -1) return -1;
  if (!ended_) {
    ::WaitForSingleObject(Handle(process_), INFINITE);
    ended_ = true;
    code_ = ExitCode(Handle(process_));
  }
  return code_;
}

}  // namespace test
