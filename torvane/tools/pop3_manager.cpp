/*
 * Shows the stored POP3 mailboxes in one tab and runs a trial retrieval from a chosen one in
 * another. The manager owns both pages and the function that opens the editor; each page reaches
 * the other through its pointer to the manager. Mailboxes are passed around by number and their
 * records loaded afresh from the store for display. After a create, change or delete, the list
 * page updates its rows and refills the test page's choice; after a successful retrieval the test
 * page has the mailbox's row refreshed.
 */
#include "torvane/tools/pop3_manager.h"

#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/dialogs/store_files.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/pop3_retrieving.h"
#include "torvane/tools/tool_support.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::string_view kPop3ManagerSection = "DlgPop3Manager";
constexpr DWORD kAllEdges = AnchorTop | AnchorLeft | AnchorRight | AnchorBottom;
constexpr UINT kResultLimit = 262144;

}  // namespace

// Manager.

BEGIN_MESSAGE_MAP(CDlgPop3Manager, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPop3Manager::CDlgPop3Manager(CWnd* parent)
    : CDialog(IDD_POP3_MANAGER, parent),
      m_pageList(this),
      m_pageTest(this),
      m_runPop3Editor(torvane::RunPop3MailboxEditor) {}

void CDlgPop3Manager::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_TOOL_TABS, m_tabs);
}

BOOL CDlgPop3Manager::OnInitDialog() {
  CDialog::OnInitDialog();
  // Attaches m_tabs, which has to have its window before it can be the parent of the two pages
  // below.
  UpdateData(FALSE);
  torvane::LoadHeaderBar(m_header, kPop3ManagerSection);
  // Both pages are created at once, not when their tab is first chosen, because each one updates
  // the other's controls whichever tab is showing.
  m_pageList.Create(IDD_POP3_LIST, &m_tabs);
  m_pageTest.Create(IDD_POP3_TEST, &m_tabs);
  m_tabs.AddPage(L"Pop3 Mailboxes", 0, &m_pageList);
  m_tabs.AddPage(L"Retrieving Test", 1, &m_pageTest);
  m_tabs.ActivatePage(0);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_HEADER_BAR, AnchorTop | AnchorLeft | AnchorRight);
  torvane::Anchor(m_anchoring, *this, IDC_TOOL_TABS, kAllEdges);
  torvane::Anchor(m_anchoring, *this, IDCANCEL, AnchorTop | AnchorRight);
  return TRUE;
}

void CDlgPop3Manager::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // WM_SIZE can arrive while the window is still being set up, before OnInitDialog has started the
  // anchoring.
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

// Mailbox list.

BEGIN_MESSAGE_MAP(CDlgPop3ManagerList, CTabPageSSL)
  ON_BN_CLICKED(IDC_POP3_CREATE, OnCreateMailbox)
  ON_BN_CLICKED(IDC_POP3_MODIFY, OnModifyMailbox)
  ON_BN_CLICKED(5, OnDeleteMailboxes)
  ON_NOTIFY(NM_DBLCLK, IDC_TOOL_LIST, OnDoubleClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPop3ManagerList::CDlgPop3ManagerList(CDlgPop3Manager* manager) : m_pManager(manager) {}

void CDlgPop3ManagerList::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_TOOL_LIST, m_list);
}

BOOL CDlgPop3ManagerList::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  UpdateData(FALSE);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP);
  m_list.AddColumn(L"POP3 Mailbox", 150);
  m_list.AddColumn(L"Server Information", 250);
  m_list.AddColumn(L"Last Retrieved", 120);
  m_list.CreateColumns();
  std::vector<torvane::Pop3MailboxRecord> mailboxes;
  torvane::ListPop3Mailboxes(&mailboxes);
  // Only the number is used, as UpdatePop3Row loads the record itself. It also selects the row it
  // has filled, so the last mailbox listed is the one selected at the start.
  for (const auto& mailbox : mailboxes) UpdatePop3Row(mailbox.Pop3No, 0);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_TOOL_LIST, kAllEdges);
  return TRUE;
}

void CDlgPop3ManagerList::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

// Brings one mailbox's row into line with the store. Mode 2 removes the row; 0 and 1 take the same
// path, where the lookup decides between adding and refreshing. The row is found by the mailbox
// number in its user data, since a row's position changes with sorting and deleting.
void CDlgPop3ManagerList::UpdatePop3Row(int pop3_no, int mode) {
  int row = m_list.FindItemByData(static_cast<std::uint32_t>(pop3_no));
  if (mode == 2) {
    if (row >= 0) m_list.DeleteItem(row);
    return;
  }
  if (row < 0) {
    // The text given here is replaced below. What lasts is the number stored next, without which a
    // later call would not find the row and would add another.
    row = m_list.AddItem(L"POP3 Mailbox");
    if (row < 0) return;
    m_list.SetRowUserData(row, static_cast<std::uint32_t>(pop3_no));
  }
  torvane::Pop3MailboxRecord mailbox;
  torvane::LoadPop3Mailbox(pop3_no, &mailbox);
  char server[300];
  // Server "mail" with port 110 shows as "mail:110". A name too long for the buffer is cut at its
  // end, and the port is lost with it.
  std::snprintf(server, sizeof server, "%s:%d", mailbox.Pop3Server.c_str(), mailbox.Pop3Port);
  m_list.SetItemText(row, 0, torvane::Wide(mailbox.Pop3Mailbox));
  m_list.SetItemText(row, 1, torvane::Wide(server));
  m_list.SetItemText(row, 2, torvane::Wide(mailbox.LastRetrieved));
  m_list.SelectOnly(row);
  m_list.EnsureVisible(row, FALSE);
}

void CDlgPop3ManagerList::OnCreateMailbox() {
  // 0 asks the editor for a new mailbox; on OK it leaves the number given to that mailbox here.
  int pop3_no = 0;
  // Calling an empty std::function would throw, so a missing editor is treated like a cancelled
  // one.
  if (!m_pManager->m_runPop3Editor || m_pManager->m_runPop3Editor(this, pop3_no) != IDOK) return;
  UpdatePop3Row(pop3_no, 0);
  torvane::Pop3MailboxRecord mailbox;
  torvane::LoadPop3Mailbox(pop3_no, &mailbox);
  // The new address has to appear in the test page's choice too, where it becomes the selected
  // one.
  m_pManager->m_pageTest.FillMailboxChoice(torvane::Wide(mailbox.Pop3Mailbox));
}

void CDlgPop3ManagerList::OnModifyMailbox() {
  std::vector<int> rows;
  if (m_list.GetSelectedItems(rows) == 0) return;
  // With several rows selected, the first one returned is edited.
  int pop3_no = static_cast<int>(m_list.GetRowUserData(rows.front()));
  if (!m_pManager->m_runPop3Editor || m_pManager->m_runPop3Editor(this, pop3_no) != IDOK) return;
  UpdatePop3Row(pop3_no, 1);
  torvane::Pop3MailboxRecord mailbox;
  torvane::LoadPop3Mailbox(pop3_no, &mailbox);
  // The address itself may have been edited, so the choice is filled again and set to the address
  // as now stored.
  m_pManager->m_pageTest.FillMailboxChoice(torvane::Wide(mailbox.Pop3Mailbox));
}

void CDlgPop3ManagerList::OnDoubleClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // Double-clicking empty space normally clears the selection, so no selected row is taken as a
  // wish for a new mailbox.
  if (m_list.GetSelectedCount() > 0) {
    OnModifyMailbox();
  } else {
    OnCreateMailbox();
  }
}

void CDlgPop3ManagerList::OnDeleteMailboxes() {
  std::vector<int> rows;
  if (m_list.GetSelectedItems(rows) == 0) return;
  CString question =
      CString::Formatted(L"Are you sure to delete selected %d POP3 mailbox(es)?", static_cast<int>(rows.size()));
  // The addresses are read from the rows while these still exist, so the user sees exactly what
  // the answer applies to.
  for (int row : rows) question += L"\r\n" + m_list.GetItemText(row, 0);
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The callback looks its row up by mailbox number, so it removes the right one even after
  // earlier removals have shifted the row positions.
  const CString kept =
      DeleteRowObjects(m_list, rows, torvane::DeletePop3Mailbox, [this](int pop3_no) { UpdatePop3Row(pop3_no, 2); });
  // An empty address leaves the choice with nothing selected, so a deleted mailbox does not stay
  // chosen for a test.
  m_pManager->m_pageTest.FillMailboxChoice(CString());
  if (!kept.IsEmpty()) MessageBox(L"These POP3 mailboxes could not be deleted:" + kept, nullptr, MB_OK | MB_ICONERROR);
}

// Retrieving test.

BEGIN_MESSAGE_MAP(CDlgPop3ManagerTest, CTabPageSSL)
  ON_CBN_SELCHANGE(IDC_POP3_CHOICE, OnMailboxChange)
  ON_BN_CLICKED(IDC_POP3_START, RunRetrievingTest)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPop3ManagerTest::CDlgPop3ManagerTest(CDlgPop3Manager* manager) : m_pManager(manager) {}

void CDlgPop3ManagerTest::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_CBString(dx, IDC_POP3_CHOICE, m_strMailbox);
}

BOOL CDlgPop3ManagerTest::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  static_cast<CEdit*>(GetDlgItem(IDC_RETRIEVE_RESULT))->SetLimitText(kResultLimit);
  FillMailboxChoice(CString());
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_RETRIEVE_SUMMARY, AnchorTop | AnchorLeft | AnchorRight);
  torvane::Anchor(m_anchoring, *this, IDC_RETRIEVE_RESULT, kAllEdges);
  return TRUE;
}

void CDlgPop3ManagerTest::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

void CDlgPop3ManagerTest::FillMailboxChoice(const CString& address) {
  auto* choice = static_cast<CComboBox*>(GetDlgItem(IDC_POP3_CHOICE));
  if (!choice) return;
  // Emptied first, so that a refill neither doubles entries nor keeps deleted mailboxes.
  choice->ResetContent();
  std::vector<torvane::Pop3MailboxRecord> mailboxes;
  torvane::ListPop3Mailboxes(&mailboxes);
  for (const auto& mailbox : mailboxes) {
    const int index = choice->AddString(torvane::Wide(mailbox.Pop3Mailbox));
    if (index >= 0) choice->SetItemData(index, static_cast<DWORD_PTR>(mailbox.Pop3No));
  }
  // -1 starts the search at the first item. With an empty address nothing is selected after the
  // reset, and RunRetrievingTest does nothing until a mailbox is chosen.
  if (!address.IsEmpty()) choice->SelectString(-1, address);
}

// Summary and log belong to the mailbox tested last, so they are cleared when another is chosen.
void CDlgPop3ManagerTest::OnMailboxChange() {
  SetDlgItemText(IDC_RETRIEVE_SUMMARY, L"");
  SetDlgItemText(IDC_RETRIEVE_RESULT, L"");
}

void CDlgPop3ManagerTest::OnDestroy() {
  // The session finishes on its own thread; nobody waits for it any more.
  m_retrieving.Cancel();
  CTabPageSSL::OnDestroy();
}

// Runs one retrieval on a separate thread and waits for it while still handling messages. This
// function can therefore be entered again, and the window can be destroyed, before the wait
// returns.
void CDlgPop3ManagerTest::RunRetrievingTest() {
  if (m_retrieving.IsRunning()) return;
  UpdateData(TRUE);
  if (m_strMailbox.IsEmpty()) return;
  const int pop3_no = torvane::FindPop3MailboxNo(m_strMailbox.ToUtf8());
  // An address that matches no stored mailbox ends here, before the button is disabled.
  if (pop3_no <= 0) return;

  CWnd* start = GetDlgItem(IDC_POP3_START);
  start->EnableWindow(FALSE);
  CEdit* result_edit = static_cast<CEdit*>(GetDlgItem(IDC_RETRIEVE_RESULT));
  // The session's log reaches the edit by messages, which the wait below goes on handling.
  const auto log = reinterpret_cast<platform::WindowHandle>(result_edit->m_hWnd);
  // Shared with the thread, because a cancelled wait returns while the session is still running.
  // The session then writes into a result that its own copy of the pointer keeps alive, not into a
  // local that has gone.
  auto result = std::make_shared<torvane::RetrievingTestResult>();
  const bool ended =
      m_retrieving.Run([pop3_no, log, result] { *result = torvane::RetrieveMailboxNow(pop3_no, log); });
  // After a cancelled wait the result may still be being written, and after OnDestroy the controls
  // are gone, so neither is touched.
  if (!ended || !::IsWindow(m_hWnd)) return;

  SetDlgItemText(IDC_RETRIEVE_SUMMARY, torvane::Wide(torvane::RetrievingSummary(*result)));
  // A pass cut short still lists what it filed; only one whose new time was stored has a time to show.
  if (result->outcome == torvane::kRetrieved || result->outcome == torvane::kIncomplete ||
      result->outcome == torvane::kTimeNotSaved) {
    // The length before the list is added marks where the log ends. With a log of 500 characters
    // the list goes in at 500 and the caret then to 498, so the view scrolls to the list's
    // beginning rather than its end. A log shorter than two characters puts the caret at 0.
    const int end = result_edit->GetWindowTextLength();
    result_edit->SetSel(end, end);
    result_edit->ReplaceSel(torvane::Wide(result->list_text));
    const int caret = end >= 2 ? end - 2 : 0;
    result_edit->SetSel(caret, caret);
    result_edit->SendMessage(EM_SCROLLCARET);
  }
  // Loads the record again to show the time just stored, and selects that mailbox on the list
  // page.
  if (result->outcome == torvane::kRetrieved) m_pManager->m_pageList.UpdatePop3Row(pop3_no, 1);
  start->EnableWindow(TRUE);
}
