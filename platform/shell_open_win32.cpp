// Opening an address or a document with the application the user's associations name.
#include "platform/shell_open.h"

#include "platform/wide_win32.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

// ShellExecuteW's answers are the ones the callers know: above 32 the text was handed to an application, 2 nothing
// by that name, 31 no application for it, 0 out of resources.
int ShellOpenUrl(std::string_view target, int flag) {
  if (target.empty()) return kShellOpenEmpty;
  const std::wstring wide = WideFromUtf8(target);
  const auto answer = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, flag == 0 ? L"open" : nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return answer > 32 ? kShellOpenDone : static_cast<int>(answer);
}

}  // namespace platform
