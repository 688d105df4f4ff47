#include "torvane/compose/mailing_test_page.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/compose/mailing_test_recipient.h"
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/address.h"
#include "torvane/resource/button_pictures.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

#include <memory>
#include <utility>
#include <vector>

BEGIN_MESSAGE_MAP(CDlgComposeTest, CDialog)
  ON_BN_CLICKED(IDC_TEST_START, SendTestMessage)
  ON_BN_CLICKED(IDC_TEST_CLEAR, ClearResult)
  ON_BN_CLICKED(IDC_STEP_FIRST, OnStepFirst)
  ON_BN_CLICKED(IDC_STEP_PREVIOUS, OnStepPrevious)
  ON_BN_CLICKED(IDC_STEP_NEXT, OnStepNext)
  ON_BN_CLICKED(IDC_STEP_LAST, OnStepLast)
  ON_MESSAGE(kSendDone, OnSendDone)
  ON_MESSAGE(kShowFirstRecipient, OnShowFirstRecipient)
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgComposeTest::CDlgComposeTest() : CDialog(IDD_COMPOSE_TEST) {}

void CDlgComposeTest::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_TEST_TARGET, m_editTarget);
  DDX_Control(dx, IDC_TEST_CLEAR, m_buttonClear);
  DDX_Text(dx, IDC_TEST_TARGET, m_strTarget);
}

BOOL CDlgComposeTest::OnInitDialog() {
  CDialog::OnInitDialog();
  m_anchoring.Start(m_hWnd);
  m_anchoring.AddControl(::GetDlgItem(m_hWnd, IDC_TEST_LOG), AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  // The compose window's page is narrower than the template: the target and the result give up the width, the
  // buttons and the counter keep to the right edge.
  for (int id : {IDC_TEST_TARGET, IDC_TEST_RESULT})
    m_anchoring.AddControl(::GetDlgItem(m_hWnd, id), AnchorTop | AnchorLeft | AnchorRight);
  for (int id : {IDC_STEP_FIRST, IDC_STEP_PREVIOUS, IDC_STEP_NEXT, IDC_STEP_LAST, IDC_STEP_COUNTER, IDC_TEST_START,
                 IDC_TEST_CLEAR})
    m_anchoring.AddControl(::GetDlgItem(m_hWnd, id), AnchorTop | AnchorRight);
  m_buttonClear.SetBitmap(IDB_BUTTON_CLEAR, torvane::kButtonPictureMask);
  m_buttonClear.SetTextLayout(FALSE, FALSE, FALSE);
  m_buttonClear.Invalidate();
  std::vector<HWND> held;
  for (int id : {IDC_TEST_CLEAR, IDC_STEP_FIRST, IDC_STEP_PREVIOUS, IDC_STEP_NEXT, IDC_STEP_LAST})
    held.push_back(::GetDlgItem(m_hWnd, id));
  m_send.Attach(m_hWnd, kSendDone, std::move(held));
  return TRUE;
}

void CDlgComposeTest::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  m_anchoring.Reposition();
}

void CDlgComposeTest::ClearResult() {
  SetDlgItemText(IDC_TEST_LOG, L"");
  SetDlgItemText(IDC_TEST_RESULT, L"");
}

void CDlgComposeTest::ReloadRecipients(int list_no) {
  if (IsSending()) return;
  // A read of the list before is given up: what it brings would be of a list no longer shown.
  const bool was_reading = IsReading();
  m_read.Cancel();
  m_list = torvane::RecipientsListRecord{};
  m_shown.reset();
  if (!torvane::LoadRecipientsList(list_no, &m_list)) return;
  m_nPosition = 0;
  // Loading the list shows its first recipient without choosing it: the job's file stays as it is (a job that is
  // being sent is not written at all). The given-up read's wait unwinds first.
  if (was_reading) {
    PostMessage(kShowFirstRecipient);
    return;
  }
  ShowRecipient(kFirstRecipient, false);
}

LRESULT CDlgComposeTest::OnShowFirstRecipient(WPARAM, LPARAM) {
  ShowRecipient(kFirstRecipient, false);
  return 0;
}

void CDlgComposeTest::StepTestRecipient(int step) { ShowRecipient(step, true); }

void CDlgComposeTest::ShowRecipient(int step, bool choose) {
  // One read at a time; a click meanwhile does not start another.
  if (IsReading() || IsSending()) return;
  ClearResult();
  // Given up by Escape, the window closing or another list loaded.
  const auto read = RunRecipientStep(m_read, *this, IDC_STEP_COUNTER, m_list, m_nPosition, step);
  if (!read) return;
  m_shown = read;
  const torvane::RecipientsListRecord& list = read->list();
  if (choose) torvane::StoreRecipientFields("", list, m_nJobNo);
  m_strTarget = CString::FromUtf8(torvane::FormatNamedAddress(list.current_name, list.current_address));
  m_editTarget.SetText(m_strTarget);
}

void CDlgComposeTest::SendTestMessage() {
  if (IsSending()) return CancelSend();
  // The recipient the test would take is still being read.
  if (IsReading()) return;
  SetDlgItemText(IDC_TEST_RESULT, L"");
  if (!UpdateData(TRUE)) return;
  const std::string address = torvane::NormalizeAddress(m_strTarget.ToUtf8());
  if (address.empty()) return m_editTarget.Flash();

  torvane::JobRecord job;
  torvane::JobMessageRecord shown;
  if (!m_getJobMessage || !m_getJobMessage(job, shown)) return;
  TestSendRequest request;
  request.job_no = job.JobNo;
  torvane::LoadAccount(job.AccountNo, &request.account);
  // Merge fields and, with AutoTo, the To header come from the recipient shown last (a step here, or the preview).
  request.headers = shown;
  request.targets = address;
  ChooseShownRecipientWhenNoneIs();
  m_send.Start(request);
}

void CDlgComposeTest::ChooseShownRecipientWhenNoneIs() {
  if (!m_shown) return;
  const std::string job_file = torvane::JobFilePath(m_nJobNo, ".job");
  if (!torvane::ReadIniString("", "Preview", torvane::kRcptToAddr, job_file).empty()) return;
  torvane::StoreRecipientFields("", m_shown->list(), m_nJobNo);
}

void CDlgComposeTest::CancelSend() { m_send.Cancel(); }

LRESULT CDlgComposeTest::OnSendDone(WPARAM posted, LPARAM) {
  m_send.Done(posted);
  return 0;
}

BOOL CDlgComposeTest::OnSetCursor(CWnd* window, UINT, UINT) {
  // While sending, the wait cursor everywhere but over Cancel, which stays clickable.
  if (SetWaitCursorWhileRunning(m_read) || m_send.SetCursor(window ? window->GetSafeHwnd() : nullptr)) return TRUE;
  return static_cast<BOOL>(Default());
}

void CDlgComposeTest::OnDestroy() {
  // A page that goes while its read waits stops waiting; the read ends unobserved.
  m_read.Cancel();
  CDialog::OnDestroy();
}
