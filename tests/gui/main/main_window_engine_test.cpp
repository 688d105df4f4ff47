// The engine's messages to the main window, the tray and the exit prompt.
#include "tests/gui/main/main_window_fixture.h"

#include "torvane/core/program/settings.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/ini_access.h"
#include "tests/gui/support/message_box_answer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using gui_test::DialogAnswerer;
using gui_test::MainWindow;
using gui_test::PumpUntil;

void Pump(int milliseconds) { PumpUntil([] { return false; }, milliseconds); }

struct Flood {
  HWND window;
  int job;
  int messages;
  std::atomic<int>* posted;
  std::atomic<int>* refused;
};

DWORD WINAPI PostFlood(void* argument) {
  auto* flood = static_cast<Flood*>(argument);
  for (int i = 0; i < flood->messages; ++i) {
    if (::PostMessageW(flood->window, torvane::WM_JOB_MESSAGE_SENT, static_cast<WPARAM>(flood->job), 0)) {
      ++*flood->posted;
    } else {
      ++*flood->refused;
    }
  }
  return 0;
}

// Each worker posts one message per recipient, thousands a second: the window takes them all, and the work they
// cause is bounded by the refresh pace, not by their number.
TEST_F(MainWindow, AFloodOfProgressMessagesIsAbsorbedAtTheRefreshPace) {
  StoreAccountAndList();
  const int job = StoreJob("Big", torvane::kJobPaused);
  const int other = StoreJob("Other", torvane::kJobComposing);
  StoreTotals(job, 1000, 300, 100, 0);
  Open();
  dialog.RefreshJobRow(other, CTorvaneDlg::kFillRow, TRUE);  // the user looks at another job

  constexpr int kMessages = 100000;
  std::atomic<int> posted{0}, refused{0};
  const HWND window = dialog.m_hWnd;
  const int refreshes_before = dialog.RowRefreshCount();
  const DWORD start = ::GetTickCount();
  // A Win32 thread, as the engine's are: a bare thread cannot call the window functions.
  Flood flood{window, job, kMessages, &posted, &refused};
  HANDLE worker = ::CreateThread(nullptr, 0, &PostFlood, &flood, 0, nullptr);
  ASSERT_TRUE(worker);
  ASSERT_TRUE(PumpUntil([&] { return posted + refused == kMessages; }, 120000));
  ::WaitForSingleObject(worker, INFINITE);
  ::CloseHandle(worker);
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job), 3) == L"40%"; }, 3000));
  const int elapsed = static_cast<int>(::GetTickCount() - start);

  EXPECT_EQ(refused.load(), 0);
  const int refreshes = dialog.RowRefreshCount() - refreshes_before;
  EXPECT_GE(refreshes, 1);
  EXPECT_LE(refreshes, elapsed / static_cast<int>(CTorvaneDlg::kEngineRefreshMs) + 2) << elapsed << " ms";
  // The row follows; the selection and the panes stay with the job the user chose.
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 4), L"1000");
  EXPECT_EQ(SelectedRows(), std::vector<int>{RowOf(other)});
  EXPECT_EQ(dialog.ShownJob(), other);
}

TEST_F(MainWindow, EngineMessagesAreAppliedInTheOrderTheyCame) {
  StoreAccountAndList();
  const int first = StoreJob("First", torvane::kJobComposing);
  Open();
  const int job = StoreJob("Started later", torvane::kJobSending);  // not listed yet

  // Started: the row is added (mode 0) and shown, without taking the selection.
  dialog.SendMessage(torvane::WM_JOB_STARTED, job, CTorvaneDlg::kAddRow);
  ASSERT_GE(RowOf(job), 0);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 1), L"Sending");
  EXPECT_EQ(SelectedRows(), std::vector<int>{RowOf(first)});

  // Report built, then progress, then the last worker done: the row ends with what the store says last.
  StoreTotals(job, 4, 0, 0, 0);
  dialog.SendMessage(torvane::WM_JOB_REPORT_BUILT, job, 1);
  StoreTotals(job, 4, 2, 0, 0);
  dialog.PostMessage(torvane::WM_JOB_MESSAGE_SENT, job, 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job), 3) == L"50%"; }));
  StoreTotals(job, 4, 3, 1, 0);
  torvane::JobRecord stored;
  ASSERT_TRUE(torvane::LoadJob(job, &stored));
  stored.Status = torvane::kJobFinished;
  torvane::SaveJob(stored);
  dialog.SendMessage(torvane::WM_JOB_WORKER_DONE, job, 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job), 1) == L"Finished"; }));
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 3), L"100%");

  // Progress still queued when the row goes (mode 2) must not bring the row back.
  dialog.PostMessage(torvane::WM_JOB_MESSAGE_SENT, job, 0);
  dialog.SendMessage(torvane::WM_JOB_STARTED, job, CTorvaneDlg::kRemoveRow);
  Pump(2 * CTorvaneDlg::kEngineRefreshMs + 100);
  EXPECT_LT(RowOf(job), 0);
  EXPECT_EQ(dialog.JobList().GetItemCount(), 1);
}

// A job's report in use elsewhere for long (the tally of a finishing job) does not hold up the window's refresh: the
// row keeps its texts meanwhile and follows once the report is free.
TEST_F(MainWindow, ARefreshDoesNotWaitForAReportInUseElsewhere) {
  StoreAccountAndList();
  const int job = StoreJob("Finishing", torvane::kJobSending);
  StoreTotals(job, 4, 2, 0, 0);
  Open();
  ASSERT_EQ(dialog.JobList().GetItemText(RowOf(job), 3), L"50%");
  StoreTotals(job, 4, 4, 0, 0);
  std::atomic<bool> holding = false, let_go = false, held_to_the_end = false;
  std::thread holder([&] {
    torvane::detail::ReportAccess report(torvane::JobFilePath(job, ".rpt"));
    holding = true;
    // A window that waits for the report would wait this long.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!let_go && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    held_to_the_end = let_go.load();
  });
  while (!holding) std::this_thread::yield();
  dialog.PostMessage(torvane::WM_JOB_MESSAGE_SENT, job, 0);
  Pump(3 * CTorvaneDlg::kEngineRefreshMs);
  EXPECT_EQ(dialog.JobList().GetItemText(RowOf(job), 3), L"50%");
  let_go = true;
  holder.join();
  EXPECT_TRUE(held_to_the_end) << "the window's refresh waited for the report";
  EXPECT_TRUE(PumpUntil([&] { return dialog.JobList().GetItemText(RowOf(job), 3) == L"100%"; }, 3000));
}

// A run of arrow keys in the job list refreshes the panes once, half a second after the first key.
TEST_F(MainWindow, ArrowKeysInTheListRefreshThePanesOnceAfterAPause) {
  StoreAccountAndList();
  for (int i = 0; i < 20; ++i) StoreJob("Job " + std::to_string(i), torvane::kJobComposing);
  Open();
  const int before = dialog.RowRefreshCount();
  const int last_row = dialog.JobList().GetItemCount() - 1;
  dialog.JobList().SetItemState(last_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const DWORD start = ::GetTickCount();
  for (int i = 0; i < 20; ++i) {
    NMLVKEYDOWN key{{dialog.JobList().m_hWnd, IDC_JOB_LIST, LVN_KEYDOWN}, VK_DOWN, 0};
    dialog.SendMessage(WM_NOTIFY, IDC_JOB_LIST, reinterpret_cast<LPARAM>(&key));
  }
  EXPECT_EQ(dialog.RowRefreshCount(), before);
  ASSERT_TRUE(PumpUntil([&] { return dialog.RowRefreshCount() > before; }, 2000));
  EXPECT_GE(::GetTickCount() - start, 450u);
  Pump(700);
  EXPECT_EQ(dialog.RowRefreshCount(), before + 1);
  EXPECT_EQ(dialog.ShownJob(), static_cast<int>(dialog.JobList().GetRowUserData(last_row)));
}

// The first start of a data folder opens the new-job wizard a second after the window shows and marks the setup done.
TEST_F(MainWindow, TheFirstRunCheckOpensTheNewJobWizardOnce) {
  const std::string settings = torvane::SettingsFilePath();
  torvane::WriteIniInt("SYSTEM", "Setup", 0, settings);
  gui_test::DialogAnswerer cancel(IDCANCEL);
  Open();
  EXPECT_TRUE(PumpUntil([&] { return !cancel.captions().empty(); }, 3000));
  EXPECT_EQ(torvane::ReadIniInt("SYSTEM", "Setup", 0, settings), 1);
  ASSERT_EQ(cancel.captions().size(), 1u);
  EXPECT_EQ(cancel.captions()[0], L"New Job Wizard");
  // The check ran once: the timer is gone.
  PumpUntil([&] { return cancel.captions().size() > 1; }, 1500);
  EXPECT_EQ(cancel.captions().size(), 1u) << "the wizard opened again";
}

TEST_F(MainWindow, TheDeleteKeyAsksToDeleteTheSelectedJob) {
  StoreAccountAndList();
  const int job = StoreJob("Keyed", torvane::kJobComposing);
  Open();
  dialog.RefreshJobRow(job, CTorvaneDlg::kFillRow, TRUE);
  MessageBoxAnswer no(IDNO);
  MSG key{dialog.JobList().m_hWnd, WM_KEYDOWN, VK_DELETE, 0x00530001, 0, {}};
  EXPECT_TRUE(dialog.PreTranslateMessage(&key));
  ASSERT_EQ(no.boxes().size(), 1u);
  EXPECT_EQ(no.boxes()[0].text, L"Are you sure to delete selected job (Keyed)?");
}

TEST_F(MainWindow, HidingToTheTrayAndShowingAgain) {
  Open();
  dialog.ShowWindow(SW_SHOW);
  dialog.SendMessage(WM_COMMAND, ID_MAIN_HIDE);
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.SendMessage(WM_COMMAND, ID_TRAY_SHOWHIDE);
  Pump(100);
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_FALSE(dialog.IsIconic());
  dialog.SendMessage(WM_COMMAND, ID_TRAY_SHOWHIDE);
  EXPECT_FALSE(dialog.IsWindowVisible());
}

// Each window reads the setting at its own first paint, not only the first window of the process.
TEST_F(MainWindow, AutoMinimizeHidesEachWindowAtItsFirstPaint) {
  ASSERT_NE(torvane::WriteSetting(torvane::kSettingAutoMinimize, 1), 0);
  Open();
  CTorvaneDlg second;
  for (CTorvaneDlg* window : {&dialog, &second}) {
    if (window == &second) {
      ASSERT_TRUE(second.Create(IDD_TORVANE_DIALOG));
    }
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    EXPECT_TRUE(PumpUntil([&] { return !window->IsWindowVisible(); })) << (window == &dialog ? "first" : "second");
  }
  second.DestroyWindow();
}

TEST_F(MainWindow, ExitPromptChoices) {
  StoreAccountAndList();
  struct Case {
    const char* what;
    int button;
    bool visible_after;
    int run_flag_after;
  } cases[] = {
      {"Cancel leaves everything as it was", IDCANCEL, true, 1},
      {"Hide leaves the engine running", IDOK, false, 1},
      {"Exit stops the engine", IDC_DLG_CLOSE_EXIT, false, 0},
  };
  for (const Case& c : cases) {
    CTorvaneDlg window;
    ASSERT_TRUE(window.Create(IDD_TORVANE_DIALOG));
    ASSERT_TRUE(window.EngineStarted()) << c.what;
    window.ShowWindow(SW_SHOWNORMAL);
    {
      DialogAnswerer answer(c.button);
      window.SendMessage(WM_CLOSE);
      ASSERT_EQ(answer.captions(), std::vector<CString>{L"Close"}) << c.what;
    }
    Pump(100);
    EXPECT_EQ(window.IsWindowVisible() != 0, c.visible_after) << c.what;
    EXPECT_EQ(torvane::EngineTable().run_flag.load(), c.run_flag_after) << c.what;
    if (window.m_hWnd) window.DestroyWindow();
  }
}

}  // namespace
