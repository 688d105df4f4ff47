// The main window's job list: its columns and state images, the jobs found at start-up, and RefreshJobRow.
#include "torvane/main/torvane_dlg.h"

#include "torvane/core/engine/send_engine.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/job_file.h"
#include "torvane/controls/program_icons.h"
#include "torvane/resource/resource.h"

namespace {

// The job-status images, by Status 0..3, then the finished job's with failures. An index file without that last key
// (one written before it existed) shows the plain finished image for both.
constexpr const char* kJobStatusIconKeys[] = {"Composing", "Sending", "Paused", "Finished"};
constexpr const char* kFinishedWithFailuresIconKey = "FinishedFailed";

constexpr DWORD kJobListExtendedStyle =
    LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;

}  // namespace

void CTorvaneDlg::SetUpJobList() {
  m_imageJobStatus.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 8);
  for (const char* key : kJobStatusIconKeys) {
    // A missing icon leaves its image out, as the index file asks.
    if (HICON icon = torvane::LoadProgramIcon(key, 16)) {
      m_imageJobStatus.Add(icon);
      ::DestroyIcon(icon);
    }
  }
  m_nFinishedWithFailuresImage = torvane::kJobFinished;
  if (HICON icon = torvane::LoadProgramIcon(kFinishedWithFailuresIconKey, 16)) {
    if (const int added = m_imageJobStatus.Add(icon); added >= 0) m_nFinishedWithFailuresImage = added;
    ::DestroyIcon(icon);
  }
  m_listJobs.SetExtendedStyle(kJobListExtendedStyle);
  for (const torvane::JobListColumn& column : torvane::kJobListColumnSet) {
    m_listJobs.AddColumn(CString::FromUtf8(column.heading), column.width);
  }
  m_listJobs.CreateColumns();
  m_listJobs.SetImageList(&m_imageJobStatus, LVSIL_SMALL);
}

// A job left sending by an earlier run is no longer sending: it is stored as paused before anything can start it.
// The rows are only filled; the panes show the selected job once, at the end.
void CTorvaneDlg::ListStoredJobs() {
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& listed : jobs) {
    torvane::JobRecord job;
    if (!torvane::LoadJob(listed.JobNo, &job)) continue;
    if (job.Status == torvane::kJobSending) {
      job.Status = torvane::kJobPaused;
      torvane::SaveJob(job);
    }
    const int row = m_listJobs.AddItem(L"JobName");
    m_listJobs.SetRowUserData(row, static_cast<std::uint32_t>(listed.JobNo));
    FillJobRow(row, job);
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
  m_panesShow = PanesShow{job_no, read ? job.Status : -1, read && WorkersLive(job_no, job.Status)};
  ShowJobInPanes(job_no, m_panesShow.workers_live);
  ApplyShownButtons();
}

// A tick of a sending job: the panes are rebuilt only when the shown job's status or its workers' presence changed;
// otherwise the row, the buttons and the report pane's figures follow, the preview keeps its page and its scroll.
void CTorvaneDlg::RefreshShownJobOnTick(int job_no) {
  const int row = m_listJobs.FindItemByData(static_cast<std::uint32_t>(job_no));
  torvane::JobRecord job;
  if (row < 0 || !PanesShowAsStored(job_no, &job)) {
    RefreshJobRow(job_no, kFillRow, FALSE);
    return;
  }
  FillJobRow(row, job);
  if (m_pReportPane && m_pReportPane->m_hWnd && (m_pReportPane->GetStyle() & WS_VISIBLE) &&
      !m_pReportPane->RefreshFigures()) {
    MarkJobDirty(job_no);
  }
}

bool CTorvaneDlg::PanesShowAsStored(int job_no, torvane::JobRecord* job) {
  if (job_no != m_shownJob || !torvane::LoadJob(job_no, job)) return false;
  return m_panesShow == PanesShow{job_no, job->Status, WorkersLive(job_no, job->Status)};
}

// A sending job has its workers, and asking the engine would wait for its lock, which a finishing job holds while it
// counts its results.
bool CTorvaneDlg::WorkersLive(int job_no, int status) {
  return status == torvane::kJobSending || torvane::JobLiveThreads(job_no) > 0;
}

void CTorvaneDlg::FillJobRow(int row, const torvane::JobRecord& job) {
  torvane::ResultSummaryRecord summary;
  // A report in use for more than a moment (a finishing job's tally, a release's write) is not waited for: the row
  // keeps its texts until the next refresh, which looks again.
  const int summary_read = torvane::TryLoadResultSummary(job.JobNo, &summary);
  if (summary_read < 0) {
    MarkJobDirty(job.JobNo);
    return;
  }
  const auto texts = torvane::JobRowTexts(job, summary, summary_read != 0);
  // Only the cells that changed: each change repaints the row, and a sending job changes two or three a tick.
  for (int column = 0; column < torvane::kJobListColumns; ++column) {
    const CString text = CString::FromUtf8(texts[column]);
    if (m_listJobs.GetItemText(row, column) != text) m_listJobs.SetItemText(row, column, text);
  }
  LVITEMW image{};
  image.mask = LVIF_IMAGE;
  image.iItem = row;
  int shown = torvane::JobStatusImage(job.Status, summary, summary_read != 0);
  if (shown == torvane::kFinishedWithFailuresImage) shown = m_nFinishedWithFailuresImage;
  if (!m_listJobs.GetItem(&image) || image.iImage != shown) m_listJobs.SetItemImage(row, 0, shown);
  ++m_rowRefreshes;
}

void CTorvaneDlg::ApplyShownButtons() {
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
  if (status.m_hWnd) status.SetPaneText(CTorvaneStatusBar::kTextPane, m_shownStatus);
}

CString CTorvaneDlg::ShownStatusText() const {
  const CExtStatusControlBar& status = m_chrome.m_wndStatusBar;
  if (status.m_hWnd) return status.GetPaneText(CTorvaneStatusBar::kTextPane);
  return m_shownStatus;
}

int CTorvaneDlg::SelectedJob() const {
  std::vector<int> rows;
  m_listJobs.GetSelectedItems(rows);
  return rows.empty() ? 0 : static_cast<int>(m_listJobs.GetRowUserData(rows.front()));
}
