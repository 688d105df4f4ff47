// The connection-string dialog: the string it starts from taken apart, OK's trimming, and the core's prompt running it,
// on the driver manager's files of the test run (connection_string_sources_test.cpp writes them in the winelib build,
// tests/core/odbc_win32_fixture.sh in the Windows build). Its Test Connection on each kind of source runs in the
// winelib build (connection_string_sources_test.cpp).
#include "tests/gui/list_dialogs/connection_string_fixture.h"

#include "platform/ado/data_link.h"
#include "torvane/core/recipients/ado_handles.h"

#include <string>

namespace {

using list_test::ConnectionString;
using list_test::kDataSource;

// The core's prompt runs this dialog in the program: the string it starts from is shown, OK gives the string the
// dialog holds, Cancel gives nothing, also when an existing string was being edited.
struct CorePromptCase {
  const char* name;
  const WCHAR* existing;
  const WCHAR* typed;  // null: left as it is
  int button;
  const char* expected;
};

class CorePrompt : public list_test::DataFolderTest, public testing::WithParamInterface<CorePromptCase> {};

TEST_P(CorePrompt, RunsTheProgramsDialog) {
  const CorePromptCase& c = GetParam();
  UseConnectionStringDialog();
  CString shown;
  bool found = false;
  std::string result;
  {
    LoopScript script({[&] {
                        const HWND d = ::GetActiveWindow();
                        found = ::GetDlgItem(d, IDC_CONN_STRING) != nullptr;
                        if (!found) return;
                        shown = gui_test::Text(d, IDC_CONN_STRING);
                        if (c.typed) gui_test::Type(d, IDC_CONN_STRING, c.typed);
                        gui_test::Click(d, c.button);
                      }},
                      [] {
                        if (HWND d = ::GetActiveWindow()) ::EndDialog(d, IDCANCEL);
                      });
    result = torvane::AdoPromptConnectionString(CString(c.existing).ToUtf8());
  }
  platform::ado::UseDataLinkDialog(nullptr);
  ASSERT_TRUE(found) << "no dialog";
  EXPECT_EQ(shown, c.existing);
  EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorePrompt,
    testing::Values(CorePromptCase{"OkKeepsTheExistingString", L"DSN=Torvane People;", nullptr, IDOK,
                                   "DSN=Torvane People;"},
                    CorePromptCase{"CancelledEditGivesNothing", L"DSN=Torvane People;", L"DSN=Other;", IDCANCEL, ""},
                    CorePromptCase{"NewStringTyped", L"", L"DSN=Torvane People;", IDOK, "DSN=Torvane People;"},
                    CorePromptCase{"CancelledNewGivesNothing", L"", nullptr, IDCANCEL, ""}),
    [](const testing::TestParamInfo<CorePromptCase>& info) { return std::string(info.param.name); });

TEST_F(ConnectionString, TheStringItStartsFromIsTakenApartIntoItsChoices) {
  const CString workbook = CString::FromUtf8(list_test::SourcePath("people.xls"));
  struct Case {
    const char* name;
    CString existing;
    int origin_button;
    int field;
    CString value;
  };
  const Case cases[] = {
      {"data source", L"DSN=Torvane People;UID=x", IDC_CONN_USE_DSN, IDC_CONN_DSN, kDataSource},
      {"driver", L"Driver={Torvane SQLite3};Database=/tmp/x.db", IDC_CONN_USE_DRIVER, IDC_CONN_DATABASE, L"/tmp/x.db"},
      {"Excel file",
       L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + workbook +
           L"\";Extended Properties=\"Excel 8.0;HDR=YES\"",
       IDC_CONN_USE_FILE, IDC_CONN_FILE, workbook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgConnectionString fresh;
    fresh.m_strConnection = c.existing;
    bool checked = false, field_enabled = false;
    CString value, connection;
    LoopScript script({[&] {
                        HWND w = fresh.m_hWnd;
                        checked = ::SendMessageW(::GetDlgItem(w, c.origin_button), BM_GETCHECK, 0, 0) == BST_CHECKED;
                        field_enabled = ::IsWindowEnabled(::GetDlgItem(w, c.field));
                        value = c.field == IDC_CONN_DSN ? gui_test::Chosen(w, c.field) : gui_test::Text(w, c.field);
                        connection = gui_test::Text(w, IDC_CONN_STRING);
                        gui_test::Click(w, IDCANCEL);
                      }},
                      [&] { fresh.EndDialog(kStuck); });
    EXPECT_EQ(fresh.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(field_enabled);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(connection, c.existing);  // shown as it came
  }
}

TEST_F(ConnectionString, OkNeedsAStringAndGivesItTrimmed) {
  bool focused = false;
  const INT_PTR result = Run(L"", {
      [&] {
        gui_test::Type(d(), IDC_CONN_STRING, L"   ");
        gui_test::Click(d(), IDOK);
        focused = list_test::HasFocus(d(), IDC_CONN_STRING);
        gui_test::Type(d(), IDC_CONN_STRING, L"  DSN=Torvane People;  ");
      },
      [&] { gui_test::Click(d(), IDOK); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(focused);
  EXPECT_EQ(dialog.m_strConnection, L"DSN=Torvane People;");
}

}  // namespace
