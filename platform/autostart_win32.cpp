// Starting a program when the user logs in: a value of the user's Run key, named after the entry, holding its command
// line.
#include "platform/autostart.h"

#include "platform/wide_win32.h"

#include <windows.h>

namespace platform {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// The Run key, opened with the access asked; null when it cannot be.
HKEY OpenRunKey(REGSAM access) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

}  // namespace

std::string AutostartFolder() { return "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"; }

// One registry value: the system writes it whole or not at all.
bool WriteAutostartEntry(std::string_view name, std::string_view command_line) {
  if (!PlainName(name)) return false;
  HKEY key = OpenRunKey(KEY_SET_VALUE);
  if (!key) return false;
  const std::wstring value = WideFromUtf8(command_line);
  const LONG result = ::RegSetValueExW(key, WideFromUtf8(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool RemoveAutostartEntry(std::string_view name) {
  if (!PlainName(name)) return false;
  HKEY key = OpenRunKey(KEY_SET_VALUE);
  if (!key) return false;
  const LONG result = ::RegDeleteValueW(key, WideFromUtf8(name).c_str());
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

std::optional<std::string> ReadAutostartEntry(std::string_view name) {
  if (!PlainName(name)) return std::nullopt;
  HKEY key = OpenRunKey(KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  const std::wstring value_name = WideFromUtf8(name);
  DWORD type = 0, bytes = 0;
  std::wstring value;
  LONG result = ::RegQueryValueExW(key, value_name.c_str(), nullptr, &type, nullptr, &bytes);
  if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    value.resize(bytes / sizeof(wchar_t) + 1);
    result = ::RegQueryValueExW(key, value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
    value.resize(result == ERROR_SUCCESS ? bytes / sizeof(wchar_t) : 0);
  }
  ::RegCloseKey(key);
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  if (result != ERROR_SUCCESS || value.empty()) return std::nullopt;
  return Utf8FromWide(value);
}

}  // namespace platform
