// How the tool windows look: each painted and compared with its golden image, on a data folder of fixed name and
// content. DISABLED_Showcase shows each one on a display for a few seconds, to be looked at (and photographed).
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/support/golden_image.h"
#include "tests/gui/tools/export_wizard_run.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/about_box.h"
#include "torvane/tools/exclude_entry_dialog.h"
#include "torvane/tools/exclude_manager.h"
#include "torvane/tools/export_wizard.h"
#include "torvane/tools/pop3_manager.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/settings_dialog.h"

#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

constexpr char kFixedDataFolder[] = "/tmp/torvane-tool-windows-look";

class ToolWindowsLook : public testing::Test {
 protected:
  void SetUp() override {
    gui_test::RemoveTree(kFixedDataFolder);
    ASSERT_TRUE(gui_test::MakeFolders(kFixedDataFolder));
    torvane::SetDataFolder(kFixedDataFolder);
    ASSERT_EQ(torvane::PrepareDataSubFolders(), 1);
    torvane::ForgetCurrentLanguage();
    char name[64];
    std::snprintf(name, sizeof name, "%s/jobs/%.10d.job", kFixedDataFolder, job_no);
    ASSERT_TRUE(gui_test::WriteFile(name, "[Job]\r\nJobNo=7\r\nJobName=Spring News\r\nStatus=3\r\n"));
    std::snprintf(name, sizeof name, "%s/jobs/%.10d.rpt", kFixedDataFolder, job_no);
    ASSERT_TRUE(gui_test::WriteFile(
        name,
        "[ResultList]\r\nann@x.org=1\r\nbob@x.org=1\r\n[ann@x.org]\r\nRcptTo=ann@x.org\r\nSentResult=1\r\n"
        "SentTime=2026-12-01 10:00:00\r\n[bob@x.org]\r\nRcptTo=bob@x.org\r\nSentResult=-2\r\n"
        "SentTime=2026-12-01 10:00:01\r\nSentError=550 5.1.1 Recipient address rejected, no such user\r\n"
        "[ResultSkipped]\r\ncid@y.org=Excluded by the global exclude list\r\n"));
    torvane::AddGlobalExclude("example.org", "-");
    torvane::AddGlobalExclude("bob@x.com", "vip");
    test::Pop3MailboxBuilder("list@example.test")
        .Server("pop.example.test", 995)
        .LastRetrieved("2026-12-01 10:05:00")
        .Save();
  }
  void TearDown() override {
    torvane::FlushAllJobReports(true);
    torvane::SetDataFolder("");
    gui_test::RemoveTree(kFixedDataFolder);
    DeleteTempObjects();
  }
  // Creates the window modeless, lets it settle, compares it and destroys it.
  void Check(CDialog& window, UINT template_id, const char* golden, const std::function<void()>& arrange = {}) {
    ASSERT_TRUE(window.Create(template_id));
    if (arrange) arrange();
    window.ShowWindow(SW_SHOWNOACTIVATE);
    PumpMessages();
    EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(window.m_hWnd), golden, gui_test::kDialogTolerance));
    window.DestroyWindow();
  }
  const int job_no = 7;
};

TEST_F(ToolWindowsLook, EachWindowAsDesigned) {
  {
    CDlgSettings settings;
    Check(settings, IDD_SETTINGS, "tool_settings");
  }
  {
    CDlgReport report(CDlgReport::kDetailedResults);
    report.m_nJobNo = job_no;
    Check(report, IDD_REPORT, "tool_report_results");
  }
  {
    ASSERT_TRUE(gui_test::WriteFile(torvane::DataFilePath({}, ".log", job_no, torvane::kLogsFolder),
                                    "[2026-12-01 10:00:00] Job started: 2 recipients\r\n"
                                    "[2026-12-01 10:00:01] bob@x.org: 550 5.1.1 Recipient address rejected\r\n"
                                    "[2026-12-01 10:00:02] Job finished\r\n"));
    // The window opens on the first two tabs only: the user turns to the logs.
    CDlgReport report;
    report.m_nJobNo = job_no;
    Check(report, IDD_REPORT, "tool_report_logs", [&] { report.m_tabs.ActivatePage(CDlgReport::kDeliveryLogs); });
  }
  {
    CDlgExcludeManager manager;
    Check(manager, IDD_EXCLUDE_MANAGER, "tool_exclusion_manager");
  }
  {
    CDlgPop3Manager manager;
    Check(manager, IDD_POP3_MANAGER, "tool_pop3_manager");
  }
  {
    CDlgPop3Manager manager;
    Check(manager, IDD_POP3_MANAGER, "tool_pop3_retrieving_test", [&] { manager.m_tabs.ActivatePage(1); });
  }
  {
    CDlgExclude entry;
    entry.m_strEntries = L"example.org; bob@x.com: vip";
    Check(entry, IDD_EXCLUDE_ENTRY, "tool_exclusion_entry");
  }
}

TEST_F(ToolWindowsLook, AboutBoxAsDesigned) {
  // Credits of fixed words: the English ones carry this year.
  struct LanguageFile {
    const std::string path = torvane::ProgramPath("ToolLook.ini", "language");
    ~LanguageFile() {
      std::remove(path.c_str());
      torvane::ForgetCurrentLanguage();
    }
  } language;
  ASSERT_TRUE(gui_test::WriteFile(language.path,
                                  "[DlgAbout]\r\nVistaBarCnt=2\r\nVistaBar001=About Torvane\r\nVistaBar002=Version 1.1\r\n"
                                  "CreditCnt=3\r\nCredit001=Torvane 1.1\r\nCredit002=Personalised e-mail\r\n"
                                  "Credit003=Mail service: Velnor\r\n"));
  torvane::SetLanguage("", "ToolLook");
  CDlgAbout about;
  // The credits at a fixed moment of their animation: the box's own timers stopped, the first page revealed by a
  // fixed number of steps from a fixed seed.
  const auto stop_timers = [&] {
    for (UINT_PTR timer = JMatrixCtrl::kPageTimer; timer <= JMatrixCtrl::kStreamTimer; ++timer) {
      ::KillTimer(about.m_credits.m_hWnd, timer);
    }
  };
  Check(about, IDD_ABOUT, "tool_about_box", [&] {
    stop_timers();
    about.m_credits.Seed(7);
    about.m_credits.NextPage();
    for (int tick = 0; tick < 60; ++tick) {
      for (UINT_PTR timer : {JMatrixCtrl::kRainTimer, JMatrixCtrl::kCursorTimer, JMatrixCtrl::kRevealTimer}) {
        about.m_credits.SendMessage(WM_TIMER, timer);
      }
    }
    // The steps start timers of their own; left running they would move the picture while the window settles.
    stop_timers();
  });
}

TEST_F(ToolWindowsLook, ExportWizardPagesAsDesigned) {
  CDlgReport source(CDlgReport::kDetailedResults);
  source.m_nJobNo = job_no;
  ASSERT_TRUE(source.Create(IDD_REPORT));
  const char* pages[] = {"tool_export_begin", "tool_export_column", "tool_export_output"};
  size_t page = 0;
  const std::string output = std::string(kFixedDataFolder) + "/export.csv";
  RunExportWizard(
      output, IDYES, [&] { torvane::RunExport(&source, *source.m_pageResults.ExportRows(), L"Spring News", false); },
      [&](HWND sheet) {
        ASSERT_LT(page, std::size(pages));
        EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(sheet), pages[page], gui_test::kDialogTolerance));
        ++page;
      });
  EXPECT_EQ(page, std::size(pages));
  source.DestroyWindow();
}

// The window the showcase shows now, closed by its timer.
CDialog* g_shown = nullptr;

void CALLBACK CloseShown(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (g_shown && g_shown->m_hWnd) {
    ::PostMessageW(g_shown->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  } else if (HWND wizard = ::FindWindowW(nullptr, L"Export Wizard")) {
    ::PostMessageW(wizard, WM_COMMAND, IDCANCEL, 0);
  }
}

void CALLBACK NextWizardPage(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (HWND wizard = ::FindWindowW(nullptr, L"Export Wizard")) {
    ::SendMessageW(::GetDlgItem(wizard, ID_WIZNEXT), BM_CLICK, 0, 0);
  }
}

// Shows each window for a few seconds on a display (tests/gui/tools/tool_windows_screenshots.sh takes pictures).
TEST_F(ToolWindowsLook, DISABLED_Showcase) {
  const char* seconds_text = std::getenv("TORVANE_SHOWCASE_SECONDS");
  const UINT milliseconds = static_cast<UINT>((seconds_text ? std::atoi(seconds_text) : 3) * 1000);
  auto show = [&](CDialog& window) {
    g_shown = &window;
    ::SetTimer(nullptr, 0, milliseconds, CloseShown);
    window.DoModal();
    g_shown = nullptr;
  };
  CDlgAbout about;
  show(about);
  CDlgSettings settings;
  show(settings);
  CDlgReport report(CDlgReport::kDetailedResults);
  report.m_nJobNo = job_no;
  show(report);
  CDlgExcludeManager exclusion;
  show(exclusion);
  CDlgPop3Manager pop3;
  show(pop3);
  // The export wizard on the report's detailed list, on its column page.
  CDlgReport source(CDlgReport::kDetailedResults);
  source.m_nJobNo = job_no;
  ASSERT_TRUE(source.Create(IDD_REPORT));
  ::SetTimer(nullptr, 0, 500, NextWizardPage);
  ::SetTimer(nullptr, 0, milliseconds, CloseShown);
  torvane::RunExport(&source, *source.m_pageResults.ExportRows(), L"Spring News", false);
  source.DestroyWindow();
}

}  // namespace
