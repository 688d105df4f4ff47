/*
 * Shows and edits one job's own properties on a tab page: name, threads, logging, duplicates and
 * the two mailboxes. CreatePage stores the context and hooks, then creates the window, whose
 * OnInitDialog loads the job record into the members and shows them. This code writes nothing back
 * to the job; the compose window fetches the edits by calling UpdateData on the page. Both mailbox
 * buttons share EditMailbox, which leaves the editing itself to a hook.
 */
#include "torvane/compose/compose_job_page.h"

#include "torvane/compose/edit_insert.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"

#include <commctrl.h>

namespace torvane::compose {

CDlgComposeJob::CDlgComposeJob() : CTabPageSSL(IDD_COMPOSE_JOB) {}

BEGIN_MESSAGE_MAP(CDlgComposeJob, CTabPageSSL)
  ON_BN_CLICKED(IDC_JOBPAGE_EDIT_SUBSCRIBE, OnEditSubscribe)
  ON_BN_CLICKED(IDC_JOBPAGE_EDIT_UNSUBSCRIBE, OnEditUnsubscribe)
END_MESSAGE_MAP()

BOOL CDlgComposeJob::CreatePage(CWnd* compose, const ComposeContext& context, const ComposeHooks* hooks) {
  // Both are set before Create, because OnInitDialog runs inside that call and reads context_. The
  // hooks are kept as a pointer, so they must outlive the page.
  context_ = context;
  hooks_ = hooks;
  return Create(IDD_COMPOSE_JOB, compose);
}

CString CDlgComposeJob::StatusLabel(int job_no, int status) {
  static const WCHAR* const kStatus[] = {L"Job Status=Composing", L"Job Status=Sending", L"Job Status=Paused",
                                         L"Job Status=Finished"};
  // Guards the table against a status outside 0 to 3: job 12 with status 3 gives "(Job No=12, Job
  // Status=Finished)", with status 7 "(Job No=12, Unknown)".
  const WCHAR* text = status >= 0 && status <= 3 ? kStatus[status] : L"Unknown";
  return CString::Formatted(L"(Job No=%ld, %s)", static_cast<long>(job_no), text);
}

void CDlgComposeJob::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_JOBPAGE_NAME, m_strJobName);
  DDX_Control(dx, IDC_JOBPAGE_NAME, m_editJobName);
  DDX_Text(dx, IDC_JOBPAGE_THREADS, m_nThreads);
  DDX_Check(dx, IDC_JOBPAGE_LOG_DETAIL, m_nLogDetail);
  DDX_Control(dx, IDC_JOBPAGE_THREADS_SPIN, m_spinThreads);
  DDX_Check(dx, IDC_JOBPAGE_NO_DUPLICATE, m_nNoDuplicate);
  DDX_CBString(dx, IDC_JOBPAGE_SUBSCRIBE, m_strSubscribeMailbox);
  DDX_CBString(dx, IDC_JOBPAGE_UNSUBSCRIBE, m_strUnsubscribeMailbox);
  DDX_Control(dx, IDC_JOBPAGE_EDIT_SUBSCRIBE, m_btnEditSubscribe);
  DDX_Control(dx, IDC_JOBPAGE_EDIT_UNSUBSCRIBE, m_btnEditUnsubscribe);
}

BOOL CDlgComposeJob::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  for (CExtFooButton* button : {&m_btnEditSubscribe, &m_btnEditUnsubscribe}) {
    button->SubclassDlgItem(button == &m_btnEditSubscribe ? IDC_JOBPAGE_EDIT_SUBSCRIBE : IDC_JOBPAGE_EDIT_UNSUBSCRIBE,
                            this);
    button->SetBitmap(IDB_ADD_MAILBOX, RGB(255, 255, 255));
    button->SetTextLayout(FALSE, TRUE, FALSE);
  }
  JobRecord job;
  LoadJob(context_.job_no, &job);
  m_nNoDuplicate = job.NoDuplicate;
  m_strJobName = CString::FromUtf8(job.JobName);
  m_nLogDetail = job.LogDetail;
  // A negative count cast straight to UINT would become huge (-1 gives 4294967295), so it is shown
  // as 0.
  m_nThreads = job.Threads < 0 ? 0 : static_cast<UINT>(job.Threads);
  m_strSubscribeMailbox = CString::FromUtf8(job.SubscribeMailbox);
  m_strUnsubscribeMailbox = CString::FromUtf8(job.UnsubscribeMailbox);
  SetDlgItemText(IDC_JOBPAGE_STATUS, StatusLabel(context_.job_no, job.Status));

  // The arrows step within 1..256; a typed number is taken as it stands.
  ::SendDlgItemMessageW(m_hWnd, IDC_JOBPAGE_THREADS_SPIN, UDM_SETRANGE32, 1, 256);
  ::SendDlgItemMessageW(m_hWnd, IDC_JOBPAGE_THREADS_SPIN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDC_JOBPAGE_THREADS)), 0);

  std::vector<Pop3MailboxRecord> mailboxes;
  ListPop3Mailboxes(&mailboxes);
  // Both lists begin with an empty row, so the user can choose no mailbox at all.
  for (int id : {IDC_JOBPAGE_SUBSCRIBE, IDC_JOBPAGE_UNSUBSCRIBE}) {
    ::SendDlgItemMessageW(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
    for (const Pop3MailboxRecord& mailbox : mailboxes) {
      const CString address = CString::FromUtf8(mailbox.Pop3Mailbox);
      ::SendDlgItemMessageW(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(address.GetString()));
    }
  }
  // Comes after the lists are filled, so that the stored addresses can be found among their rows.
  UpdateData(FALSE);
  m_editJobName.SetPromptText(L"");
  // Done last, once the controls hold their values.
  if (context_.read_only) LockPage(m_hWnd);
  return TRUE;
}

void CDlgComposeJob::OnEditSubscribe() { EditMailbox(IDC_JOBPAGE_SUBSCRIBE, m_strSubscribeMailbox); }
void CDlgComposeJob::OnEditUnsubscribe() { EditMailbox(IDC_JOBPAGE_UNSUBSCRIBE, m_strUnsubscribeMailbox); }

// The mailbox argument is the member bound to the list, so setting it and calling
// UpdateData(FALSE) shows the new address.
void CDlgComposeJob::EditMailbox(int list_id, CString& mailbox) {
  // Fetches the whole page first; otherwise the UpdateData(FALSE) at the end would put old values
  // over what the user has typed elsewhere.
  if (!UpdateData(TRUE)) return;
  const int number = FindPop3MailboxNo(mailbox.ToUtf8());
  const CString address = hooks_ && hooks_->edit_pop3 ? hooks_->edit_pop3(number) : CString();
  // No hook, or an empty answer from it, leaves the choice as it was.
  if (address.IsEmpty()) return;
  // Number 0 means the lookup found no stored mailbox for the address, so the one the hook returns
  // is new and needs a row.
  if (number == 0) {
    ::SendDlgItemMessageW(m_hWnd, list_id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(address.GetString()));
  }
  mailbox = address;
  UpdateData(FALSE);
}

}  // namespace torvane::compose
