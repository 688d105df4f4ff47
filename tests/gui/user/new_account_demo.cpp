// The new-account wizard alone, for the user-level scenario (new_account_scenario.sh): runs it once on the data
// folder under XDG_DATA_HOME and prints, as they happen, each message box's text ("BOX <text>"), the control id of
// each window given the focus ("FOCUS <id>") and, after Finish, the saved account ("SAVED <number> <server>:<port>
// <login>"). Ends with 0 after Finish, 1 after Cancel.
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/dialogs/new_account_wizard.h"

#include <commctrl.h>

#include <cstdio>

namespace {

// The text of a message box as it becomes active (its static text control), and the focus as it moves.
LRESULT CALLBACK ReportBoxes(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_SETFOCUS && wparam) {
    std::printf("FOCUS %d\n", ::GetDlgCtrlID(reinterpret_cast<HWND>(wparam)));
    std::fflush(stdout);
  }
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wparam);
    WCHAR class_name[16] = {};
    ::GetClassNameW(window, class_name, 16);
    if (::lstrcmpW(class_name, L"#32770") == 0) {
      if (HWND text = ::GetDlgItem(window, 0xFFFF)) {
        WCHAR buffer[1024] = {};
        ::GetWindowTextW(text, buffer, 1024);
        std::printf("BOX %s\n", CString(buffer).ToUtf8().c_str());
        std::fflush(stdout);
      }
    }
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  if (!torvane::PrepareDataFolder("Torvane") || !torvane::PrepareDataSubFolders()) return 2;
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, ReportBoxes, nullptr, ::GetCurrentThreadId());
  CDlgNewAccount wizard;
  const INT_PTR result = wizard.DoModal();
  ::UnhookWindowsHookEx(hook);
  if (result != IDOK) return 1;
  torvane::AccountRecord account;
  torvane::LoadAccount(wizard.m_nAccountNo, &account);
  std::printf("SAVED %d %s:%d %s\n", account.AccountNo, account.SmtpServer.c_str(), account.SmtpPort,
              account.LoginAcc.c_str());
  return 0;
}
