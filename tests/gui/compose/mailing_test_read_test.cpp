// The mailing test page on a list whose SQLite database another process holds locked, as a slow or busy server: the
// window goes on answering while the page's read waits, Escape gives the read up, a read given up or outlived by the
// window shows and stores nothing even when the lock goes later, and once the lock goes a step shows its recipient.
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/held_database.h"
#include "tests/gui/support/host_program.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/message_pump.h"
#include "torvane/compose/mailing_test_page.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

#include <atomic>
#include <functional>
#include <memory>

namespace compose_test {
namespace {

using torvane::compose::kPageTest;
using gui_test::Press;
using gui_test::Text;

// A message from another thread, answered only while the window's thread takes its messages.
class Probe {
 public:
  explicit Probe(HWND window) : window_(window) { thread_ = ::CreateThread(nullptr, 0, Send, this, 0, nullptr); }
  ~Probe() {
    ::WaitForSingleObject(thread_, 15000);
    ::CloseHandle(thread_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  bool answered() const { return answered_; }

 private:
  static DWORD WINAPI Send(void* parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    DWORD_PTR result = 0;
    probe->answered_ = ::SendMessageTimeoutW(probe->window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
    return 0;
  }

  HWND window_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> answered_{false};
};

// The cursor the window sets when the mouse moves over it.
HCURSOR CursorOver(HWND window) {
  ::SetCursor(nullptr);
  ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return ::GetCursor();
}

class HeldListTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    database = *data / "held.db";
    held = std::make_unique<gui_test::HeldDatabase>(database);
    ASSERT_TRUE(held->held());
    MakeJob(torvane::kJobComposing);
    UseDatabaseList(database);
  }
  void TearDown() override {
    held.reset();
    ComposeFixture::TearDown();
  }
  void Hold() {
    held = std::make_unique<gui_test::HeldDatabase>(database);
    ASSERT_TRUE(held->held());
  }
  // Lets the lock go and waits until every read of the database (a given-up one too) has ended. False when the lock
  // had gone on its own already: whoever read the database waited that long.
  bool ReleaseAndLetReadsEnd() {
    const bool let_go = held->Release();
    EXPECT_TRUE(gui_test::PumpUntil([&] { return !gui_test::OpenHere(gui_test::HostPath(database)); }, 20000)) << "a read never ended";
    return let_go;
  }
  std::string StoredRecipient() const {
    return torvane::ReadIniString("", "Preview", torvane::kRcptToAddr, torvane::JobFilePath(job_no, ".job"));
  }
  // Runs act, which starts a read, while a script of its own plays the user inside the read's wait; its steps are
  // also held back while hold answers true.
  static void WhileReading(Window& window, std::vector<LoopScript::Step> steps, const std::function<void()>& act,
                           const std::function<bool()>& hold = nullptr) {
    LoopScript waiting(std::move(steps), nullptr);
    waiting.HoldWhile([&] { return !window.IsReadingTestRecipient() || (hold && hold()); });
    act();
  }

  std::string database;
  std::unique_ptr<gui_test::HeldDatabase> held;
};

TEST_F(HeldListTest, PageAnswersWhileItsReadWaitsEscapeGivesUpAndTheLockGoneShowsTheStep) {
  Window window;
  window.m_nJobNo = job_no;
  auto& page = static_cast<CDlgComposeTest&>(*window.PageWindow(kPageTest));
  std::unique_ptr<Probe> probe;
  bool reading = false, dirty = false, painted = false, answered = false, sending = false, given_up_open = false;
  HCURSOR over_page = nullptr, over_window = nullptr, over_window_after = nullptr;
  CString given_up_counter, given_up_target, shown_counter, shown_target, kept_counter, kept_target;
  std::string stored_shown, stored_kept, stored_after_lock;
  window.Run({
      [&] {
        // Shown while the database is held: the first recipient is read while the user goes on.
        WhileReading(
            window,
            {[&] {
               reading = window.IsReadingTestRecipient();
               probe = std::make_unique<Probe>(window.m_hWnd);
               ::InvalidateRect(page.m_hWnd, nullptr, TRUE);
               dirty = ::GetUpdateRect(page.m_hWnd, nullptr, FALSE) != FALSE;
             },
             [&] {
               answered = probe->answered();
               painted = !::GetUpdateRect(page.m_hWnd, nullptr, FALSE);
               over_page = CursorOver(page.m_hWnd);
               over_window = CursorOver(window.m_hWnd);
               // A test message is not sent to a recipient still being read, nor another step started.
               page.SetDlgItemText(IDC_TEST_TARGET, L"tess@example.test");
               Press(page, IDC_TEST_START);
               sending = page.IsSending();
               Press(page, IDC_STEP_NEXT);
               ::PostMessageW(::GetDlgItem(page.m_hWnd, IDC_STEP_NEXT), WM_KEYDOWN, VK_ESCAPE, 1);
             }},
            [&] { window.ClickTab(kPageTest); }, [&] { return probe && !probe->answered(); });
        given_up_open = ::IsWindowVisible(window.m_hWnd) && !window.IsReadingTestRecipient();
        given_up_counter = Text(page, IDC_STEP_COUNTER);
        given_up_target = Text(page, IDC_TEST_TARGET);
        over_window_after = CursorOver(window.m_hWnd);
      },
      [&] {
        // The lock goes while a step waits: the step shows and chooses its recipient.
        WhileReading(window, {[&] { EXPECT_TRUE(held->Release()) << "the step did not wait for the database"; }},
                     [&] { Press(page, IDC_STEP_NEXT); });
        shown_counter = Text(page, IDC_STEP_COUNTER);
        shown_target = Text(page, IDC_TEST_TARGET);
        stored_shown = StoredRecipient();
      },
      [&] {
        // Held again, a step given up with Escape changes nothing, even once its read ends after all.
        Hold();
        WhileReading(window,
                     {[&] { ::PostMessageW(::GetDlgItem(page.m_hWnd, IDC_STEP_LAST), WM_KEYDOWN, VK_ESCAPE, 1); }},
                     [&] { Press(page, IDC_STEP_LAST); });
        stored_kept = StoredRecipient();
        EXPECT_TRUE(ReleaseAndLetReadsEnd()) << "Escape did not give the step up";
        stored_after_lock = StoredRecipient();
        kept_counter = Text(page, IDC_STEP_COUNTER);
        kept_target = Text(page, IDC_TEST_TARGET);
      },
      [&] { window.Command(ID_COMPOSE_CLOSE); },
  });
  EXPECT_TRUE(reading) << "the page did not wait for its list";
  EXPECT_TRUE(answered) << "the window did not answer another thread while its list was read";
  EXPECT_TRUE(dirty);
  EXPECT_TRUE(painted) << "the page was not painted while its list was read";
  const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
  EXPECT_EQ(over_page, wait);
  EXPECT_EQ(over_window, wait);
  EXPECT_EQ(over_window_after, ::LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_FALSE(sending);
  EXPECT_TRUE(given_up_open);
  EXPECT_EQ(given_up_counter, L"(0/0)");
  EXPECT_EQ(given_up_target, L"tess@example.test");
  EXPECT_EQ(shown_counter, L"(2/3)");
  EXPECT_EQ(shown_target, L"\"Bob\" <bob@example.com>");
  EXPECT_EQ(stored_shown, "bob@example.com");
  EXPECT_EQ(stored_kept, "bob@example.com");
  EXPECT_EQ(stored_after_lock, "bob@example.com");
  EXPECT_EQ(kept_counter, L"(2/3)");
  EXPECT_EQ(kept_target, L"\"Bob\" <bob@example.com>");
}

TEST_F(HeldListTest, ClosingTheWindowWhileAStepWaitsEndsTheWaitAndStoresNothing) {
  ASSERT_TRUE(held->Release());
  Window window;
  window.m_nJobNo = job_no;
  auto& page = static_cast<CDlgComposeTest&>(*window.PageWindow(kPageTest));
  CString first;
  bool reading = false;
  const INT_PTR result = window.Run({
      [&] {
        window.ClickTab(kPageTest);
        first = Text(page, IDC_TEST_TARGET);
      },
      [&] {
        Hold();
        WhileReading(window,
                     {[&] {
                       reading = window.IsReadingTestRecipient();
                       window.SendMessage(WM_CLOSE);
                     }},
                     [&] { Press(page, IDC_STEP_NEXT); });
      },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(first, L"\"Ann\" <ann@example.com>");
  EXPECT_TRUE(reading) << "the step did not wait for the database";
  EXPECT_TRUE(ReleaseAndLetReadsEnd()) << "the window waited for the read before it closed";
  EXPECT_EQ(StoredRecipient(), "");
}

TEST_F(HeldListTest, ListChosenWhileAReadWaitsShowsThatListOnly) {
  Window window;
  window.m_nJobNo = job_no;
  auto& page = static_cast<CDlgComposeTest&>(*window.PageWindow(kPageTest));
  MessageBoxAnswer answer(IDNO);  // closing asks whether to save the other list
  CString target, counter, target_after_lock, counter_after_lock;
  window.Run({
      [&] {
        WhileReading(window,
                     {[&] {
                       // The fixture's text list, chosen in the window while the held one is read.
                       HWND to = ::GetDlgItem(window.m_hWnd, IDC_COMPOSE_TO);
                       const int rows = static_cast<int>(::SendMessageW(to, CB_GETCOUNT, 0, 0));
                       for (int row = 0; row < rows; ++row) {
                         if (static_cast<int>(::SendMessageW(to, CB_GETITEMDATA, row, 0)) == list_no)
                           ::SendMessageW(to, CB_SETCURSEL, row, 0);
                       }
                       window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_TO, CBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(to));
                     }},
                     [&] { window.ClickTab(kPageTest); });
      },
      [&] {
        target = Text(page, IDC_TEST_TARGET);
        counter = Text(page, IDC_STEP_COUNTER);
        // The held list's read, given up, ends once the lock goes: it shows nothing.
        EXPECT_TRUE(ReleaseAndLetReadsEnd()) << "the other list waited for the held one";
        target_after_lock = Text(page, IDC_TEST_TARGET);
        counter_after_lock = Text(page, IDC_STEP_COUNTER);
      },
      [&] { window.Command(ID_COMPOSE_CLOSE); },
  });
  EXPECT_EQ(target, L"\"Bo\" <bo@example.test>");
  EXPECT_EQ(counter, L"(1/3)");
  EXPECT_EQ(target_after_lock, L"\"Bo\" <bo@example.test>");
  EXPECT_EQ(counter_after_lock, L"(1/3)");
  EXPECT_EQ(StoredRecipient(), "");
}

// The job preview reads its list the same way: it answers while the read waits, Escape gives up the read and not the
// window, and once the lock goes a step shows its recipient.
TEST_F(HeldListTest, PreviewAnswersWhileItsReadWaitsAndEscapeGivesUpTheReadNotTheWindow) {
  CDlgPreview preview;
  preview.m_nJobNo = job_no;
  std::unique_ptr<Probe> probe;
  bool reading = false, answered = false;
  HCURSOR over = nullptr;
  {
    LoopScript waiting({[&] {
                          reading = preview.IsReadingRecipient();
                          probe = std::make_unique<Probe>(preview.m_hWnd);
                        },
                        [&] {
                          answered = probe->answered();
                          over = CursorOver(preview.m_hWnd);
                          Press(preview, IDC_STEP_NEXT);  // no second read while one waits
                          ::PostMessageW(::GetDlgItem(preview.m_hWnd, IDC_STEP_NEXT), WM_KEYDOWN, VK_ESCAPE, 1);
                        }},
                       nullptr);
    waiting.HoldWhile([&] { return !preview.IsReadingRecipient() || (probe && !probe->answered()); });
    ASSERT_TRUE(preview.Create(IDD_PREVIEW, nullptr));
  }
  EXPECT_TRUE(reading) << "the preview did not wait for its list";
  EXPECT_TRUE(answered) << "the preview did not answer another thread while its list was read";
  EXPECT_EQ(over, ::LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_TRUE(::IsWindow(preview.m_hWnd)) << "Escape closed the window instead of giving up the read";
  EXPECT_FALSE(preview.IsReadingRecipient());
  EXPECT_EQ(Text(preview, IDC_TEST_TARGET), L"");
  EXPECT_TRUE(ReleaseAndLetReadsEnd()) << "Escape did not give the read up";
  EXPECT_EQ(Text(preview, IDC_TEST_TARGET), L"") << "a given-up read showed its recipient";

  Press(preview, IDC_STEP_NEXT);
  EXPECT_EQ(Text(preview, IDC_STEP_COUNTER), L"(2/3)");
  EXPECT_EQ(Text(preview, IDC_TEST_TARGET), L"bob@example.com");
  EXPECT_EQ(StoredRecipient(), "bob@example.com");
  preview.DestroyWindow();
}

}  // namespace
}  // namespace compose_test
