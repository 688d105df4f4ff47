// The main window's commands that copy the selected job or send it again.
#include "torvane/main/torvane_dlg.h"

#include "torvane/jobs/job_clone_dialog.h"
#include "torvane/jobs/job_resend_dialog.h"
#include "torvane/resource/resource.h"

void CTorvaneDlg::OnJobClone() {
  const int job_no = SelectedJob();
  if (job_no == 0) return;
  CDlgJobClone dialog(this);
  dialog.m_nJobNo = job_no;
  // No copy, no row: the dialog has said why.
  if (dialog.DoModal() != IDOK || dialog.m_nJobNo == 0) return;
  RefreshJobRow(dialog.m_nJobNo, kAddRow, TRUE);
}

void CTorvaneDlg::OnJobResend() {
  const int job_no = SelectedJob();
  if (job_no == 0) return;
  CDlgResend dialog(this);
  dialog.m_nJobNo = job_no;
  if (dialog.DoModal() != IDOK) return;
  RefreshJobRow(job_no, kFillRow, TRUE);
  SendMessage(WM_COMMAND, ID_JOB_SEND);
}
