/*
 * Walks the user through the choices for a new mailing job and creates the job when Finish
 * succeeds. The sheet owns its four pages as members, and each page keeps a reference back to the
 * sheet, through which it reads other pages' state and switches pages. A tick on the first page,
 * or on copying a job, turns the name page into the last step. FinishWizard runs the pages' checks
 * again in page order, then hands name, copied job, account and list to the store, and
 * RunNewJobWizard returns the resulting number.
 */
#include "torvane/dialogs/lists/new_job_wizard.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/dialogs/lists/new_job.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CDlgNewJobBegin, CWizardPage)
  ON_BN_CLICKED(IDC_JOB_NOT_WIZARD, OnNoWizardClicked)
END_MESSAGE_MAP()

CDlgNewJobBegin::CDlgNewJobBegin(CDlgNewJob& wizard)
    : CWizardPage(IDD_NEW_JOB_BEGIN, "DlgNewJobBegin", WizardPlace::kFirst), wizard_(wizard) {}

void CDlgNewJobBegin::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IDC_JOB_NOT_WIZARD, m_bNoWizard); }

BOOL CDlgNewJobBegin::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetWizardTitleFont(IDC_JOB_STEP_NAME, IDC_JOB_STEP_ACCOUNT, IDC_JOB_STEP_COMPOSE, this);
  SetWizardTitleFont(IDC_JOB_STEP_LIST, IDC_JOB_STEP_LIST, 0, this);
  return TRUE;
}

BOOL CDlgNewJobBegin::OnSetActive() {
  const BOOL shown = ActivateAs(WizardPlace::kFirst);
  // Going without the wizard needs an account and a list to bind the job to.
  const bool can_skip = torvane::ListAccounts() > 0 && torvane::ListRecipientsLists() > 0;
  // Judged at each activation, because later pages of this same wizard can create accounts and
  // lists before the user comes back here.
  GetDlgItem(IDC_JOB_NOT_WIZARD)->EnableWindow(can_skip ? TRUE : FALSE);
  return shown;
}

void CDlgNewJobBegin::OnNoWizardClicked() {
  // The tick has to be in m_bNoWizard before the page changes, since the name page reads it on
  // activation to choose its buttons. Clearing the tick stays on this page.
  if (!UpdateData(TRUE)) return;
  if (m_bNoWizard) wizard_.SetActivePage(&wizard_.m_pageJobset);
}

namespace {

// Asks the name page to caption the sheet once the sheet has captioned itself from the page.
constexpr UINT kShowOnePageCaption = WM_APP + 23;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgNewJobJobset, CWizardPage)
  ON_BN_CLICKED(IDC_JOB_CLONE, OnCloneClicked)
  ON_MESSAGE(kShowOnePageCaption, OnShowOnePageCaption)
END_MESSAGE_MAP()

CDlgNewJobJobset::CDlgNewJobJobset(CDlgNewJob& wizard)
    : CWizardPage(IDD_NEW_JOB_JOBSET, "DlgNewJobJobset", WizardPlace::kMiddle), wizard_(wizard) {}

void CDlgNewJobJobset::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_JOB_NAME, m_editName);
  DDX_Control(dx, IDC_JOB_CLONE_FROM, m_comboClone);
  DDX_Text(dx, IDC_JOB_NAME, m_strJobName);
  DDX_Check(dx, IDC_JOB_CLONE, m_bClone);
  DDX_CBIndex(dx, IDC_JOB_CLONE_FROM, m_nCloneIndex);
}

BOOL CDlgNewJobJobset::OnInitDialog() {
  CWizardPage::OnInitDialog();
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& job : jobs) {
    const int index = m_comboClone.AddString(CString::FromUtf8(job.JobName));
    // The job number travels with the entry, at the index AddString returned, so the later lookup
    // does not depend on how the combo orders its names.
    m_comboClone.SetItemData(index, static_cast<DWORD_PTR>(job.JobNo));
  }
  // With nothing to copy the check box is disabled too, which leaves m_bClone at 0.
  if (jobs.empty()) {
    m_comboClone.EnableWindow(FALSE);
    GetDlgItem(IDC_JOB_CLONE)->EnableWindow(FALSE);
  }
  m_strJobName = CString::FromUtf8(torvane::NextDefaultName(torvane::kDefaultNameJob));
  UpdateData(FALSE);
  return TRUE;
}

void CDlgNewJobJobset::SetNameButtons() {
  CWnd* back = wizard_.GetDlgItem(ID_WIZBACK);
  if (wizard_.m_pageBegin.m_bNoWizard || m_bClone) {
    // Copying needs no account or list page, so this becomes the last step even when the wizard
    // was started in full. With both flags 0 the code below brings Back and Next in again, for
    // instance after the copy box is cleared.
    wizard_.SetWizardButtons(PSWIZB_FINISH);
    if (back) back->ShowWindow(SW_HIDE);
    PostMessage(kShowOnePageCaption);
    return;
  }
  wizard_.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  if (back) back->ShowWindow(SW_SHOW);
}

LRESULT CDlgNewJobJobset::OnShowOnePageCaption(WPARAM, LPARAM) {
  // The message was posted, so the user may have reached another page before it arrives; that
  // page's caption is then left alone.
  if (wizard_.GetActivePage() == this) {
    wizard_.SetWindowText(CString::FromUtf8(torvane::LangString("New Mailing Job", wizard_.LanguageSection())));
  }
  return 0;
}

BOOL CDlgNewJobJobset::OnSetActive() {
  // Chosen anew at each activation, because the first page's tick may have changed since the last
  // one.
  SetNameButtons();
  return CPropertyPage::OnSetActive();
}

void CDlgNewJobJobset::OnCloneClicked() {
  // Reading the controls first keeps a name typed so far: the UpdateData(FALSE) below writes every
  // field back and would otherwise restore the older m_strJobName.
  if (!UpdateData(TRUE)) return;
  m_comboClone.EnableWindow(m_bClone ? TRUE : FALSE);
  // Ticking preselects the first job; -1 empties the selection again.
  m_nCloneIndex = m_bClone ? 0 : -1;
  UpdateData(FALSE);
  SetNameButtons();
}

bool CDlgNewJobJobset::CheckNewJobName() {
  // Without a window there are no controls to read, and UpdateData would have nothing to work on.
  if (!m_hWnd) return true;
  if (!UpdateData(TRUE)) return false;
  m_strJobName.Trim();
  if (m_strJobName.IsEmpty()) {
    // Finish can run this check while another page is in front, so this page is activated before
    // its field is pointed at.
    wizard_.SetActivePage(this);
    m_editName.Flash();
    return false;
  }
  if (torvane::NameInUse(torvane::kDefaultNameJob, m_strJobName.ToUtf8(), 0)) {
    wizard_.SetActivePage(this);
    m_editName.Flash();
    AfxMessageBox(L"The new job name is already existed!", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // Reset before the box is looked at: if job 7 was picked on an earlier pass and the box was then
  // cleared, the number goes back to 0 and no copy is made.
  m_nCloneJobNo = 0;
  if (m_bClone) {
    const int selected = m_comboClone.GetCurSel();
    if (selected < 0) {
      wizard_.SetActivePage(this);
      GotoDlgCtrl(&m_comboClone);
      return false;
    }
    m_nCloneJobNo = static_cast<int>(m_comboClone.GetItemData(selected));
  }
  return true;
}

CDlgNewJob::CDlgNewJob(CWnd* parent)
    : CWizardSheet(L"New Job Wizard", "DlgNewJob", parent),
      m_pageBegin(*this),
      m_pageJobset(*this),
      m_pageMailing(*this),
      m_pageRcptlist(*this),
      m_createAccount(RunNewAccountWizard),
      m_manageAccounts(RunAccountManager),
      m_createList(RunNewListWizard),
      m_manageLists(RunRecipientsListManager) {
  // The order of these calls is the order Next and Back follow. The pages are members, so they
  // live as long as the sheet that refers to them.
  AddPage(&m_pageBegin);
  AddPage(&m_pageJobset);
  AddPage(&m_pageMailing);
  AddPage(&m_pageRcptlist);
  m_pageBegin.m_bNoWizard = torvane::ReadSetting(torvane::kSettingNoWizard) != 0 ? 1 : 0;
}

BOOL CDlgNewJob::OnInitDialog() {
  const BOOL result = CWizardSheet::OnInitDialog();
  // Only after the base class has set the sheet up can another page be activated.
  if (m_pageBegin.m_bNoWizard) SetActivePage(&m_pageJobset);
  return result;
}

CString CDlgNewJob::JobName() const {
  CString name = m_pageJobset.m_strJobName;
  name.Trim();
  return name;
}

bool CDlgNewJob::FinishWizard() {
  if (m_pageRcptlist.IsCounting()) return false;
  if (m_pageBegin.m_hWnd && !m_pageBegin.UpdateData(TRUE)) return false;
  // The checks stop at the first failure, so the user is led to the earliest page with a problem.
  // They also refresh the copied job's number, which the creation below reads.
  if (!m_pageJobset.CheckNewJobName() || !m_pageMailing.CheckChoice() || !m_pageRcptlist.CheckChoice()) return false;
  // Stored while the wizard is open: when it cannot be, the user keeps every choice to try again or cancel.
  m_nNewJobNo = torvane::CreateJobFromChoices({JobName().ToUtf8(), CloneJobNo(), AccountNo(), ListNo()});
  if (m_nNewJobNo != 0) return true;
  MessageBox(CString::Formatted(L"The job \"%s\" could not be created: its files could not be written in the data "
                                L"folder.",
                                static_cast<const WCHAR*>(JobName())),
             nullptr, MB_OK | MB_ICONWARNING);
  return false;
}

int RunNewJobWizard(CWnd* parent) {
  CDlgNewJob wizard(parent);
  // Any ending other than IDOK counts as cancelled and gives 0.
  return wizard.DoModal() == IDOK ? wizard.NewJobNo() : 0;
}
