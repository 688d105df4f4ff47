// The main window's commands that open a window for a job: the new-job wizard, the compose window and the preview.
#include "torvane/main/torvane_dlg.h"

#include "torvane/compose/compose_dlg.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/store/job_file.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/main/program_dialogs.h"
#include "torvane/resource/resource.h"

void CTorvaneDlg::OnJobNew() {
  const int job_no = RunNewJobWizard(this);
  if (job_no == 0) return;
  RefreshJobRow(job_no, kAddRow, TRUE);
  PostMessage(WM_COMMAND, ID_JOB_COMPOSE);
}

void CTorvaneDlg::OnJobCompose() {
  const int job_no = SelectedJob();
  if (job_no == 0 || !torvane::LoadJob(job_no)) return;
  {
    torvane::compose::CDlgCompose compose(this);
    compose.m_nJobNo = job_no;
    compose.m_hooks = torvane::ProgramComposeHooks(this);
    // Send and Resend in the window come back here, where the rules of the job commands decide.
    compose.m_pCommandTarget = this;
    compose.DoModal();
  }
  RefreshJobRow(job_no, kFillRow, TRUE);
}

void CTorvaneDlg::OnJobPreview() {
  const int job_no = SelectedJob();
  if (job_no == 0 || !torvane::LoadJob(job_no)) return;
  CDlgPreview preview(this);
  preview.m_nJobNo = job_no;
  preview.DoModal();
}
