/*
 * Edits the exclusion files of the job numbered m_nJobNo. OnInitDialog copies the job's
 * ExcludeList into the list box, and until OK the list box alone holds what OnRemove and AddFile
 * change. OnOK then loads the job again, replaces that one list and saves.
 */
#include "torvane/compose/job_exclude_dlg.h"

#include "platform/win32/host_paths.h"
#include "torvane/main/window_text.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/button_pictures.h"
#include "torvane/resource/resource.h"
#include "torvane/resource/tool_dialogs.h"

namespace torvane::compose {

CDlgJobExclude::CDlgJobExclude(CWnd* parent) : CDialog(IDD_JOB_EXCLUDE, parent) {}

BEGIN_MESSAGE_MAP(CDlgJobExclude, CDialog)
  ON_BN_CLICKED(IDC_EXCLUDE_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_EXCLUDE_IMPORT, OnImport)
END_MESSAGE_MAP()

void CDlgJobExclude::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_EXCLUDE_HEADER, m_headerBar);
  DDX_Control(dx, IDC_EXCLUDE_FILES, m_listFiles);
  DDX_Control(dx, IDC_EXCLUDE_REMOVE, m_btnRemove);
}

BOOL CDlgJobExclude::OnInitDialog() {
  TranslateDialog(m_hWnd, {}, "DlgJobExclude");
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  m_headerBar.LoadFromIni("DlgJobExclude", LanguageFilePath());
  m_btnRemove.SetBitmap(IDB_REMOVE_ENTRY, torvane::kButtonPictureMask);
  m_btnRemove.SetKind(0);
  m_btnRemove.SetTextLayout(FALSE, TRUE, FALSE);
  JobRecord job;
  LoadJob(m_nJobNo, &job);
  for (const std::string& path : job.ExcludeList) m_listFiles.AddString(CString::FromUtf8(path));
  return TRUE;
}

void CDlgJobExclude::OnRemove() {
  // GetCurSel gives -1 when no line is selected, and then nothing is removed.
  const int line = m_listFiles.GetCurSel();
  if (line >= 0) m_listFiles.DeleteString(static_cast<UINT>(line));
}

void CDlgJobExclude::OnImport() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                     L"Text Files (*.txt, *.csv)|*.txt; *.csv|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = L"Select Text File";
  if (dialog.DoModal() == IDOK) AddFile(dialog.GetPathName());
}

void CDlgJobExclude::AddFile(const CString& path) {
  // Converted before the comparison, so a file named once by its Windows path and once by its host
  // path is recognised as the same line. A path that converts to nothing is not added.
  const CString host_path = CString::FromUtf8(platform::win32::ToHostPath(path));
  if (host_path.IsEmpty()) return;
  for (int line = 0; line < m_listFiles.GetCount(); ++line) {
    // A file that is already listed leaves the selection where it was.
    if (m_listFiles.GetText(line).CompareNoCase(host_path) == 0) return;
  }
  // AddString returns the index where the line landed, so the right line is selected even if the
  // list box sorts.
  m_listFiles.SetCurSel(m_listFiles.AddString(host_path));
}

void CDlgJobExclude::OnOK() {
  UpdateData(TRUE);
  JobRecord job;
  // Loaded afresh instead of kept since OnInitDialog, so changes saved to the job's other fields
  // in the meantime are not overwritten with older values.
  if (LoadJob(m_nJobNo, &job)) {
    job.ExcludeList.clear();
    for (int line = 0; line < m_listFiles.GetCount(); ++line) job.ExcludeList.push_back(m_listFiles.GetText(line).ToUtf8());
    // The files stay listed for another try: closing would drop them unsaved.
    if (!SaveJob(job)) {
      MessageBox(L"The excluded files could not be saved: the job's file cannot be written.", nullptr,
                 MB_OK | MB_ICONERROR);
      return;
    }
  }
  EndDialog(IDOK);
}

}  // namespace torvane::compose
