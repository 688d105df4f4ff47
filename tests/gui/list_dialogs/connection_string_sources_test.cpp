// The connection-string dialog's Test Connection on real sources of every kind, a workbook among them, and on an Access
// "file" that never answers (a POSIX pipe): the winelib build's, whose unixODBC reads workbooks and pipes, with the
// driver manager's files of its own (named in its environment, which unixODBC reads in a winelib process).
#include "tests/gui/list_dialogs/connection_string_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

using list_test::ConnectionString;
using list_test::kDataSource;
using list_test::kDriverName;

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
    seen.push_back({gui_test::Text(d(), IDC_CONN_STRING), gui_test::Text(d(), IDC_CONN_RESULT)});
  };
  const INT_PTR result = Run(L"", {
      [&] {
        sources = gui_test::Entries(d(), IDC_CONN_DSN);
        drivers = gui_test::Entries(d(), IDC_CONN_DRIVER);
        gui_test::Choose(d(), IDC_CONN_DSN, kDataSource);
        note();
        gui_test::Click(d(), IDC_CONN_USE_DRIVER);
        gui_test::Choose(d(), IDC_CONN_DRIVER, kDriverName);
        TypeAndLeave(IDC_CONN_DATABASE, database);
        note();
        gui_test::Click(d(), IDC_CONN_USE_FILE);
        TypeAndLeave(IDC_CONN_FILE, workbook);
        note();
        TypeAndLeave(IDC_CONN_FILE, access);
        note();
        // A string typed by hand is tested as it stands.
        gui_test::Type(d(), IDC_CONN_STRING, L"Driver={No Such Driver};Database=x");
        note();
      },
      [&] { gui_test::Click(d(), IDOK); },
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
                                    result_while_testing = gui_test::Text(d(), IDC_CONN_RESULT);
                                    ok_while_testing = ::IsWindowEnabled(::GetDlgItem(d(), IDOK)) != FALSE;
                                    gui_test::Click(d(), IDCANCEL);
                                  }},
                                 [&] { gui_test::Click(d(), IDCANCEL); });
        Test();
        result_after = gui_test::Text(d(), IDC_CONN_RESULT);
        open_after = ::IsWindowVisible(d()) != FALSE;
      },
      [&] { gui_test::Click(d(), IDCANCEL); },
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
