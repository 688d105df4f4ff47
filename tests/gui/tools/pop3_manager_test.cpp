// The POP3 mailbox manager against a real dovecot (tests/gui/tools/with_dovecot.py): the retrieving test files each
// new message and shows the totals, a second run finds nothing new, a refused login or a session dropped mid-way
// changes nothing; a silent server leaves the window answering; and the list's rows follow the store.
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/dialogs/silent_server.h"
#include "tests/gui/tools/dropping_pop3_server.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/pop3_manager.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives the manager window against a mailbox that works, a login that is refused, a server that
// stays silent and a connection that breaks off, and then checks creating and deleting on its list
// page. Each test stores its mailboxes before it creates the window, works the controls through
// window messages and compares the texts shown with the store. The two tests that need the live
// server take its port, user and password from environment variables and skip themselves when the
// port is absent.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class Pop3ManagerTest : public ToolWindowTest {
 protected:
  void TearDown() override {
    // The silent-server test destroys the window itself, so the handle is checked first.
    if (manager.m_hWnd) manager.DestroyWindow();
    ToolWindowTest::TearDown();
  }
  int SaveMailbox(const std::string& password) {
    const std::string user = Environment("TORVANE_TEST_POP3_USER");
    const int pop3_no = test::Pop3MailboxBuilder(user)
                            .Server("127.0.0.1", std::atoi(Environment("TORVANE_TEST_POP3_PORT").c_str()))
                            .Login(user, password)
                            .Keywords("subscribe", "unsubscribe")
                            .Removes(true, false)
                            .Save();
    EXPECT_NE(pop3_no, 0);
    return pop3_no;
  }
  // A mailbox of a scripted server on 127.0.0.1 at that port.
  torvane::Pop3MailboxRecord LocalMailbox(const std::string& address, int port) {
    return test::Pop3MailboxBuilder(address)
        .Server("127.0.0.1", port)
        .Login(address.substr(0, address.find('@')), "secret");
  }
  // Start on the test tab for the mailbox; the summary afterwards.
  std::string RunTest(const std::string& address) {
    CDlgPop3ManagerTest& test = manager.m_pageTest;
    ::SendDlgItemMessageW(test.m_hWnd, IDC_POP3_CHOICE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(CString::FromUtf8(address).GetString()));
    // The summary is read right after the click, which works because the click returns once the
    // retrieving is over.
    ClickControl(test.m_hWnd, IDC_POP3_START);
    return Text(test.m_hWnd, IDC_RETRIEVE_SUMMARY);
  }
  std::string Text(HWND page, int id) { return CWnd::FromHandle(::GetDlgItem(page, id))->GetWindowText().ToUtf8(); }
  std::vector<std::string> Filed(int pop3_no, int kind) {
    std::vector<std::string> addresses;
    torvane::ReadScribeSection(&addresses, nullptr, pop3_no, kind);
    return addresses;
  }

  CDlgPop3Manager manager;
};

TEST_F(Pop3ManagerTest, RetrievingTestFilesNewMessagesOnceAndShowsTheTotals) {
  if (Environment("TORVANE_TEST_POP3_PORT").empty()) GTEST_SKIP() << "run by gui_tool_dialogs_pop3 beside dovecot";
  const int pop3_no = SaveMailbox(Environment("TORVANE_TEST_POP3_PASSWORD"));
  ASSERT_TRUE(manager.Create(IDD_POP3_MANAGER));
  const std::string address = Environment("TORVANE_TEST_POP3_USER");

  // Ann and Carl subscribe, Bob unsubscribes and one bounce arrives: 2 + 1 + 1 = 4. Carl's subject
  // is SUBSCRIBE in capitals, so the keyword has to match without regard to case.
  EXPECT_EQ(RunTest(address), "Total=4, Subscribe=2, Unsubscribe=1, PossibleBounced=1");
  EXPECT_EQ(Filed(pop3_no, torvane::kScribeSubscribe), (std::vector<std::string>{"ann@a.example", "carl@d.example"}));
  EXPECT_EQ(Filed(pop3_no, torvane::kScribeUnsubscribe), (std::vector<std::string>{"bob@b.example"}));
  EXPECT_EQ(Filed(pop3_no, torvane::kScribePossibleBounced), (std::vector<std::string>{"mailer-daemon@c.example"}));
  const std::string result = Text(manager.m_pageTest.m_hWnd, IDC_RETRIEVE_RESULT);
  EXPECT_NE(result.find("1. Ann <ann@a.example>: subscribe please\r\n"), std::string::npos) << result;
  EXPECT_NE(result.find("4. Carl <carl@d.example>: SUBSCRIBE\r\n"), std::string::npos) << result;
  torvane::Pop3MailboxRecord stored;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(pop3_no, &stored));
  EXPECT_FALSE(stored.LastRetrieved.empty());
  EXPECT_EQ(manager.m_pageList.m_list.GetItemText(0, 2).ToUtf8(), stored.LastRetrieved);

  // The requests were deleted on the server, the bounce stays and is known: nothing new.
  EXPECT_EQ(RunTest(address), "Total=1, Subscribe=0, Unsubscribe=0, PossibleBounced=0");
  // The 4 messages less the 3 requests leave Total=1; the known bounce still counts there but not
  // as a new one, and the two filed subscriptions are neither repeated nor lost.
  EXPECT_EQ(Filed(pop3_no, torvane::kScribeSubscribe).size(), 2u);
}

TEST_F(Pop3ManagerTest, ARefusedLoginShowsTheFailureAndChangesNothing) {
  if (Environment("TORVANE_TEST_POP3_PORT").empty()) GTEST_SKIP() << "run by gui_tool_dialogs_pop3 beside dovecot";
  const int pop3_no = SaveMailbox("wrong password");
  torvane::Pop3MailboxRecord before;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(pop3_no, &before));
  ASSERT_TRUE(manager.Create(IDD_POP3_MANAGER));

  const std::string summary = RunTest(Environment("TORVANE_TEST_POP3_USER"));
  EXPECT_EQ(summary.rfind("Failed", 0), 0u) << summary;
  EXPECT_EQ(summary.find("Total="), std::string::npos) << summary;
  torvane::Pop3MailboxRecord after;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(pop3_no, &after));
  EXPECT_EQ(after, before) << "no new LastRetrieved";
  EXPECT_TRUE(Filed(pop3_no, torvane::kScribePossibleBounced).empty());
  // Start has to come back after a failure, or the user could not try again.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(manager.m_pageTest.m_hWnd, IDC_POP3_START)));
}

// What a timer sees while the retrieving test waits for a server that never answers.
struct WaitWatch {
  HWND start_button = nullptr;
  HWND manager = nullptr;
  int ticks_while_running = 0;
};
// A timer callback is handed no pointer of the test's own, so it reaches its state through this
// variable. It points at a local of the test and is cleared before that goes away.
WaitWatch* watch = nullptr;

// The timer has no window, so this runs when a message loop on the thread dispatches WM_TIMER:
// ticks during the wait prove that the retrieving test keeps handling messages. The disabled Start
// button marks the wait as running. On the fifth such tick the manager is destroyed; later ticks
// stop at the IsWindow check, so the count stays at 5.
void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!watch || !::IsWindow(watch->manager)) return;
  if (!::IsWindowEnabled(watch->start_button)) ++watch->ticks_while_running;
  // The user gives up and closes the manager.
  if (watch->ticks_while_running == 5) ::DestroyWindow(watch->manager);
}

TEST_F(Pop3ManagerTest, ASilentServerLeavesTheWindowAnsweringAndClosingItEndsTheWait) {
  gui_test::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  torvane::Pop3MailboxRecord mailbox = LocalMailbox("quiet@x.example", silent.port());
  ASSERT_NE(torvane::SavePop3Mailbox(mailbox), 0);
  ASSERT_TRUE(manager.Create(IDD_POP3_MANAGER));
  CDlgPop3ManagerTest& test = manager.m_pageTest;

  WaitWatch seen{::GetDlgItem(test.m_hWnd, IDC_POP3_START), manager.m_hWnd};
  watch = &seen;
  // With a null window SetTimer makes up the id, so the returned value has to be kept for
  // KillTimer.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, WatchTick);
  ::SendDlgItemMessageW(test.m_hWnd, IDC_POP3_CHOICE, CB_SETCURSEL, 0, 0);
  ClickControl(test.m_hWnd, IDC_POP3_START);  // returns once the manager is gone
  ::KillTimer(nullptr, timer);
  watch = nullptr;

  EXPECT_EQ(seen.ticks_while_running, 5) << "the window handled nothing while the server was silent";
  EXPECT_FALSE(::IsWindow(seen.manager));
  torvane::Pop3MailboxRecord after;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(mailbox.Pop3No, &after));
  EXPECT_TRUE(after.LastRetrieved.empty());
}

TEST_F(Pop3ManagerTest, ASessionDroppedMidWayShowsTheFailureAndKeepsTheTime) {
  DroppingPop3Server server(data.path());
  ASSERT_NE(server.port(), 0);
  torvane::Pop3MailboxRecord mailbox = LocalMailbox("list@x.example", server.port());
  mailbox.Subscribe = "subscribe";
  mailbox.Unsubscribe = "unsubscribe";
  mailbox.RemovePart = 0;
  // This old time is the marker: a run that breaks off must not move it on, neither in the store
  // nor in the list.
  mailbox.LastRetrieved = "2026-11-30 09:00:00";
  ASSERT_NE(torvane::SavePop3Mailbox(mailbox), 0);
  ASSERT_TRUE(manager.Create(IDD_POP3_MANAGER));

  const std::string summary = RunTest(mailbox.Pop3Mailbox);
  EXPECT_EQ(summary.rfind("Failed", 0), 0u) << summary;
  EXPECT_NE(summary.find("2 of 3"), std::string::npos) << summary;
  torvane::Pop3MailboxRecord after;
  ASSERT_TRUE(torvane::LoadPop3Mailbox(mailbox.Pop3No, &after));
  EXPECT_EQ(after.LastRetrieved, "2026-11-30 09:00:00");
  EXPECT_EQ(manager.m_pageList.m_list.GetItemText(0, 2).ToUtf8(), "2026-11-30 09:00:00");
  // The message read before the drop was filed.
  EXPECT_EQ(Filed(mailbox.Pop3No, torvane::kScribeSubscribe), std::vector<std::string>{"ann@a.example"});
}

TEST_F(Pop3ManagerTest, ListFollowsTheStoreAndDeleteEmptiesTheTestChoice) {
  std::vector<int> numbers;
  for (const char* address : {"a@x.example", "b@x.example"}) {
    numbers.push_back(test::Pop3MailboxBuilder(address).Server("pop.x.example", 995).Save());
    ASSERT_NE(numbers.back(), 0);
  }
  // The editor stands in for the program's: Create stores a third mailbox.
  manager.m_runPop3Editor = [](CWnd*, int& pop3_no) -> INT_PTR {
    torvane::Pop3MailboxRecord mailbox;
    mailbox.Pop3No = pop3_no;
    mailbox.Pop3Mailbox = "c@x.example";
    mailbox.Pop3Server = "pop.c.example";
    if (!torvane::SavePop3Mailbox(mailbox)) return IDCANCEL;
    // pop3_no is a reference, so this is how the manager learns the number of the mailbox just
    // stored.
    pop3_no = mailbox.Pop3No;
    return IDOK;
  };
  ASSERT_TRUE(manager.Create(IDD_POP3_MANAGER));
  CDlgPop3ManagerList& list = manager.m_pageList;
  ASSERT_EQ(list.m_list.GetItemCount(), 2);
  EXPECT_EQ(list.m_list.GetItemText(0, 1).ToUtf8(), "pop.x.example:995");

  ClickControl(list.m_hWnd, IDC_POP3_CREATE);
  ASSERT_EQ(list.m_list.GetItemCount(), 3);
  // The new mailbox also becomes the choice on the test page, without a refresh by the user.
  EXPECT_EQ(Text(manager.m_pageTest.m_hWnd, IDC_POP3_CHOICE), "c@x.example");

  // Index -1 addresses every row, which clears whatever selection Create left. Rows 0 and 2 then
  // leave out b, the one between them, so deleting a wrong row would show below.
  list.m_list.SetItemState(-1, 0, LVIS_SELECTED);
  list.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  {
    // The answer object lives for this block, so the count of boxes starts afresh for each
    // deletion: one box means the question and no failure report.
    MessageBoxAnswer yes(IDYES);
    ClickControl(list.m_hWnd, 5);
    ASSERT_EQ(yes.boxes().size(), 1u);
    EXPECT_EQ(yes.boxes()[0].text.ToUtf8(),
              "Are you sure to delete selected 2 POP3 mailbox(es)?\r\na@x.example\r\nc@x.example");
  }
  EXPECT_EQ(list.m_list.GetItemCount(), 1);
  EXPECT_EQ(torvane::LoadPop3Mailbox(numbers[0]), 0);
  EXPECT_NE(torvane::LoadPop3Mailbox(numbers[1]), 0);
  EXPECT_EQ(::SendDlgItemMessageW(manager.m_pageTest.m_hWnd, IDC_POP3_CHOICE, CB_GETCOUNT, 0, 0), 1);

  // A file that cannot be removed (here a folder has taken its name) keeps its row, and the user is told.
  ASSERT_TRUE(gui_test::MakeUndeletable(torvane::DataFilePath({}, ".pop", numbers[1], torvane::kJobsFolder)));
  list.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  {
    MessageBoxAnswer yes(IDYES);
    ClickControl(list.m_hWnd, 5);
    // Two boxes here: the question first, then, after the Yes, the report of what stayed.
    ASSERT_EQ(yes.boxes().size(), 2u);
    EXPECT_EQ(yes.boxes()[1].text.ToUtf8(), "These POP3 mailboxes could not be deleted:\r\nb@x.example");
  }
  EXPECT_EQ(list.m_list.GetItemCount(), 1);
}

}  // namespace
