// The export wizard run as a user: Next, Next, Finish with the output path typed, answering any message box.
#pragma once

#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/export_wizard.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

// The wizard this thread shows: its window that is a property sheet with a page, whatever its caption's language.
inline BOOL CALLBACK KeepWizardSheet(HWND window, LPARAM found) {
  if (!::IsWindowVisible(window) || !::SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
inline HWND FindWizardSheet() {
  HWND sheet = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), KeepWizardSheet, reinterpret_cast<LPARAM>(&sheet));
  return sheet;
}

// start opens the wizard (and returns when it is closed); the message boxes shown meanwhile. look, when given, sees
// the sheet on each page before the user goes on.
inline std::vector<ShownBox> RunExportWizard(const std::string& path, int answer, const std::function<void()>& start,
                                             const std::function<void(HWND sheet)>& look = {}) {
  HWND sheet = nullptr;
  auto find_sheet = [&] { sheet = FindWizardSheet(); };
  auto press = [&](int id) {
    return [&, id] {
      find_sheet();
      if (look && id == ID_WIZNEXT) look(sheet);
      ::SendMessageW(::GetDlgItem(sheet, id), BM_CLICK, 0, 0);
    };
  };
  auto type_path = [&] {
    find_sheet();
    HWND page = ::GetWindow(sheet, GW_CHILD);
    for (; page; page = ::GetWindow(page, GW_HWNDNEXT)) {
      if (HWND edit = ::GetDlgItem(page, IDC_OUTPUT_PATH)) ::SetWindowTextW(edit, CString::FromUtf8(path));
    }
    if (look) look(sheet);
  };
  MessageBoxAnswer boxes(answer);
  LoopScript script({press(ID_WIZNEXT), press(ID_WIZNEXT), type_path, press(ID_WIZFINISH),
                     [&] {
                       find_sheet();
                       if (sheet) ::SendMessageW(::GetDlgItem(sheet, IDCANCEL), BM_CLICK, 0, 0);
                     }},
                    [&] {
                      find_sheet();
                      if (sheet) ::PostMessageW(sheet, WM_CLOSE, 0, 0);
                    });
  start();
  return boxes.boxes();
}
