// Not a check: each list dialog on screen for a while with real data, to be looked at and photographed under Xvfb
// (list_dialogs/showcase.sh). Disabled in the test run.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"

#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/dialogs/lists/database_list_editor.h"
#include "torvane/dialogs/lists/manual_list_dialog.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/lists/text_list_editor.h"
#include "torvane/resource/list_dialogs.h"

namespace {

// Shows the list manager, two list editors, the manual list, the connection string dialog and the
// new-list wizard one after another, with stored sample lists behind them. ShowFor starts a timer
// and blocks in DoModal until CloseActive, called from the dialog's own message loop, posts a
// Cancel command to the active window. The wizard part sets the same timer itself, because a
// script has to bring the wizard to the right page meanwhile. The test compares nothing.
void CALLBACK CloseActive(HWND, UINT, UINT_PTR, DWORD) {
  ::PostMessageW(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
}

// Keeps the dialog up for the given time, then closes it.
void ShowFor(CDialog& dialog, int seconds) {
  // Without a window the id 0 is ignored and the system returns one of its own, which KillTimer
  // needs. The timer repeats: 4 seconds make 4000 ms, and a Cancel that closed nothing is followed
  // by another.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), CloseActive);
  dialog.DoModal();
  ::KillTimer(nullptr, timer);
}

class ListShowcase : public list_test::DataFolderTest {};

TEST_F(ListShowcase, DISABLED_EachDialog) {
  const std::string csv = Write("customers.csv",
                                "Email,Name,City\r\nann@example.com,Ann Lee,Oslo\r\nbob@example.com,Bob Stone,Rome\r\n"
                                "cy@example.com,Cy Young,Lima\r\n");
  torvane::RecipientsListSettings text;
  text.RcptlistName = "Customers";
  text.TargetFile = csv;
  text.FieldEmail = "Email";
  text.FieldName = "Name";
  text.Description = "From the shop";
  // The editors are opened by list number, so the number is kept for m_nListNo below.
  const int text_list = StoreList(text);
  torvane::RecipientsListSettings database;
  database.RcptlistName = "People";
  database.RcptlistType = torvane::kListDatabase;
  database.ConnectString = list_test::SqliteConnection(list_test::SourcePath("people.db"));
  database.Table = "people";
  database.SQL = "Select * from [people]";
  database.FieldEmail = "email";
  database.FieldName = "name";
  const int database_list = StoreList(database);
  torvane::RecipientsListSettings excel;
  excel.RcptlistName = "Workbook";
  excel.RcptlistType = torvane::kListExcel;
  excel.TargetFile = list_test::SourcePath("people.xls");
  excel.ConnectString = list_test::ExcelConnection(excel.TargetFile);
  excel.FieldEmail = "Email";
  // The number is dropped because no editor is opened on this list; it is stored to be one more
  // list in the data folder.
  StoreList(excel);

  const int seconds = 4;
  CDlgRecipientsList manager;
  ShowFor(manager, seconds);
  CDlgRecipientsListTextFile text_editor;
  text_editor.m_nListNo = text_list;
  ShowFor(text_editor, seconds);
  CDlgRecipientsListDatabase database_editor;
  database_editor.m_nListNo = database_list;
  ShowFor(database_editor, seconds);
  CDlgManualList manual;
  ShowFor(manual, seconds);
  CDlgConnectionString connection;
  connection.m_strConnection = CString::FromUtf8(list_test::SqliteConnection(list_test::SourcePath("people.db")));
  ShowFor(connection, seconds);

  // The new-list wizard on each of its pages.
  struct WizardShow {
    int kind;
    std::string file;
    const WCHAR* table;
  };
  // Kind -1 stands for the wizard's first page as it opens; the null table marks a source without
  // a table to choose.
  const WizardShow shows[] = {{-1, "", nullptr},
                              {CDlgNewListCreate::kText, csv, nullptr},
                              {CDlgNewListCreate::kAccess, list_test::AccessFixture("fruit.mdb"), L"Fruit"}};
  for (const WizardShow& show : shows) {
    CDlgNewList wizard;
    wizard.m_chooseFile = [&](CWnd*, const WCHAR*, const WCHAR*, CString& path) {
      path = CString::FromUtf8(show.file);
      return true;
    };
    LoopScript script({[&] {
                        // Must return before the radio buttons are touched: with -1 the id to tick
                        // would lie one below the first button.
                        if (show.kind < 0) return;
                        ::CheckRadioButton(wizard.m_pageCreate.m_hWnd, IDC_LIST_SOURCE_TEXT, IDC_LIST_SOURCE_MANUAL,
                                           IDC_LIST_SOURCE_TEXT + show.kind);
                        wizard.PressButton(PSBTN_NEXT);
                        // The table control belongs to the page Next has just opened, so the
                        // active page is looked up after the press.
                        if (show.table) gui_test::Choose(wizard.GetActivePage()->m_hWnd, IDC_LIST_TABLE, show.table);
                      }},
                      nullptr);
    // Started after the script is set up and killed once DoModal returns, so it cannot close the
    // next round's wizard.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, seconds * 1000, CloseActive);
    wizard.DoModal();
    ::KillTimer(nullptr, timer);
  }
}

}  // namespace
