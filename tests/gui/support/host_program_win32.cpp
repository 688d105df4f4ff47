#include "tests/gui/support/host_program.h"

#include "platform/wide_win32.h"
#include "tests/support/process.h"

#include <windows.h>
#include <aclapi.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gui_test {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Sets the Run key's access list: everyone denied writes (blocked), or none at all (everyone may do anything).
bool SetRunKeyAccess(bool blocked) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, WRITE_DAC | KEY_READ, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  PACL list = nullptr;
  DWORD result = ERROR_SUCCESS;
  if (blocked) {
    if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
      ::RegCloseKey(key);
      return false;
    }
    EXPLICIT_ACCESSW entries[2] = {};
    entries[0].grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;
    entries[0].grfAccessMode = DENY_ACCESS;
    entries[1].grfAccessPermissions = KEY_READ | WRITE_DAC;
    entries[1].grfAccessMode = GRANT_ACCESS;
    for (EXPLICIT_ACCESSW& entry : entries) {
      entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
      entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
      entry.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    }
    result = ::SetEntriesInAclW(2, entries, nullptr, &list);
  }
  if (result == ERROR_SUCCESS) {
    result = ::SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, list, nullptr);
  }
  if (list) ::LocalFree(list);
  if (everyone) ::FreeSid(everyone);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

struct HostProgram::State {
  std::unique_ptr<test::Process> process;
};

HostProgram::HostProgram(const std::vector<std::string>& argv) : state_(std::make_unique<State>()) {
  try {
    state_->process = std::make_unique<test::Process>(argv);
  } catch (const std::runtime_error&) {
  }
}

HostProgram::~HostProgram() = default;

bool HostProgram::started() const { return state_->process != nullptr; }

bool HostProgram::ReadLine(std::string* line) {
  line->clear();
  if (!state_->process) return false;
  *line = state_->process->ReadLine(60000);
  // An empty answer is an empty line only while the program still runs or has more to say.
  return !line->empty() || state_->process->Running();
}

std::string HostPath(const std::string& path) { return test::PeerPath(path); }

// Wine opens the host's files in this very process: /proc/self, read through the drive of the Unix root, gives its pid, and
// a host program looks at that process's open files.
bool OpenHere(const std::string& path) {
  std::string stat;
  FILE* file = ::_wfopen(L"Z:\\proc\\self\\stat", L"rb");
  if (!file) return false;
  char head[32] = {};
  std::fread(head, 1, sizeof head - 1, file);
  std::fclose(file);
  const std::string pid = std::to_string(std::atoi(head));
  HostProgram python({"/usr/bin/python3", "-c",
                      "import os,sys\n"
                      "folder = '/proc/%s/fd' % sys.argv[1]\n"
                      "def target(name):\n"
                      "  try: return os.readlink(os.path.join(folder, name))\n"
                      "  except OSError: return ''\n"
                      "print(int(any(target(n).startswith(sys.argv[2]) for n in os.listdir(folder))))",
                      pid, path});
  std::string line;
  return python.ReadLine(&line) && line == "1";
}

bool StartsThisProgram(const std::string& command) {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return false;
  return command == "\"" + platform::Utf8FromWide(std::wstring_view(path, length)) + "\"";
}

AutostartPlace::AutostartPlace(const std::string& folder) : folder_(folder) {}

AutostartPlace::~AutostartPlace() { Unblock(); }

bool AutostartPlace::Block() { return SetRunKeyAccess(true); }

void AutostartPlace::Unblock() { SetRunKeyAccess(false); }

}  // namespace gui_test
