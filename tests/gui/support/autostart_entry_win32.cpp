#include "tests/gui/support/autostart_entry.h"

#include "platform/program.h"

#include <windows.h>

namespace gui_test {
namespace {

constexpr wchar_t kTestsKey[] = L"Software\\Torvane tests";

// A key of the user's, empty, for this process; volatile ones take no lasting keys below them.
HKEY FreshKey(const std::wstring& name, DWORD options) {
  const std::wstring path = std::wstring(kTestsKey) + L"\\" + name + L"-" + std::to_wstring(::GetCurrentProcessId());
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

// The process's HKEY_CURRENT_USER is moved to a key of the test's own while it lasts.
struct AutostartEntry::Place {
  HKEY user = FreshKey(L"autostart", REG_OPTION_NON_VOLATILE);
  HKEY blocked = nullptr;
  ~Place() {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    for (HKEY key : {user, blocked}) {
      if (!key) continue;
      ::RegDeleteTreeW(key, nullptr);
      ::RegCloseKey(key);
    }
    const std::wstring pid = std::to_wstring(::GetCurrentProcessId());
    for (const wchar_t* name : {L"autostart-", L"blocked-"}) {
      ::RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kTestsKey) + L"\\" + name + pid).c_str());
    }
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);  // fails while another test's key is below it
  }
};

AutostartEntry::AutostartEntry() : place_(std::make_unique<Place>()) {
  if (place_->user) ::RegOverridePredefKey(HKEY_CURRENT_USER, place_->user);
}

AutostartEntry::~AutostartEntry() = default;

// A volatile key in the user's place: the Run key, which lasts, cannot be made below it.
bool AutostartEntry::Block() {
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  place_->blocked = FreshKey(L"blocked", REG_OPTION_VOLATILE);
  return place_->blocked && ::RegOverridePredefKey(HKEY_CURRENT_USER, place_->blocked) == ERROR_SUCCESS;
}

bool StartsThisProgram(const std::string& command) { return command == "\"" + platform::ProgramFilePath() + "\""; }

}  // namespace gui_test
