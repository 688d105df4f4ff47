// The engine's log through the relay: a worker's appends do not wait for the window's thread (a thread that takes no
// message meanwhile), the log pane shows the text at the window's pace, and clearing the pane empties the relay too.
#include "tests/gui/main/main_window_fixture.h"

#include "platform/window.h"
#include "torvane/core/program/log_edit.h"
#include "torvane/main/log_relay.h"

#include <string>
#include <vector>

namespace {

using gui_test::MainWindow;
using gui_test::PumpUntil;

struct Appends {
  HWND edit;
  int lines;
  const char* text;
};

// As a worker appends each session's log.
DWORD WINAPI AppendLines(void* argument) {
  const auto* appends = static_cast<const Appends*>(argument);
  for (int i = 0; i < appends->lines; ++i) {
    const std::string line = appends->lines == 1 ? appends->text : appends->text + std::to_string(i) + "\r\n";
    torvane::AppendToLogEdit(line, torvane::kLogEditLimit, reinterpret_cast<platform::WindowHandle>(appends->edit));
  }
  return 0;
}

// Runs the appends on a thread of their own while this thread waits without taking any message: they must not need
// this thread. False when they did not end in time.
bool AppendWithoutPumping(HWND edit, int lines, const char* text) {
  Appends appends{edit, lines, text};
  HANDLE worker = ::CreateThread(nullptr, 0, &AppendLines, &appends, 0, nullptr);
  if (!worker) return false;
  const bool ended = ::WaitForSingleObject(worker, 30000) == WAIT_OBJECT_0;
  if (!ended) PumpUntil([&] { return ::WaitForSingleObject(worker, 0) == WAIT_OBJECT_0; }, 30000);
  ::CloseHandle(worker);
  return ended;
}

CString TextOf(HWND edit) {
  std::vector<WCHAR> text(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, 0);
  ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return CString(text.data());
}

TEST(LogRelay, AppendsDoNotWaitForTheWindowAndItsEditTakesOnlyWhatIsNew) {
  CLogRelay relay;
  ASSERT_TRUE(relay.Start());
  HWND pane = ::CreateWindowExW(0, L"EDIT", nullptr, ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 300, 100, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
  ASSERT_TRUE(pane);
  EXPECT_FALSE(relay.CopyInto(pane)) << "nothing was written yet";

  ASSERT_TRUE(AppendWithoutPumping(relay.Edit(), 2000, "Sent OK => r")) << "the appends waited for this thread";
  EXPECT_TRUE(relay.CopyInto(pane));
  const CString text = TextOf(pane);
  EXPECT_EQ(text, relay.Text());
  EXPECT_EQ(text.Right(16), CString(L"Sent OK => r1999\r\n").Right(16));
  // The engine keeps the log short; the copy is no longer.
  EXPECT_LE(text.GetLength(), torvane::kLogEditLimit + 64);
  EXPECT_FALSE(relay.CopyInto(pane)) << "nothing new";

  relay.Clear();
  ::SetWindowTextW(pane, L"");
  EXPECT_FALSE(relay.CopyInto(pane));
  ASSERT_TRUE(AppendWithoutPumping(relay.Edit(), 1, "221 bye\r\n"));
  EXPECT_TRUE(relay.CopyInto(pane));
  EXPECT_EQ(TextOf(pane), CString(L"221 bye\r\n"));
  ::DestroyWindow(pane);
}

TEST_F(MainWindow, TheEnginesLogReachesTheLogPaneAndItsClearButtonEmptiesBoth) {
  StoreAccountAndList();
  Open();
  ASSERT_TRUE(dialog.EngineStarted());
  CWnd* log_pane = dialog.PaneWindow(CTorvaneDlg::kLogPane);
  const HWND pane_edit = ::GetDlgItem(log_pane->m_hWnd, IDC_PANE_LOG_EDIT);
  const HWND engine_log = reinterpret_cast<HWND>(torvane::EngineTable().log_edit.load());
  ASSERT_EQ(engine_log, dialog.EngineLogWindow());
  ASSERT_NE(engine_log, pane_edit);

  ASSERT_TRUE(AppendWithoutPumping(engine_log, 1, "250 first\r\n"));
  // A hidden log pane is not filled; shown, it takes the text at the next tick.
  PumpUntil([] { return false; }, 2 * CTorvaneDlg::kLogRelayMs);
  EXPECT_EQ(::GetWindowTextLengthW(pane_edit), 0);
  dialog.PaneTabs().SetCurSel(2, TRUE);
  NMHDR changed{dialog.PaneTabs().m_hWnd, IDC_PANE_TABS, TabNotifySelChanged};
  dialog.SendMessage(WM_NOTIFY, IDC_PANE_TABS, reinterpret_cast<LPARAM>(&changed));
  ASSERT_TRUE(log_pane->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(PumpUntil([&] { return TextOf(pane_edit) == L"250 first\r\n"; }, 3000)) << TextOf(pane_edit).ToUtf8();

  const HWND clear = ::GetDlgItem(log_pane->m_hWnd, IDC_PANE_LOG_CLEAR);
  log_pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PANE_LOG_CLEAR, BN_CLICKED), reinterpret_cast<LPARAM>(clear));
  EXPECT_EQ(::GetWindowTextLengthW(pane_edit), 0);
  EXPECT_EQ(platform::EditTextLength(reinterpret_cast<platform::WindowHandle>(engine_log)), 0);
  ASSERT_TRUE(AppendWithoutPumping(engine_log, 1, "221 bye\r\n"));
  EXPECT_TRUE(PumpUntil([&] { return TextOf(pane_edit) == L"221 bye\r\n"; }, 3000)) << TextOf(pane_edit).ToUtf8();
}

}  // namespace
