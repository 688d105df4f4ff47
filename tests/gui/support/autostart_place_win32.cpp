/*
 * Makes writes to the user's Run key fail by replacing the key's access list, and lets them
 * through again by taking the list away. Blocking and unblocking share one helper, which creates
 * the key if it does not exist yet. The destructor unblocks as well, so a test that ends early
 * need not do it. The running program is recognised by its own module path in quotes.
 */
#include "tests/gui/support/autostart_place.h"

#include "platform/wide_win32.h"

#include <windows.h>
#include <aclapi.h>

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
    // The next call opens the key with these same rights, so they stay granted for Unblock to get
    // back in.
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
    // When unblocking, list is still null, which means no access list; an empty one would refuse
    // everyone instead.
    result = ::SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, list, nullptr);
  }
  if (list) ::LocalFree(list);
  if (everyone) ::FreeSid(everyone);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

}  // namespace

bool StartsThisProgram(const std::string& command) {
  WCHAR path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  // A length equal to the buffer size means the path was cut short.
  if (length == 0 || length >= MAX_PATH * 4) return false;
  return command == "\"" + platform::Utf8FromWide(std::wstring_view(path, length)) + "\"";
}

AutostartPlace::AutostartPlace(const std::string& folder) : folder_(folder) {}

AutostartPlace::~AutostartPlace() { Unblock(); }

bool AutostartPlace::Block() { return SetRunKeyAccess(true); }

void AutostartPlace::Unblock() { SetRunKeyAccess(false); }

}  // namespace gui_test
