/*
 * Offers the ways a stored job can be sent again and sets the job up for the chosen one. The job's
 * status decides which choices are listed, and each entry carries its mode, which OK reads back
 * and passes on with the trimmed name. The dialog closes with IDOK only when that setup succeeds.
 */
#include "torvane/jobs/job_resend_dialog.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/job_resend.h"
#include "torvane/resource/resource.h"

namespace {

constexpr std::string_view kResendSection = "DlgResend";

const WCHAR* StatusText(bool loaded, int status) {
  if (!loaded) return L"Status=Failed!";
  switch (status) {
    case torvane::kJobPaused:
      return L"Status=Paused";
    case torvane::kJobFinished:
      return L"Status=Finished";
    // A loaded job in another status shows an empty line.
    default:
      return L"";
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgResend, CDialog)
  ON_CBN_SELCHANGE(IDC_JOB_RESEND_ACTION, OnActionChanged)
END_MESSAGE_MAP()

CDlgResend::CDlgResend(CWnd* parent) : CDialog(IDD_JOB_RESEND, parent) { SetLanguageSection(kResendSection); }

void CDlgResend::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_JOB_NEW_NAME, m_editName);
  DDX_Control(dx, IDC_JOB_RESEND_ACTION, m_comboAction);
  DDX_CBIndex(dx, IDC_JOB_RESEND_ACTION, m_nAction);
  DDX_Text(dx, IDC_JOB_NEW_NAME, m_strJobName);
  DDX_Text(dx, IDC_JOB_RESEND_STATUS, m_strStatus);
}

BOOL CDlgResend::OnInitDialog() {
  CDialog::OnInitDialog();
  m_header.LoadFromIni(kResendSection, torvane::LanguageFilePath());
  m_editName.SetPromptText(L"<Job Name>");

  torvane::JobRecord job;
  // Number 0 is not looked up. When no job is loaded the action list stays empty, so nothing can
  // be selected and OK has no effect.
  const bool loaded = m_nJobNo != 0 && torvane::LoadJob(m_nJobNo, &job) != 0;
  if (loaded) {
    for (const torvane::ResendChoice& choice : torvane::ResendChoicesFor(job.Status)) {
      const int index = m_comboAction.AddString(CString::FromUtf8(choice.text));
      if (index >= 0) m_comboAction.SetItemData(index, static_cast<DWORD_PTR>(choice.mode));
    }
  }
  m_strStatus = StatusText(loaded, job.Status);
  m_strJobName = CString::FromUtf8(loaded ? job.JobName : std::string());
  // No action is preselected: the user has to pick one before OK does anything.
  m_nAction = -1;
  UpdateData(FALSE);
  return TRUE;
}

void CDlgResend::OnActionChanged() {
  // OnOK tests the selection itself too, so it does not depend on the button's state.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_comboAction.GetCurSel() >= 0);
}

void CDlgResend::OnOK() {
  if (!UpdateData(TRUE) || m_nAction < 0) return;
  CString name = m_strJobName;
  name.Trim();
  if (name.IsEmpty()) {
    m_editName.Flash();
    return;
  }
  // The mode comes from the entry's data, so the entry's position in the list carries no meaning.
  const int mode = static_cast<int>(m_comboAction.GetItemData(m_nAction));
  // Closing with OK starts the job: a job that was not set up (gone, started meanwhile, not saved) must not start.
  if (!torvane::SetUpJobResend(m_nJobNo, mode, name.ToUtf8())) {
    MessageBox(L"The job could not be set up to be sent again.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}
