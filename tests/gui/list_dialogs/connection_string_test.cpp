// The connection-string dialog with unixODBC: the data sources and drivers it offers from the driver manager's
// files, the strings its choices make, the string it starts from taken apart, and Test Connection on real sources.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/loop_script.h"
#include "platform/ado/data_link.h"
#include "torvane/core/recipients/ado_handles.h"
#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/resource/list_dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr INT_PTR kStuck = 99;
constexpr const WCHAR* kDriverName = L"Torvane SQLite3";
constexpr const WCHAR* kDataSource = L"Torvane People";

// The driver manager's files of these tests, named before anything in the program reads them.
class OdbcFiles : public testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<gui_test::TempFolder>("torvane-odbc");
    gui_test::WriteFile(*folder_ / "odbcinst.ini", "[Torvane SQLite3]\nDriver=" + std::string(SQLITE_ODBC_DRIVER) + "\n");
    gui_test::WriteFile(*folder_ / "odbc.ini", "[Torvane People]\nDriver=Torvane SQLite3\nDatabase=" +
                                                   list_test::SourcePath("people.db") + "\nNoCreat=1\n");
    setenv("ODBCSYSINI", folder_->path().c_str(), 1);
    setenv("ODBCINI", (*folder_ / "odbc.ini").c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<gui_test::TempFolder> folder_;
};

[[maybe_unused]] testing::Environment* const odbc_files = testing::AddGlobalTestEnvironment(new OdbcFiles);

class ConnectionString : public list_test::DataFolderTest {
 protected:
  INT_PTR Run(const CString& existing, std::vector<LoopScript::Step> steps) {
    dialog.m_strConnection = existing;
    LoopScript script(std::move(steps), [this] { dialog.EndDialog(kStuck); });
    return dialog.DoModal();
  }
  HWND d() const { return dialog.m_hWnd; }
  // The button's own notification: a button click message is taken or not by the button's state of the moment.
  void Test() {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONN_TEST, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d(), IDC_CONN_TEST)));
  }
  // What a user typing into a field and moving on does.
  void TypeAndLeave(int id, const WCHAR* text) {
    list_test::Type(d(), id, text);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(d(), id)));
  }

  CDlgConnectionString dialog;
};

TEST_F(ConnectionString, EachOriginBuildsAStringThatTestConnectionOpens) {
  const CString database = CString::FromUtf8(list_test::SourcePath("people.db"));
  const CString workbook = CString::FromUtf8(list_test::SourcePath("people.xls"));
  const CString access = CString::FromUtf8(list_test::AccessFixture("fruit.mdb"));
  struct Seen {
    CString connection;
    CString result;
  };
  std::vector<CString> sources, drivers;
  std::vector<Seen> seen;
  auto note = [&] {
    Test();
    seen.push_back({list_test::Text(d(), IDC_CONN_STRING), list_test::Text(d(), IDC_CONN_RESULT)});
  };
  const INT_PTR result = Run(L"", {
      [&] {
        sources = list_test::Entries(d(), IDC_CONN_DSN);
        drivers = list_test::Entries(d(), IDC_CONN_DRIVER);
        list_test::Choose(d(), IDC_CONN_DSN, kDataSource);
        note();
        list_test::Click(d(), IDC_CONN_USE_DRIVER);
        list_test::Choose(d(), IDC_CONN_DRIVER, kDriverName);
        TypeAndLeave(IDC_CONN_DATABASE, database);
        note();
        list_test::Click(d(), IDC_CONN_USE_FILE);
        TypeAndLeave(IDC_CONN_FILE, workbook);
        note();
        TypeAndLeave(IDC_CONN_FILE, access);
        note();
        // A string typed by hand is tested as it stands.
        list_test::Type(d(), IDC_CONN_STRING, L"Driver={No Such Driver};Database=x");
        note();
      },
      [&] { list_test::Click(d(), IDOK); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(sources, std::vector<CString>{kDataSource});
  EXPECT_EQ(drivers, std::vector<CString>{kDriverName});
  ASSERT_EQ(seen.size(), 5u);
  const CString succeeded = L"Test connection succeeded.";
  EXPECT_EQ(seen[0].connection, L"DSN=Torvane People;");
  EXPECT_EQ(seen[0].result, succeeded);
  EXPECT_EQ(seen[1].connection, L"Driver={Torvane SQLite3};Database=" + database + L";");
  EXPECT_EQ(seen[1].result, succeeded);
  EXPECT_EQ(seen[2].connection, L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + workbook +
                                    L"\";Persist Security Info=False;Extended Properties=\"Excel 8.0;HDR=YES\"");
  EXPECT_EQ(seen[2].result, succeeded);
  EXPECT_EQ(seen[3].connection,
            L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + access + L"\";Persist Security Info=False");
  EXPECT_EQ(seen[3].result, succeeded);
  EXPECT_EQ(seen[4].result.Find(L"Test connection failed: "), 0);
  EXPECT_GT(seen[4].result.GetLength(), CString(L"Test connection failed: ").GetLength());
  EXPECT_EQ(dialog.m_strConnection, L"Driver={No Such Driver};Database=x");
}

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
                        shown = list_test::Text(d, IDC_CONN_STRING);
                        if (c.typed) list_test::Type(d, IDC_CONN_STRING, c.typed);
                        list_test::Click(d, c.button);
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
                        value = c.field == IDC_CONN_DSN ? list_test::Chosen(w, c.field) : list_test::Text(w, c.field);
                        connection = list_test::Text(w, IDC_CONN_STRING);
                        list_test::Click(w, IDCANCEL);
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
        list_test::Type(d(), IDC_CONN_STRING, L"   ");
        list_test::Click(d(), IDOK);
        focused = list_test::HasFocus(d(), IDC_CONN_STRING);
        list_test::Type(d(), IDC_CONN_STRING, L"  DSN=Torvane People;  ");
      },
      [&] { list_test::Click(d(), IDOK); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(focused);
  EXPECT_EQ(dialog.m_strConnection, L"DSN=Torvane People;");
}

// An Access "file" that is a pipe nobody writes: opening it waits for ever. The dialog stays usable meanwhile, Escape
// gives up the test (the dialog stays open), and a test given up is not called a success.
TEST_F(ConnectionString, EscapeGivesUpATestThatWaitsAndDoesNotCallItASuccess) {
  const std::string pipe = *home / "waiting.mdb";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  CString result_while_testing, result_after;
  bool ok_while_testing = true, open_after = false, waited = false;
  const INT_PTR result = Run(CString::FromUtf8(list_test::AccessConnection(pipe)), {
      [&] {
        // The test's wait runs its own message loop: a script of its own plays the user there.
        LoopScript while_testing({[&] {
                                    waited = true;
                                    result_while_testing = list_test::Text(d(), IDC_CONN_RESULT);
                                    ok_while_testing = ::IsWindowEnabled(::GetDlgItem(d(), IDOK)) != FALSE;
                                    list_test::Click(d(), IDCANCEL);
                                  }},
                                 [&] { list_test::Click(d(), IDCANCEL); });
        Test();
        result_after = list_test::Text(d(), IDC_CONN_RESULT);
        open_after = ::IsWindowVisible(d()) != FALSE;
      },
      [&] { list_test::Click(d(), IDCANCEL); },
  });
  // A writer lets the abandoned open end, so that its thread finishes.
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  EXPECT_EQ(result, IDCANCEL);
  // The database reader does not always wait on the pipe: then it fails at once and nothing here can be given up.
  if (!waited) GTEST_SKIP() << "the reader did not wait: " << result_after.ToUtf8();
  EXPECT_EQ(result_while_testing, L"Connecting...");
  EXPECT_FALSE(ok_while_testing);
  EXPECT_TRUE(open_after);
  EXPECT_EQ(result_after, L"Test connection cancelled.");
}

}  // namespace
