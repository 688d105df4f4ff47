// The connection-string dialog's tests: the driver manager's files they write (the data source and driver named
// below), and the dialog run by a script.
#pragma once

#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/resource/list_dialogs.h"

#include <vector>

namespace list_test {

constexpr const WCHAR* kDriverName = L"Torvane SQLite3";
constexpr const WCHAR* kDataSource = L"Torvane People";

class ConnectionString : public list_test::DataFolderTest {
 protected:
  INT_PTR Run(const CString& existing, std::vector<LoopScript::Step> steps) {
    dialog.m_strConnection = existing;
    return RunScripted(dialog, std::move(steps));
  }
  HWND d() const { return dialog.m_hWnd; }
  // The button's own notification: a button click message is taken or not by the button's state of the moment.
  void Test() {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONN_TEST, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d(), IDC_CONN_TEST)));
  }
  // What a user typing into a field and moving on does.
  void TypeAndLeave(int id, const WCHAR* text) {
    gui_test::Type(d(), id, text);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(d(), id)));
  }

  CDlgConnectionString dialog;
};

}  // namespace list_test
