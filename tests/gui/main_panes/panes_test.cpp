// The main window's panes under Wine's null driver, each filled from a prepared data folder: the preview's fields,
// body and job buttons by the job's state, the log pane's label, buttons and text, the task pane's texts and links,
// the report pane's page file per job and its buttons, the panes' resizing, and a golden image of each.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/win_app.h"
#include "tests/gui/main_panes/pane_data.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/report/report_page.h"
#include "torvane/core/store/job_file.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"
#include "torvane/resource/resource.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using pane_test::PreparedDataFolder;
using gui_test::Click;
using gui_test::Text;

// The main window of the panes: records the commands and link verbs they send it.
class MainWindow : public CWnd {
 public:
  std::vector<UINT> commands;
  std::vector<std::u16string> links;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && lparam == 0) commands.push_back(LOWORD(wparam));
    if (message == WM_HTML_LINK) links.emplace_back(reinterpret_cast<const char16_t*>(wparam));
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// A log pane that keeps what it would hand to the desktop's opener.
class LogPane : public CTorvaneDlgLog {
 public:
  std::vector<std::string> opened;

 protected:
  void OpenWithShell(const std::string& path) override { opened.push_back(path); }
};

class Panes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CWebBrowser2::RegisterWindowClass());
    data = std::make_unique<PreparedDataFolder>();
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"Torvane", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, 0));
    app.m_pMainWnd = &main;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    DeleteTempObjects();
    data.reset();
  }
  // A pane created in the main window, placed and shown as the main window shows it.
  void Place(CDialog& pane, const CRect& rect) {
    main.ShowWindow(SW_SHOW);
    pane.MoveWindow(&rect);
    pane.ShowWindow(SW_SHOW);
  }
  BOOL Enabled(CWnd& pane, int id) { return ::IsWindowEnabled(::GetDlgItem(pane.m_hWnd, id)); }
  static CString Path(const std::string& utf8) { return CString::FromUtf8(utf8); }

  std::unique_ptr<PreparedDataFolder> data;
  CWinApp app{L"Torvane"};
  MainWindow main;
};

TEST_F(Panes, PreviewShowsEachJobsFieldsAndButtonsByItsState) {
  CTorvaneDlgJob pane;
  ASSERT_TRUE(pane.Create(&main));
  const CString from = Path("\"Ann Sender\" <ann@example.org> { " + data->account_description + " }");
  const CString recipients = Path("(Auto) { " + data->list_description + " }");
  struct Case {
    int job;
    BOOL workers_live;
    const WCHAR* first_button;
    BOOL reset, clone, remove;
    bool read;
    const WCHAR* subject;
  };
  const Case cases[] = {
      {pane_test::kComposingHtml, FALSE, L"Com&pose", TRUE, TRUE, TRUE, true, L"Our spring offers"},
      {pane_test::kSending, TRUE, L"&View", FALSE, TRUE, FALSE, true, L"News of March"},
      {pane_test::kPausedText, FALSE, L"&View", TRUE, TRUE, TRUE, true, L"Your appointment"},
      // Paused while a message is still in flight: nothing may remove the files its workers write.
      {pane_test::kPausedText, TRUE, L"&View", FALSE, TRUE, FALSE, true, L"Your appointment"},
      {pane_test::kFinished, FALSE, L"&View", TRUE, TRUE, TRUE, true, L"Last winter offers"},
      {pane_test::kMissing, FALSE, L"&New...", FALSE, FALSE, FALSE, false, L" { } "},
      {0, FALSE, L"&New...", FALSE, FALSE, FALSE, false, L" { } "},
  };
  for (const Case& c : cases) {
    pane.ShowJob(c.job, c.workers_live);
    EXPECT_EQ(pane.ShownJob(), c.job);
    EXPECT_EQ(Text(pane, IDC_PANE_JOB_FIRST), CString(c.first_button)) << c.job;
    EXPECT_TRUE(Enabled(pane, IDC_PANE_JOB_FIRST)) << c.job;
    EXPECT_EQ(Enabled(pane, IDC_PANE_JOB_RESET), c.reset) << c.job;
    EXPECT_EQ(Enabled(pane, IDC_PANE_JOB_CLONE), c.clone) << c.job;
    EXPECT_EQ(Enabled(pane, IDC_PANE_JOB_DELETE), c.remove) << c.job;
    EXPECT_EQ(Text(pane, IDC_PANE_FROM), c.read ? from : CString(L" { } ")) << c.job;
    EXPECT_EQ(Text(pane, IDC_PANE_RECIPIENTS), c.read ? recipients : CString(L" { } ")) << c.job;
    EXPECT_EQ(Text(pane, IDC_PANE_SUBJECT), CString(c.subject)) << c.job;
  }
}

TEST_F(Panes, PreviewShowsTheHtmlPageOrThePlainText) {
  CTorvaneDlgJob pane;
  ASSERT_TRUE(pane.Create(&main));
  CWnd* text = pane.GetDlgItem(IDC_PANE_TEXT_BODY);
  struct Case {
    int job;
    bool text_shown;
    CString page;  // the web view's page when the HTML shows
    CString body;  // the text edit's content when the text shows
  };
  const Case cases[] = {
      {pane_test::kPausedText, true, L"", L"Dear (%Name%),\r\nplease remember your appointment.\r\nRegards"},
      {pane_test::kComposingHtml, false, Path(torvane::JobFilePath(pane_test::kComposingHtml, ".htm")), L""},
      {pane_test::kSending, false, L"about:blank", L""},  // its page file is missing
      {pane_test::kPausedText, true, L"", L"Dear (%Name%),\r\nplease remember your appointment.\r\nRegards"},
      {pane_test::kMissing, false, L"about:blank", L""},
  };
  for (const Case& c : cases) {
    pane.ShowJob(c.job);
    EXPECT_EQ(pane.IsTextShown() != FALSE, c.text_shown) << c.job;
    EXPECT_EQ((pane.GetDlgItem(IDC_PANE_BROWSER)->GetStyle() & WS_VISIBLE) == 0, c.text_shown) << c.job;
    if (c.text_shown) {
      CString body;
      text->GetWindowText(body);
      EXPECT_EQ(body, c.body) << c.job;
    } else {
      EXPECT_EQ(pane.ShownPage(), c.page) << c.job;
    }
  }
  // A text job whose file is gone shows an empty text, not the text of the job shown before.
  gui_test::RemoveTree(torvane::JobFilePath(pane_test::kPausedText, ".txt"));
  pane.ShowJob(pane_test::kPausedText);
  CString body;
  text->GetWindowText(body);
  EXPECT_EQ(body, CString(L""));
}

TEST_F(Panes, PreviewButtonsSendTheirCommandsToTheMainWindow) {
  CTorvaneDlgJob pane;
  ASSERT_TRUE(pane.Create(&main));
  Click(pane, IDC_PANE_JOB_FIRST);  // no job shown: a new one
  pane.ShowJob(pane_test::kComposingHtml);
  for (int button : {IDC_PANE_JOB_FIRST, IDC_PANE_JOB_RESET, IDC_PANE_JOB_CLONE, IDC_PANE_JOB_DELETE}) {
    Click(pane, button);
  }
  EXPECT_EQ(main.commands, (std::vector<UINT>{ID_JOB_NEW, ID_JOB_COMPOSE, ID_JOB_RESET, ID_JOB_CLONE, ID_JOB_DELETE}));
}

TEST_F(Panes, LogPaneNamesTheJobsLogFileAndOpensItOrTheFolder) {
  LogPane pane;
  ASSERT_TRUE(pane.Create(&main));
  const std::string logs = torvane::DataPath("", "logs");
  EXPECT_EQ(Text(pane, IDC_PANE_LOG_LABEL), Path("Job's Log Files in: " + logs));
  struct Case {
    int job;
    CString label;
    std::string opened;
  };
  const std::string finished_log = torvane::JobFilePath(pane_test::kFinished, ".log");
  const Case cases[] = {
      {pane_test::kFinished, Path("Winter sale: " + finished_log), finished_log},
      {pane_test::kComposingHtml,  // no log yet: the folder opens
       Path("Spring sale: " + torvane::JobFilePath(pane_test::kComposingHtml, ".log")), logs},
      {pane_test::kMissing, Path("Job's Log Files in: " + logs), logs},
  };
  for (const Case& c : cases) {
    pane.ShowJob(c.job);
    EXPECT_EQ(pane.ShownJob(), c.job);
    EXPECT_EQ(Text(pane, IDC_PANE_LOG_LABEL), c.label) << c.job;
    pane.opened.clear();
    Click(pane, IDC_PANE_LOG_OPEN);
    EXPECT_EQ(pane.opened, std::vector<std::string>{c.opened}) << c.job;
  }
}

TEST_F(Panes, ClearingTheLogLeavesAnEmptyEditThatTakesLaterEngineText) {
  CTorvaneDlgLog pane;
  ASSERT_TRUE(pane.Create(&main));
  CEdit& log = pane.LogEdit();
  // The engine appends at the end of the edit, through its window handle.
  auto append = [&](const WCHAR* text) {
    const int end = log.GetWindowTextLength();
    log.SendMessage(EM_SETSEL, end, end);
    log.SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  };
  append(L"220 mail.example.org ready\r\n");
  append(L"250 OK\r\n");
  Click(pane, IDC_PANE_LOG_CLEAR);
  EXPECT_EQ(log.GetWindowTextLength(), 0);
  append(L"221 bye\r\n");
  CString text;
  log.GetWindowText(text);
  EXPECT_EQ(text, CString(L"221 bye\r\n"));
  // A long session's log is not cut at the edit's default limit.
  const CString line(L"250 2.1.5 recipient accepted by the server of the list's next domain\r\n");
  CString many;
  for (int i = 0; i < 600; ++i) many += line;
  append(many);
  EXPECT_EQ(log.GetWindowTextLength(), 9 + 600 * line.GetLength());
}

TEST_F(Panes, TaskPaneTextsComeFromTheLanguageFileAndTheirLinksReachTheMainWindow) {
  CTorvaneDlgLeft pane;
  ASSERT_TRUE(pane.Create(&main));
  Place(pane, CRect(0, 0, 180, 400));
  EXPECT_NE(pane.TaskText().HtmlText().Find(L"Mailing Jobs"), -1);
  EXPECT_EQ(pane.TaskText().HtmlText().Find(L"NewJob"), -1) << "the first section has no tasks";
  pane.LoadTaskText(L"TorvaneDlgLeft2");
  EXPECT_NE(pane.Tips().HtmlText().Find(L"Tip of the day"), -1);
  EXPECT_TRUE(pane.Tips().IsWindowVisible());

  // Clicking each link sends its verb to the main window.
  for (CPPHtmlStatic* text : {&pane.TaskText(), &pane.Tips()}) {
    text->UpdateWindow();
    ASSERT_FALSE(text->Drawer().hot_areas().empty());
    for (const HtmlHotArea& area : text->Drawer().hot_areas()) {
      const int x = (area.rect.left + area.rect.right) / 2, y = (area.rect.top + area.rect.bottom) / 2;
      text->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
  }
  EXPECT_EQ(main.links, (std::vector<std::u16string>{u"NewJob", u"NewAccount", u"NewList", u"MergeFields",
                                                     u"Settings", u"quickstart", u"website", u"support",
                                                     u"NextTips"}));
}

TEST_F(Panes, TipsBoxFollowsTheTipsOfTheDaySetting) {
  ASSERT_NE(torvane::WriteSetting(torvane::kSettingTipsOfTheDay, 0), 0);
  CTorvaneDlgLeft pane;
  ASSERT_TRUE(pane.Create(&main));
  Place(pane, CRect(0, 0, 180, 400));
  EXPECT_FALSE(pane.Tips().IsWindowVisible());
  pane.ShowTips(TRUE);
  EXPECT_TRUE(pane.Tips().IsWindowVisible());
}

TEST_F(Panes, ReportPaneWritesEachJobsOwnPageAndRefreshesIt) {
  CTorvaneDlgRpt pane;
  ASSERT_TRUE(pane.Create(&main));
  auto page_of = [](int job) {
    std::string bytes;
    gui_test::ReadFileBytes(torvane::ReportPagePath(job), &bytes);
    return bytes;
  };
  // The page comes with the count, made on a thread of its own.
  auto counted = [&] { return gui_test::PumpUntil([&] { return !pane.CountPending(); }, 20000); };
  pane.ShowReport(pane_test::kFinished);
  EXPECT_EQ(pane.ShownJob(), pane_test::kFinished);
  ASSERT_TRUE(counted());
  EXPECT_EQ(pane.ShownPage(), Path(torvane::ReportPagePath(pane_test::kFinished)));
  const std::string finished = page_of(pane_test::kFinished);
  // The installed template: 2 sent, 1 failed, 2 unsent, 1 skipped of 6.
  for (const char* shown : {"<h1>Winter sale</h1>", ">2</td><td class=\"share\">33%<",
                            ">1</td><td class=\"share\">16%<", ">2</td><td class=\"share\">33%<", ">6</td>",
                            "Office ( SMTP Send via smtp.example.org )"}) {
    EXPECT_NE(finished.find(shown), std::string::npos) << shown;
  }

  pane.ShowReport(pane_test::kComposingHtml);
  ASSERT_TRUE(counted());
  EXPECT_EQ(pane.ShownPage(), Path(torvane::ReportPagePath(pane_test::kComposingHtml)));
  EXPECT_NE(page_of(pane_test::kComposingHtml).find("<h1>Spring sale</h1>"), std::string::npos);
  EXPECT_EQ(page_of(pane_test::kFinished), finished) << "another job's page leaves this one's as it was";

  // Refresh builds the shown job's page again from its report as it is now.
  data->WriteReport(pane_test::kComposingHtml, "[ResultList]\r\nz@x.org=1\r\n[z@x.org]\r\nSentResult=1\r\n");
  Click(pane, IDC_PANE_REPORT_REFRESH);
  ASSERT_TRUE(counted());
  EXPECT_NE(page_of(pane_test::kComposingHtml).find(">1</td><td class=\"share\">100%<"), std::string::npos);

  Click(pane, IDC_PANE_REPORT_DETAILS);
  EXPECT_EQ(main.commands, std::vector<UINT>{ID_JOB_REPORT});
  // Enter and Escape leave the pane as it is.
  pane.SendMessage(WM_COMMAND, IDOK, 0);
  pane.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindow(pane.m_hWnd));
}

// Each pane's controls follow its size: the body, log and page grow with it, the buttons keep to its right edge.
TEST_F(Panes, ControlsFollowThePanesSize) {
  CTorvaneDlgJob job;
  CTorvaneDlgLog log;
  CTorvaneDlgRpt report;
  CTorvaneDlgLeft left;
  ASSERT_TRUE(job.Create(&main) && log.Create(&main) && report.Create(&main) && left.Create(&main));
  struct Case {
    CDialog* pane;
    int grows;       // grows by the change in both directions
    int keeps_right; // keeps its distance to the right edge and its size
    int keeps_bottom_height;  // keeps its height and its distance to the bottom edge (0: none)
  };
  const Case cases[] = {
      {&job, IDC_PANE_BROWSER, IDC_PANE_JOB_DELETE, 0},
      {&job, IDC_PANE_TEXT_BODY, IDC_PANE_JOB_FIRST, 0},
      {&log, IDC_PANE_LOG_EDIT, IDC_PANE_LOG_CLEAR, 0},
      {&report, IDC_PANE_BROWSER, IDC_PANE_REPORT_DETAILS, 0},
      {&left, IDC_PANE_TASKS, 0, IDC_PANE_TIPS},
  };
  auto rect_of = [](CDialog* pane, int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(pane->m_hWnd, id), &rect);
    ::MapWindowPoints(nullptr, pane->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  for (const Case& c : cases) {
    CRect client;
    c.pane->GetClientRect(&client);
    const CRect grows = rect_of(c.pane, c.grows);
    const CRect right = c.keeps_right ? rect_of(c.pane, c.keeps_right) : CRect();
    const CRect bottom = c.keeps_bottom_height ? rect_of(c.pane, c.keeps_bottom_height) : CRect();
    c.pane->MoveWindow(0, 0, client.Width() + 120, client.Height() + 60);
    const CRect grown = rect_of(c.pane, c.grows);
    EXPECT_EQ(grown.Width(), grows.Width() + 120) << c.grows;
    EXPECT_EQ(grown.Height(), grows.Height() + 60) << c.grows;
    if (c.keeps_right) {
      EXPECT_EQ(rect_of(c.pane, c.keeps_right), CRect(right.left + 120, right.top, right.right + 120, right.bottom));
    }
    if (c.keeps_bottom_height) {
      EXPECT_EQ(rect_of(c.pane, c.keeps_bottom_height),
                CRect(bottom.left, bottom.top + 60, bottom.right + 120, bottom.bottom + 60));
    }
  }
}

// The panes as the main window shows them; the web views say their page cannot be shown (this build has no web
// engine).
TEST_F(Panes, GoldenImages) {
  CTorvaneDlgJob job;
  LogPane log;
  CTorvaneDlgRpt report;
  CTorvaneDlgLeft left;
  ASSERT_TRUE(job.Create(&main) && log.Create(&main) && report.Create(&main) && left.Create(&main));
  for (CDialog* pane : std::vector<CDialog*>{&job, &log, &report}) Place(*pane, CRect(180, 0, 740, 190));
  Place(left, CRect(0, 0, 176, 380));
  left.LoadTaskText(L"TorvaneDlgLeft2");
  job.ShowJob(pane_test::kPausedText);
  log.ShowJob(pane_test::kFinished);
  // The label's path names this run's temporary folder (its text is checked above); a fixed one keeps the pixels.
  log.SetDlgItemText(IDC_PANE_LOG_LABEL, L"Winter sale: /home/user/Torvane/logs/0000000104.log");
  log.LogEdit().SetWindowText(L"08:10:00 Winter sale: started, 6 addresses\r\n08:10:02 ann@x.org: 250 OK\r\n");
  report.ShowReport(pane_test::kFinished);
  ASSERT_TRUE(gui_test::PumpUntil([&] { return !report.CountPending(); }, 20000));
  const struct {
    CDialog* pane;
    const char* name;
  } shots[] = {{&job, "pane_preview"}, {&log, "pane_log"}, {&report, "pane_report"}, {&left, "pane_tasks"}};
  for (const auto& shot : shots) {
    shot.pane->UpdateWindow();
    EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(shot.pane->m_hWnd), shot.name,
                                             gui_test::kDialogTolerance));
  }
}

}  // namespace
