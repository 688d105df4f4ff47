// The main window's commands that open windows: which window each command, toolbar button and task-pane verb opens,
// the commands that open nothing for the selected job, and what the main window refreshes afterwards (the new job's
// row, the composed job's row, the settings applied to the open window).
#include "tests/gui/main/main_window_fixture.h"

#include "platform/program.h"
#include "torvane/compose/compose_dlg.h"
#include "torvane/compose/merge_fields_dlg.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/controls/menu_items.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/text/charset.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/main/new_job.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/tool_dialogs.h"
#include "torvane/tools/about_box.h"
#include "torvane/tools/exclude_manager.h"
#include "torvane/tools/pop3_manager.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/settings_dialog.h"

#include "tests/gui/support/message_box_answer.h"

#include <functional>
#include <sstream>
#include <typeinfo>

namespace {

using gui_test::MainWindow;

constexpr UINT WM_HTML_LINK = 0x8063;

// One window a command opened, as the closer found it.
struct Opened {
  std::string type;  // the window object's class
  CString caption;
};

// While alive, finds each window of the program's framework that opens over the main window (a dialog or a wizard),
// notes it, lets the test look at it, and closes it: with the command the window closes by, as its Close button does.
class WindowCloser {
 public:
  using Inspect = std::function<void(CWnd& window)>;

  explicit WindowCloser(HWND main, Inspect inspect = nullptr) : main_(main), inspect_(std::move(inspect)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &WindowCloser::Tick);
  }
  ~WindowCloser() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

  const std::vector<Opened>& opened() const { return opened_; }

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    WCHAR name[16] = {};
    if (window == current_->main_ || !::IsWindowVisible(window) || !::IsWindowEnabled(window) ||
        !::GetClassNameW(window, name, 16) || lstrcmpW(name, L"#32770") != 0) {
      return TRUE;
    }
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object || window == current_->last_) return TRUE;  // a message box, or pressed already and not gone yet
    current_->last_ = window;
    current_->opened_.push_back({typeid(*object).name(), object->GetWindowText()});
    if (current_->inspect_) current_->inspect_(*object);
    if (::IsWindow(window)) ::PostMessageW(window, WM_COMMAND, CloseCommand(*object), 0);
    return FALSE;
  }
  // The compose window ignores Escape and closes by its own command; the others by Cancel.
  static WPARAM CloseCommand(CWnd& window) {
    return dynamic_cast<torvane::compose::CDlgCompose*>(&window) ? ID_COMPOSE_CLOSE : IDCANCEL;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) ::EnumThreadWindows(::GetCurrentThreadId(), &WindowCloser::Visit, 0);
  }

  static inline WindowCloser* current_ = nullptr;
  HWND main_;
  Inspect inspect_;
  UINT_PTR timer_ = 0;
  HWND last_ = nullptr;
  std::vector<Opened> opened_;
};

std::ostream& operator<<(std::ostream& out, const Opened& opened) {
  return out << opened.type << " \"" << opened.caption.ToUtf8() << "\"";
}

std::string Listed(const std::vector<Opened>& opened) {
  std::ostringstream out;
  for (const Opened& one : opened) out << one << "; ";
  return out.str();
}

template <class Window>
std::string TypeName() {
  return typeid(Window).name();
}

class MainWindowDialogs : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // Not the first start: the window does not open the new-job wizard by itself a second after it is made.
    torvane::WriteSetting(torvane::kSettingSetup, 1);
  }
  void TearDown() override {
    MainWindow::TearDown();
    unsetenv("XDG_CONFIG_HOME");
  }
  // A composing job with an account and a list, selected in the open window.
  int OpenWithJob(const char* name = "Draft") {
    StoreAccountAndList();
    const int job = StoreJob(name, torvane::kJobComposing);
    Open();
    dialog.RefreshJobRow(job, CTorvaneDlg::kFillRow, TRUE);
    return job;
  }
  // A command may post the next one (Finish in the new-job wizard posts Compose): they run until none waits.
  void RunPostedCommands() {
    EXPECT_TRUE(gui_test::PumpUntil([this] {
      MSG waiting;
      return !::PeekMessageW(&waiting, dialog.m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE);
    }));
  }
  // Sends the command and lets the posted ones that follow run; the windows opened on the way.
  std::vector<Opened> Run(UINT command, WindowCloser::Inspect inspect = nullptr) {
    WindowCloser closer(dialog.m_hWnd, std::move(inspect));
    dialog.SendMessage(WM_COMMAND, command, 0);
    RunPostedCommands();
    return closer.opened();
  }
  std::vector<Opened> RunLink(const WCHAR* verb) {
    WindowCloser closer(dialog.m_hWnd);
    dialog.SendMessage(WM_HTML_LINK, reinterpret_cast<WPARAM>(verb), 0);
    RunPostedCommands();
    return closer.opened();
  }
};

TEST_F(MainWindowDialogs, EachCommandOpensItsWindow) {
  const int job = OpenWithJob();
  MessageBoxAnswer ok(IDOK);
  const struct Case {
    UINT command;
    std::string type;
  } cases[] = {
      {ID_JOB_COMPOSE, TypeName<torvane::compose::CDlgCompose>()},
      {ID_JOB_PREVIEW, TypeName<CDlgPreview>()},
      {ID_JOB_REPORT, TypeName<CDlgReport>()},
      {ID_TOOLS_ACCOUNTS, TypeName<CDlgMailingAccountList>()},
      {ID_TOOLS_RECIPIENTS, TypeName<CDlgRecipientsList>()},
      {ID_TOOLS_EXCLUSION, TypeName<CDlgExcludeManager>()},
      {ID_TOOLS_MERGEFIELDS, TypeName<torvane::compose::CDlgMergeFields>()},
      {ID_TOOLS_POP3, TypeName<CDlgPop3Manager>()},
      {ID_ACCOUNT_NEW, TypeName<CDlgNewAccount>()},
      {ID_LIST_NEW, TypeName<CDlgNewList>()},
      {ID_TOOLS_SETTINGS, TypeName<CDlgSettings>()},
      {ID_HELP_ABOUT, TypeName<CDlgAbout>()},
      {ID_JOB_NEW, TypeName<CDlgNewJob>()},
  };
  for (const Case& c : cases) {
    const std::vector<Opened> opened = Run(c.command);
    ASSERT_EQ(opened.size(), 1u) << "command " << c.command << ": " << Listed(opened);
    EXPECT_EQ(opened[0].type, c.type) << "command " << c.command;
    EXPECT_FALSE(::IsWindowEnabled(dialog.m_hWnd) == FALSE) << "the main window is usable again after " << c.command;
  }
  EXPECT_TRUE(ok.boxes().empty());
  // Closing the windows changed no job.
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].JobNo, job);
}

TEST_F(MainWindowDialogs, TaskPaneVerbsOpenTheirWindowsInAnyCase) {
  OpenWithJob();
  MessageBoxAnswer ok(IDOK);
  const struct Case {
    const WCHAR* verb;
    std::string type;
  } cases[] = {
      {L"NewPop3", TypeName<CDlgPop3>()},
      {L"newpop3", TypeName<CDlgPop3>()},
      {L"NEWJOB", TypeName<CDlgNewJob>()},
      {L"NewAccount", TypeName<CDlgNewAccount>()},
      {L"NewList", TypeName<CDlgNewList>()},
      {L"MergeFields", TypeName<torvane::compose::CDlgMergeFields>()},
      {L"Settings", TypeName<CDlgSettings>()},
  };
  for (const Case& c : cases) {
    const std::vector<Opened> opened = RunLink(c.verb);
    ASSERT_EQ(opened.size(), 1u) << CString(c.verb).ToUtf8() << ": " << Listed(opened);
    EXPECT_EQ(opened[0].type, c.type) << CString(c.verb).ToUtf8();
  }
  EXPECT_TRUE(RunLink(L"NewPop3Box").empty());
  EXPECT_EQ(torvane::ListJobs(), 1);  // the wizard was cancelled
}

TEST_F(MainWindowDialogs, NextTipsShowsTheNextTipAtOnce) {
  OpenWithJob();
  auto* tasks = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_NE(tasks, nullptr);
  const CString first = tasks->Tips().GetWindowText();
  dialog.SendMessage(WM_HTML_LINK, reinterpret_cast<WPARAM>(L"NextTips"), 0);
  const CString second = tasks->Tips().GetWindowText();
  EXPECT_NE(second, first);
  EXPECT_FALSE(second.IsEmpty());
}

// A command on the selected job opens nothing without a job to act on; the others do not need one.
TEST_F(MainWindowDialogs, JobWindowsNeedAReadableSelectedJob) {
  const int job = OpenWithJob();
  const struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no row selected", [&] { dialog.JobList().SetItemState(RowOf(job), 0, LVIS_SELECTED | LVIS_FOCUSED); }},
      {"the job's file is gone", [&] { std::remove(torvane::JobFilePath(job, ".job").c_str()); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    for (UINT command : {ID_JOB_COMPOSE, ID_JOB_PREVIEW}) {
      EXPECT_EQ(Listed(Run(command)), "") << c.what << ", command " << command;
    }
    // The job list's double click asks for the compose window only with a row selected.
    NMHDR click{dialog.JobList().m_hWnd, static_cast<UINT_PTR>(IDC_JOB_LIST), static_cast<UINT>(NM_DBLCLK)};
    WindowCloser closer(dialog.m_hWnd);
    dialog.SendMessage(WM_NOTIFY, IDC_JOB_LIST, reinterpret_cast<LPARAM>(&click));
    RunPostedCommands();
    EXPECT_TRUE(closer.opened().empty()) << c.what;
  }
  // The report window opens on no job.
  int report_job = -1;
  const auto opened = Run(ID_JOB_REPORT, [&](CWnd& window) {
    if (auto* report = dynamic_cast<CDlgReport*>(&window)) report_job = report->m_nJobNo;
  });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(report_job, 0);
}

TEST_F(MainWindowDialogs, TheReportWindowOpensOnTheSelectedJobAndThePaneTabsPage) {
  StoreAccountAndList();
  const int first = StoreJob("First", torvane::kJobFinished);
  const int second = StoreJob("Second", torvane::kJobFinished);
  Open();
  const struct Case {
    int job;
    int pane_tab;  // -1: none selected
    int first_tab;
  } cases[] = {
      {first, CTorvaneDlg::kPreviewPane, CDlgReport::kBriefStatistics},
      {second, CTorvaneDlg::kReportPane, CDlgReport::kDetailedResults},
      {first, CTorvaneDlg::kLogPane, CDlgReport::kBriefStatistics},
      {second, -1, CDlgReport::kBriefStatistics},
  };
  for (const Case& c : cases) {
    dialog.RefreshJobRow(c.job, CTorvaneDlg::kFillRow, TRUE);
    dialog.PaneTabs().SetCurSel(c.pane_tab);
    int job = -1, page = -1;
    CString chosen;
    const auto opened = Run(ID_JOB_REPORT, [&](CWnd& window) {
      auto* report = dynamic_cast<CDlgReport*>(&window);
      if (!report) return;
      job = report->m_nJobNo;
      page = report->m_tabs.GetCurSel();
      chosen = report->GetDlgItem(IDC_REPORT_JOB)->GetWindowText();
    });
    ASSERT_EQ(opened.size(), 1u) << Listed(opened);
    EXPECT_EQ(job, c.job) << c.pane_tab;
    EXPECT_EQ(page, c.first_tab) << c.pane_tab;
    EXPECT_EQ(chosen, c.job == first ? L"First" : L"Second");
  }
}

// Finish in the wizard stores the job with its message, shows its row selected and opens the compose window on it.
TEST_F(MainWindowDialogs, ANewJobGetsItsRowSelectedAndIsComposedAtOnce) {
  StoreAccountAndList();
  const int other = StoreJob("Other", torvane::kJobComposing);
  torvane::WriteSetting(torvane::kSettingNoWizard, 1);  // the name page alone
  Open();
  dialog.RefreshJobRow(other, CTorvaneDlg::kFillRow, TRUE);

  int composed = 0;
  const auto opened = Run(ID_JOB_NEW, [&](CWnd& window) {
    if (auto* wizard = dynamic_cast<CDlgNewJob*>(&window)) {
      ::SetDlgItemTextW(wizard->GetActivePage()->m_hWnd, IDC_JOB_NAME, L"Spring Sale");
      wizard->PressButton(PSBTN_FINISH);
    } else if (auto* compose = dynamic_cast<torvane::compose::CDlgCompose*>(&window)) {
      composed = compose->m_nJobNo;
    }
  });
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].type, TypeName<CDlgNewJob>());
  EXPECT_EQ(opened[1].type, TypeName<torvane::compose::CDlgCompose>());
  EXPECT_EQ(opened[1].caption, L"Compose Message (Spring Sale)");

  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  ASSERT_EQ(jobs.size(), 2u);
  const int made = jobs[0].JobNo == other ? jobs[1].JobNo : jobs[0].JobNo;
  EXPECT_EQ(composed, made);
  EXPECT_EQ(dialog.SelectedJob(), made);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(made), 0), L"Spring Sale");
  torvane::JobMessageRecord message;
  ASSERT_TRUE(torvane::LoadJobMessage(made, &message));
  EXPECT_EQ(message.Subject, "Spring Sale");
  EXPECT_EQ(message.Charset, torvane::DefaultCharset());
}

TEST_F(MainWindowDialogs, ANewJobThatCannotBeStoredIsReportedAndGetsNoRow) {
  Open();  // no account and no list: the job cannot be stored
  torvane::WriteSetting(torvane::kSettingNoWizard, 1);
  MessageBoxAnswer ok(IDOK);
  const auto opened = Run(ID_JOB_NEW, [&](CWnd& window) {
    // The name page alone lets Finish through; the store then has no account to bind the job to.
    if (auto* wizard = dynamic_cast<CDlgNewJob*>(&window)) wizard->PressButton(PSBTN_FINISH);
  });
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(ok.boxes().size(), 1u);
  EXPECT_GE(ok.boxes()[0].text.Find(L"could not be created"), 0);
  EXPECT_EQ(dialog.JobList().GetItemCount(), 0);
  EXPECT_EQ(torvane::ListJobs(), 0);
}

TEST(NewJobChoices, AJobOfItsOwnOrACopy) {
  gui_test::TempFolder home("torvane-new-job");
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  torvane::ForgetProductPlaceholders();
  const std::string product = torvane::ProgramPath(".ver");
  gui_test::WriteFile(product, "[Software]\r\nDataFolder=NewJob\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  // Nothing to bind a job to yet.
  EXPECT_EQ(torvane::CreateJobFromChoices({"Lonely", 0, 0, 0}), 0);
  EXPECT_EQ(torvane::ListJobs(), 0);

  torvane::AccountRecord first, second;
  first.AccountName = "First";
  second.AccountName = "Second";
  ASSERT_EQ(torvane::SaveAccount(first), 1);
  ASSERT_EQ(torvane::SaveAccount(second), 1);
  torvane::RecipientsListSettings list;
  list.RcptlistName = "List";
  const int list_no = torvane::SaveRecipientsList(list);
  ASSERT_NE(list_no, 0);

  const int own = torvane::CreateJobFromChoices({"Own", 0, second.AccountNo, list_no});
  ASSERT_NE(own, 0);
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(own, &job));
  EXPECT_EQ(job.JobName, "Own");
  EXPECT_EQ(job.AccountNo, second.AccountNo);
  EXPECT_EQ(job.RcptlistNo, list_no);
  EXPECT_EQ(job.Status, torvane::kJobComposing);
  EXPECT_EQ(job.Modified.size(), 19u);

  torvane::JobMessageRecord message;
  ASSERT_TRUE(torvane::LoadJobMessage(own, &message));
  message.Subject = "Changed";
  ASSERT_TRUE(torvane::SaveJobMessage(message));
  const int copy = torvane::CreateJobFromChoices({"Copy", own, first.AccountNo, 0});
  ASSERT_NE(copy, 0);
  ASSERT_TRUE(torvane::LoadJob(copy, &job));
  EXPECT_EQ(job.JobName, "Copy");
  EXPECT_EQ(job.AccountNo, second.AccountNo);  // a copy keeps the source's settings
  ASSERT_TRUE(torvane::LoadJobMessage(copy, &message));
  EXPECT_EQ(message.Subject, "Changed");
  // A copy of a job that is gone is no job.
  EXPECT_EQ(torvane::CreateJobFromChoices({"Ghost", 999999, 0, 0}), 0);
  EXPECT_EQ(torvane::ListJobs(), 2);
  gui_test::RemoveTree(product);
}

// The compose window may change the job on disk: its row shows what is stored once the window is closed.
TEST_F(MainWindowDialogs, TheComposedJobsRowIsRefreshedAfterTheWindowCloses) {
  const int job = OpenWithJob("Before");
  dialog.RefreshJobRow(0, CTorvaneDlg::kFillRow, FALSE);  // the panes show no job
  const auto opened = Run(ID_JOB_COMPOSE, [&](CWnd&) {
    torvane::JobRecord stored;
    ASSERT_TRUE(torvane::LoadJob(job, &stored));
    stored.JobName = "After";
    stored.Status = torvane::kJobFinished;
    torvane::SaveJob(stored);
  });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].caption, L"Compose Message (Before)");
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 0), L"After");
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 1), L"Finished");
  EXPECT_EQ(dialog.ShownJob(), job);
  EXPECT_EQ(dialog.SelectedJob(), job);
}

// Settings: the language relabels the open window, its menu and its toolbar; the tips box follows its switch; start at
// log-in writes the autostart entry, and a failure to write it is shown and leaves the setting off.
class MainWindowSettings : public MainWindowDialogs {
 protected:
  void SetUp() override {
    MainWindowDialogs::SetUp();
    language_file = torvane::ProgramPath("Pirate.ini", "language");
    gui_test::WriteFile(language_file,
                        "[TorvaneMenu]\r\nMailing=Plunder\r\nNew=Fresh Plunder\r\nTools=Riggings\r\n"
                        "[TorvaneToolBar]\r\nNew=Fresh\r\nReport=Logbook\r\n");
    config_home = std::make_unique<gui_test::TempFolder>("torvane-config");
    setenv("XDG_CONFIG_HOME", config_home->path().c_str(), 1);
  }
  void TearDown() override {
    MainWindowDialogs::TearDown();
    gui_test::RemoveTree(language_file);
    torvane::ForgetCurrentLanguage();
  }
  // Runs the settings, changing what change does, then OK.
  void ApplySettings(const std::function<void(CDlgSettings&)>& change) {
    const auto opened = Run(ID_TOOLS_SETTINGS, [&](CWnd& window) {
      auto* settings = dynamic_cast<CDlgSettings*>(&window);
      if (!settings) return;
      change(*settings);
      settings->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(opened.size(), 1u) << Listed(opened);
  }
  CString ToolbarText(UINT command) {
    WCHAR text[64] = {};
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    info.cchText = 64;
    dialog.Chrome().m_wndToolbar.SendMessage(TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
    return text;
  }
  std::string language_file;
  std::unique_ptr<gui_test::TempFolder> config_home;
};

// The box's own visibility: the main window itself is not shown in these tests.
bool TipsShown(CTorvaneDlgLeft& tasks) { return (tasks.Tips().GetStyle() & WS_VISIBLE) != 0; }

void Choose(CDialog& dialog, int id, const WCHAR* text) {
  HWND combo = ::GetDlgItem(dialog.m_hWnd, id);
  const LRESULT index =
      ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_NE(index, CB_ERR) << CString(text).ToUtf8();
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Tick(CDialog& dialog, int id, bool on) {
  ::SendDlgItemMessageW(dialog.m_hWnd, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEST_F(MainWindowSettings, ALanguageChangeRelabelsTheOpenWindow) {
  OpenWithJob();
  HMENU menu = ::GetMenu(dialog.m_hWnd);
  HMENU mailing = ::GetSubMenu(menu, 0);
  dialog.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mailing), 0);  // its items drawn by the window
  ASSERT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"New");
  ASSERT_EQ(ToolbarText(ID_JOB_NEW), L"New");

  ApplySettings([](CDlgSettings& settings) { Choose(settings, IDC_LANGUAGE, L"Pirate"); });
  EXPECT_EQ(torvane::CurrentLanguage(), "Pirate");
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 0, true).text, L"Plunder");
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 1, true).text, L"Riggings");
  EXPECT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"Fresh Plunder");
  EXPECT_EQ(ToolbarText(ID_JOB_NEW), L"Fresh");
  EXPECT_EQ(ToolbarText(ID_JOB_REPORT), L"Logbook");
  EXPECT_EQ(ToolbarText(ID_JOB_SEND), L"Send");  // not translated: the English text stays
  EXPECT_TRUE(dialog.IsWindowVisible());

  // Back again, from the translated texts to the English ones.
  ApplySettings([](CDlgSettings& settings) { Choose(settings, IDC_LANGUAGE, L"English"); });
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 0, true).text, L"Mailing");
  EXPECT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"New");
  EXPECT_EQ(ToolbarText(ID_JOB_NEW), L"New");
}

TEST_F(MainWindowSettings, TheTipsBoxFollowsItsSwitchAndCancelAppliesNothing) {
  OpenWithJob();
  auto* tasks = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_NE(tasks, nullptr);
  const bool shown_at_start = TipsShown(*tasks);
  EXPECT_TRUE(shown_at_start);  // no setting stored: the tips are shown
  ApplySettings([](CDlgSettings&) {});
  EXPECT_TRUE(TipsShown(*tasks)) << "OK without a change keeps the tips";
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_SHOW_TIPS, false); });
  EXPECT_FALSE(TipsShown(*tasks));
  EXPECT_EQ(torvane::ReadSetting(torvane::kSettingTipsOfTheDay), 0);

  const auto opened = Run(ID_TOOLS_SETTINGS, [](CWnd& window) {
    if (auto* settings = dynamic_cast<CDlgSettings*>(&window)) Tick(*settings, IDC_SHOW_TIPS, true);
  });  // closed with Cancel
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(TipsShown(*tasks));
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_SHOW_TIPS, true); });
  EXPECT_TRUE(TipsShown(*tasks));
}

TEST_F(MainWindowSettings, StartAtLogInWritesTheStartCommandAndAFailureIsShown) {
  OpenWithJob();
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, true); });
  const std::optional<std::string> command = torvane::AutoRunCommand();
  ASSERT_TRUE(command.has_value());
  EXPECT_NE(command->find("wine "), std::string::npos) << *command;
  EXPECT_NE(command->find(platform::ProgramFilePath()), std::string::npos) << *command;
  EXPECT_EQ(torvane::ReadSetting(torvane::kSettingAutoRun), 1);

  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, false); });
  EXPECT_FALSE(torvane::AutoRunCommand().has_value());

  // The autostart folder cannot be made where a file stands.
  const std::string blocked = config_home->path() + "/blocked";
  gui_test::WriteFile(blocked, "a file, not a folder");
  setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  MessageBoxAnswer ok(IDOK);
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, true); });
  ASSERT_EQ(ok.boxes().size(), 1u);
  EXPECT_GE(ok.boxes()[0].text.Find(L"could not be set to start"), 0);
  EXPECT_EQ(torvane::ReadSetting(torvane::kSettingAutoRun), 0) << "the setting says what happens at log-in";
}

}  // namespace
