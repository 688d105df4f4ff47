#include "tests/velnor/unix_peer.h"


#include <windows.h>

#include <stdexcept>

namespace test {
namespace {

// The Unix /tmp as this program names it (a drive letter's path, or \\?\unix\tmp when no drive holds it).
std::filesystem::path UnixTemp() {
  using ToDos = wchar_t*(CDECL*)(const char*);
  auto to_dos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  wchar_t* dos = to_dos ? to_dos("/tmp") : nullptr;
  if (!dos) throw std::runtime_error("not under Wine: no Unix /tmp");
  std::filesystem::path path(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  return path;
}

}  // namespace

// Wine makes folders with the mode 0777 less the umask, as the servers need them.
UnixFolder::UnixFolder(std::string_view prefix) : folder_(prefix, UnixTemp()) {}

// The servers' users own some of the files, and their sockets are no files Windows knows: rm removes them all.
UnixFolder::~UnixFolder() { RunUnixShell("rm -rf " + ShellWord(platform::Utf8FromPath(path()))); }

}  // namespace test
