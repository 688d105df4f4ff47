/*
 * Reads the process's figures from the Windows API: times go through Seconds, memory figures
 * through Memory, and the program's path is quoted for cmd.
 */
#include "bench/process_stats.h"

#include "platform/wide_win32.h"

#include <windows.h>
#include <psapi.h>

#include <malloc.h>

namespace bench {
namespace {

double Seconds(const FILETIME& time) {
  // A FILETIME counts 100 ns steps in two 32-bit halves: 10,000,000 steps make 1 second.
  return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 1e-7;
}

PROCESS_MEMORY_COUNTERS_EX Memory() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  // The size tells the call that this is the longer EX structure, the one with PrivateUsage; hence
  // the cast below too.
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters;
}

}  // namespace

double ProcessCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  return Seconds(kernel) + Seconds(user);
}

double ThreadCpuSeconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  return Seconds(kernel) + Seconds(user);
}

double ResidentBytes() { return static_cast<double>(Memory().WorkingSetSize); }

double PeakResidentBytes() { return static_cast<double>(Memory().PeakWorkingSetSize); }

double HeapBytes() { return static_cast<double>(Memory().PrivateUsage); }

void TrimHeap() { ::_heapmin(); }

std::string OwnCommand(const std::string& arguments) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length;
  // A result equal to the buffer's size means the path was cut off, so the buffer doubles (260,
  // 520, ...) and the call is repeated. A failure returns 0, which ends the loop with an empty
  // path.
  while ((length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  // cmd /c drops the line's first and last quote when it starts with one: a pair around the whole keeps the rest.
  return "\"\"" + platform::Utf8FromWide(path) + "\" " + arguments + "\"";
}

}  // namespace bench
