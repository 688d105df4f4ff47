/*
 * Fills a combo box with the stored jobs, each entry carrying its job number, and copies the
 * chosen job under a new name. The same combo box supplies the names for the duplicate check, so
 * that check sees the jobs as they were when the dialog opened. The dialog closes with IDOK only
 * after the copy has been given a number.
 */
#include "torvane/jobs/job_clone_dialog.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"

#include <vector>

namespace {

constexpr std::string_view kJobCloneSection = "DlgJobClone";

}  // namespace

CDlgJobClone::CDlgJobClone(CWnd* parent) : CDialog(IDD_JOB_CLONE, parent) { SetLanguageSection(kJobCloneSection); }

void CDlgJobClone::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_JOB_NEW_NAME, m_editName);
  DDX_Control(dx, IDC_JOB_CLONE_SOURCE, m_comboCloneFrom);
  DDX_Text(dx, IDC_JOB_NEW_NAME, m_strJobName);
  DDX_CBIndex(dx, IDC_JOB_CLONE_SOURCE, m_nCloneFrom);
}

BOOL CDlgJobClone::OnInitDialog() {
  CDialog::OnInitDialog();
  m_header.LoadFromIni(kJobCloneSection, torvane::LanguageFilePath());
  m_editName.SetPromptText(L"<Job Name>");

  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& job : jobs) {
    const int index = m_comboCloneFrom.AddString(CString::FromUtf8(job.JobName));
    if (index >= 0) m_comboCloneFrom.SetItemData(index, static_cast<DWORD_PTR>(job.JobNo));
  }
  // The list is sorted: the proposed job is found by its number once all are in.
  for (int i = 0; i < m_comboCloneFrom.GetCount(); ++i) {
    if (static_cast<int>(m_comboCloneFrom.GetItemData(i)) == m_nJobNo) m_nCloneFrom = i;
  }
  // The combo box was filled after the base initialisation, so the selected index has to be sent
  // to it now.
  UpdateData(FALSE);
  return TRUE;
}

bool CDlgJobClone::NameTaken(const CString& name) const {
  for (int i = 0; i < m_comboCloneFrom.GetCount(); ++i) {
    // Case is ignored: with a job "News" in the list, "news" counts as taken.
    if (m_comboCloneFrom.GetLBText(i).CompareNoCase(name) == 0) return true;
  }
  return false;
}

void CDlgJobClone::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The trimmed copy is what gets checked and stored; m_strJobName keeps the text as typed.
  CString name = m_strJobName;
  name.Trim();
  if (name.IsEmpty()) {
    m_editName.Flash();
    return;
  }
  if (NameTaken(name)) {
    MessageBox(L"The job name is already existed!", nullptr, MB_OK | MB_ICONINFORMATION);
    m_editName.Flash();
    return;
  }
  // The index is -1 when nothing is selected, as with an empty list; OK then does nothing.
  if (m_nCloneFrom < 0 || m_nCloneFrom >= m_comboCloneFrom.GetCount()) return;
  const int source = static_cast<int>(m_comboCloneFrom.GetItemData(m_nCloneFrom));
  const int copy = torvane::CloneJob(source, name.ToUtf8());
  // A failed copy is said, and the dialog stays: closing with OK would have the caller show a job that is not there.
  if (copy == 0) {
    MessageBox(L"The job could not be copied.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  m_nJobNo = copy;
  EndDialog(IDOK);
}
