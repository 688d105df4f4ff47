// The main window's job list: its columns and state images, the jobs found at start-up, and RefreshJobRow.
#include "torvane/main/torvane_dlg.h"

#include "torvane/core/report/job_report.h"
#include "torvane/core/store/job_file.h"
#include "torvane/main/program_icons.h"
#include "torvane/resource/resource.h"

namespace {

// The job-status images, by Status 0..3.
constexpr const char* kJobStatusIconKeys[] = {"Composing", "Sending", "Paused", "Finished"};

constexpr DWORD kJobListExtendedStyle =
    LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;

}  // namespace

void CTorvaneDlg::SetUpJobList() {
  m_imageJobStatus.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 8);
  for (const char* key : kJobStatusIconKeys) {
    // A missing icon leaves its image out, as the index file asks.
    if (HICON icon = torvane::ExtractFirstIcon(torvane::ProgramIconFile(key))) {
      m_imageJobStatus.Add(icon);
      ::DestroyIcon(icon);
    }
  }
  m_listJobs.SetExtendedStyle(kJobListExtendedStyle);
  for (const torvane::JobListColumn& column : torvane::kJobListColumnSet) {
    m_listJobs.AddColumn(CString::FromUtf8(column.heading), column.width);
  }
  m_listJobs.CreateColumns();
  m_listJobs.SetImageList(&m_imageJobStatus, LVSIL_SMALL);
}

// A job left sending by an earlier run is no longer sending: it is stored as paused before anything can start it.
void CTorvaneDlg::ListStoredJobs() {
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& listed : jobs) {
    torvane::JobRecord job;
    if (torvane::LoadJob(listed.JobNo, &job) && job.Status == torvane::kJobSending) {
      job.Status = torvane::kJobPaused;
      torvane::SaveJob(job);
    }
    RefreshJobRow(listed.JobNo, kAddRow, TRUE);
  }
  RefreshJobRow(jobs.empty() ? 0 : jobs.front().JobNo, kFillRow, TRUE);
}

void CTorvaneDlg::RefreshJobRow(int job_no, int mode, BOOL select) {
  int row = m_listJobs.FindItemByData(static_cast<std::uint32_t>(job_no));
  if (mode == kAddRow && row < 0 && job_no != 0) {
    row = m_listJobs.AddItem(L"JobName");
    m_listJobs.SetRowUserData(row, static_cast<std::uint32_t>(job_no));
  } else if (mode == kRemoveRow) {
    if (row >= 0) m_listJobs.DeleteItem(row);
    row = -1;
    job_no = 0;
  }

  torvane::JobRecord job;
  const bool read = job_no != 0 && torvane::LoadJob(job_no, &job) != 0;
  m_shownButtons = torvane::JobButtonsFor(job_no, read, job.Status);

  if (read && row >= 0) {
    FillJobRow(row, job);
    if (select) {
      for (int other = 0; other < m_listJobs.GetItemCount(); ++other) {
        m_listJobs.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
      }
      m_listJobs.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_listJobs.EnsureVisible(row, FALSE);
    }
  }

  m_shownJob = job_no;
  m_shownStatus = job_no == 0 ? CString(L"Ready.") : CString::Formatted(L"Ready. [Job=%d]", job_no);
  ApplyShownJob();
}

void CTorvaneDlg::FillJobRow(int row, const torvane::JobRecord& job) {
  torvane::ResultSummaryRecord summary;
  const bool summary_read = torvane::LoadResultSummary(job.JobNo, &summary) != 0;
  const auto texts = torvane::JobRowTexts(job, summary, summary_read);
  for (int column = 0; column < torvane::kJobListColumns; ++column) {
    m_listJobs.SetItemText(row, column, CString::FromUtf8(texts[column]));
  }
  m_listJobs.SetItemImage(row, 0, job.Status);
  ++m_rowRefreshes;
}

void CTorvaneDlg::ApplyShownJob() {
  ShowJobInPanes(m_shownJob);
  CToolBar& toolbar = m_chrome.m_wndToolbar;
  if (toolbar.m_hWnd) {
    const std::pair<UINT, torvane::JobButtonState> buttons[] = {{ID_JOB_SEND, m_shownButtons.send},
                                                                {ID_JOB_PAUSE, m_shownButtons.pause},
                                                                {ID_JOB_RESEND, m_shownButtons.resend},
                                                                {ID_JOB_PREVIEW, m_shownButtons.preview}};
    for (const auto& [command, state] : buttons) {
      toolbar.SendMessage(TB_SETSTATE, command, torvane::ToolbarButtonState(state));
    }
  }
  CExtStatusControlBar& status = m_chrome.m_wndStatusBar;
  if (status.m_hWnd && m_chrome.m_nReadyPane >= 0) status.SetPaneText(m_chrome.m_nReadyPane, m_shownStatus);
}

CString CTorvaneDlg::ShownStatusText() const {
  const CExtStatusControlBar& status = m_chrome.m_wndStatusBar;
  if (status.m_hWnd && m_chrome.m_nReadyPane >= 0) return status.GetPaneText(m_chrome.m_nReadyPane);
  return m_shownStatus;
}

int CTorvaneDlg::SelectedJob() const {
  std::vector<int> rows;
  m_listJobs.GetSelectedItems(rows);
  return rows.empty() ? 0 : static_cast<int>(m_listJobs.GetRowUserData(rows.front()));
}
