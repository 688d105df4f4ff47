// The job commands: the rule of each for each job status, the menus and toolbar that follow it, and what Delete,
// Reset, Pause and Send do to the stored job.
#include "tests/gui/main/main_window_fixture.h"

#include "torvane/controls/menus/menu_items.h"
#include "torvane/main/job_commands.h"

#include "tests/gui/support/message_box_answer.h"

namespace {

using gui_test::MainWindow;
using torvane::CommandState;

constexpr UINT kJobCommands[] = {ID_JOB_COMPOSE, ID_JOB_PREVIEW, ID_JOB_CLONE, ID_JOB_DELETE,
                                 ID_JOB_SEND,    ID_JOB_RESEND,  ID_JOB_PAUSE, ID_JOB_RESET};

// One letter per command in kJobCommands' order: E enabled, D disabled, U unchanged.
CommandState StateOf(char letter) {
  return letter == 'E' ? CommandState::kEnabled : letter == 'D' ? CommandState::kDisabled : CommandState::kUnchanged;
}

TEST(JobCommands, RuleOfEachCommandForEachJobState) {
  struct Case {
    const char* what;
    bool read;
    int status;
    bool busy;
    const char* states;  // Compose Preview Clone Delete Send Resend Pause Reset
  } cases[] = {
      {"no job", false, 0, false, "DDDDDDDD"},
      {"composing", true, 0, false, "EEEEEDDE"},
      {"sending", true, 1, false, "EEEDDDED"},
      {"paused", true, 2, false, "EEEEEDDE"},
      {"finished", true, 3, false, "EEEEDEDE"},
      {"unknown status", true, 9, false, "EUUUUUUU"},
      // A worker of a paused or finished run may still write the job's results and logs.
      {"paused, workers still running", true, 2, true, "EEEDEDDD"},
      {"finished, workers still running", true, 3, true, "EEEDDEDD"},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < std::size(kJobCommands); ++i) {
      EXPECT_EQ(torvane::JobCommandRuleFor(kJobCommands[i], c.read, c.status, c.busy).state, StateOf(c.states[i]))
          << c.what << ", command " << kJobCommands[i];
    }
  }
  EXPECT_FALSE(torvane::IsJobCommand(ID_JOB_NEW));
  EXPECT_EQ(torvane::JobCommandRuleFor(ID_JOB_NEW, false, 0, false).state, CommandState::kUnchanged);

  // The compose item names what it will do.
  const struct {
    bool read;
    int status;
    const WCHAR* text;
  } texts[] = {{false, 0, L"Compose Job..."}, {true, 0, L"Compose Job..."}, {true, 1, L"View Job..."},
               {true, 2, L"View Job..."},     {true, 3, L"View Job..."},    {true, 9, nullptr}};
  for (const auto& t : texts) {
    const WCHAR* text = torvane::JobCommandRuleFor(ID_JOB_COMPOSE, t.read, t.status, false).text;
    EXPECT_EQ(CString(text ? text : L"(none)"), CString(t.text ? t.text : L"(none)")) << t.status;
  }
}

// The menu the user opens shows the rule of the selected job; the toolbar shows the shown job's buttons.
TEST_F(MainWindow, MenuAndToolbarFollowTheSelectedJobsState) {
  StoreAccountAndList();
  const int composing = StoreJob("Draft", torvane::kJobComposing);
  const int paused = StoreJob("Halfway", torvane::kJobPaused);
  const int finished = StoreJob("Done", torvane::kJobFinished);
  Open();
  HMENU mailing = ::GetSubMenu(::GetMenu(dialog.m_hWnd), 0);
  CToolBar& toolbar = dialog.Chrome().m_wndToolbar;
  auto grey = [&](UINT command) { return (::GetMenuState(mailing, command, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto button = [&](UINT command) { return static_cast<UINT>(toolbar.SendMessage(TB_GETSTATE, command)); };

  struct Case {
    int job;
    bool send_grey, pause_grey, delete_grey, reset_grey, resend_grey;
    UINT send_button, pause_button, resend_button;
  } cases[] = {
      {composing, false, true, false, false, true, TBSTATE_ENABLED, TBSTATE_INDETERMINATE,
       TBSTATE_ENABLED | TBSTATE_HIDDEN},
      {paused, false, true, false, false, true, TBSTATE_ENABLED, TBSTATE_ENABLED | TBSTATE_CHECKED,
       TBSTATE_ENABLED | TBSTATE_HIDDEN},
      {finished, true, true, false, false, false, TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTATE_INDETERMINATE,
       TBSTATE_ENABLED},
  };
  for (const Case& c : cases) {
    dialog.RefreshJobRow(c.job, CTorvaneDlg::kFillRow, TRUE);
    dialog.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mailing), 0);
    EXPECT_EQ(grey(ID_JOB_SEND), c.send_grey) << c.job;
    EXPECT_EQ(grey(ID_JOB_PAUSE), c.pause_grey) << c.job;
    EXPECT_EQ(grey(ID_JOB_DELETE), c.delete_grey) << c.job;
    EXPECT_EQ(grey(ID_JOB_RESET), c.reset_grey) << c.job;
    EXPECT_EQ(grey(ID_JOB_RESEND), c.resend_grey) << c.job;
    EXPECT_EQ(button(ID_JOB_SEND), c.send_button) << c.job;
    EXPECT_EQ(button(ID_JOB_PAUSE), c.pause_button) << c.job;
    EXPECT_EQ(button(ID_JOB_RESEND), c.resend_button) << c.job;
    EXPECT_EQ(button(ID_JOB_PREVIEW), static_cast<UINT>(TBSTATE_ENABLED)) << c.job;
  }
  // The owner-drawn item keeps its text aside; the compose item's text follows the job.
  dialog.RefreshJobRow(finished, CTorvaneDlg::kFillRow, TRUE);
  dialog.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mailing), 0);
  EXPECT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_COMPOSE, false).text, L"View Job...");
}

TEST_F(MainWindow, ACommandTheRuleRefusesDoesNothingEvenWhenItArrivesWithoutTheMenu) {
  StoreAccountAndList();
  const int sending = StoreJob("Busy", torvane::kJobSending);
  Open();  // stored as paused at start-up: make it sending again, as a running job is
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(sending, &job));
  job.Status = torvane::kJobSending;
  torvane::SaveJob(job);
  dialog.RefreshJobRow(sending, CTorvaneDlg::kFillRow, TRUE);

  MessageBoxAnswer yes(IDYES);
  // The Delete key, a menu item and the preview pane's button all arrive as WM_COMMAND without a control window.
  for (UINT command : {ID_JOB_DELETE, ID_JOB_RESET}) {
    dialog.SendMessage(WM_COMMAND, command, 0);
    gui_test::PumpUntil([] { return false; }, 200);
  }
  EXPECT_TRUE(yes.boxes().empty());
  EXPECT_TRUE(torvane::LoadJob(sending, &job));
  EXPECT_EQ(job.Status, torvane::kJobSending);
  EXPECT_GE(RowOf(sending), 0);
}

TEST_F(MainWindow, DeleteAndResetAskFirstAndActOnlyOnYes) {
  StoreAccountAndList();
  const int first = StoreJob("First", torvane::kJobComposing);
  const int done = StoreJob("Done", torvane::kJobFinished);
  StoreTotals(done, 10, 9, 1, 0);
  Open();

  dialog.RefreshJobRow(first, CTorvaneDlg::kFillRow, TRUE);
  {
    MessageBoxAnswer no(IDNO);
    dialog.SendMessage(WM_COMMAND, ID_JOB_DELETE, 0);
    ASSERT_EQ(no.boxes().size(), 1u);
    EXPECT_EQ(no.boxes()[0].text, L"Are you sure to delete selected job (First)?");
  }
  EXPECT_TRUE(torvane::LoadJob(first));
  EXPECT_GE(RowOf(first), 0);
  {
    MessageBoxAnswer yes(IDYES);
    dialog.SendMessage(WM_COMMAND, ID_JOB_DELETE, 0);
    ASSERT_EQ(yes.boxes().size(), 1u);
  }
  EXPECT_FALSE(torvane::LoadJob(first));
  EXPECT_LT(RowOf(first), 0);
  EXPECT_EQ(dialog.ShownJob(), 0);
  EXPECT_EQ(dialog.ShownStatusText(), L"Ready.");

  dialog.RefreshJobRow(done, CTorvaneDlg::kFillRow, TRUE);
  {
    MessageBoxAnswer yes(IDYES);
    dialog.SendMessage(WM_COMMAND, ID_JOB_RESET, 0);
    ASSERT_EQ(yes.boxes().size(), 1u);
    EXPECT_EQ(yes.boxes()[0].text, L"Are you sure to reset status of job (Done)?\r\nReseting will clear the job's "
                                   L"history results and logs.");
  }
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(done, &job));
  EXPECT_EQ(job.Status, torvane::kJobComposing);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(done), 1), L"Composing");
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(done), 4), L"[?]");  // the report went with the reset
}

// Without an account at start-up the engine did not start; the first send starts it.
TEST_F(MainWindow, TheFirstSendStartsTheEngineWhenNoAccountExistedAtStartUp) {
  Open();
  EXPECT_FALSE(dialog.EngineStarted());
  StoreAccountAndList();
  const int job = StoreJob("Later", torvane::kJobComposing);
  dialog.RefreshJobRow(job, CTorvaneDlg::kAddRow, TRUE);

  MessageBoxAnswer ok(IDOK);
  dialog.SendMessage(WM_COMMAND, ID_JOB_SEND, 0);
  EXPECT_TRUE(ok.boxes().empty());  // the send was not refused
  EXPECT_TRUE(dialog.EngineStarted());
  EXPECT_EQ(torvane::EngineTable().run_flag.load(), 1);
  // The run ends (an empty list has nothing to send) and leaves the job no longer composing.
  torvane::JobRecord stored;
  EXPECT_TRUE(gui_test::PumpUntil([&] {
    return torvane::JobLiveThreads(job) == 0 && torvane::LoadJob(job, &stored) && stored.Status != torvane::kJobComposing;
  }));
}

}  // namespace
