/*
 * Runs the three pages of the report window: a browser page, a filtered address list and a log
 * view. The list page reads a report part address by address on the thread that runs the window,
 * shows rows as they arrive and handles waiting messages in between, so its own handlers can be
 * entered while a fill is running. Fill turns such nested calls into requests, which its outer
 * loop serves once FillOnce has stopped. Parts read to the end are kept, so a filter change only
 * selects rows again, and an export reads those same rows in the order the list shows them.
 */
#include "torvane/tools/report_pages.h"

#include "platform/file_io.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/modal_loop.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/export_wizard.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/tool_support.h"
#include "platform/text_file.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr DWORD kAllEdges = AnchorTop | AnchorLeft | AnchorRight | AnchorBottom;
// The rows the list shows as soon as they are read; after them it learns of new rows only now and then, as each count
// it learns makes it draw again.
constexpr size_t kFirstRows = 64;
constexpr auto kShowEvery = std::chrono::milliseconds(250);
// Waiting messages are looked at every third address, but not more often than this: each look is a round trip to the
// window system.
constexpr auto kLookEvery = std::chrono::milliseconds(5);

// When a fill that reads a report shows its rows so far, and when it handles a waiting message.
class FillPace {
 public:
  // The first address looks at the queue at once: what waits there was done before this fill started.
  FillPace() : last_show_(Clock::now()) {}

  // The first 64 rows show at once, whatever the timer says; otherwise a show is due every 250 ms.
  // If row 64 arrives after 10 ms, the list shows then and next at 260 ms at the earliest. A
  // filter that hides many rows keeps shown low, and then the timer alone decides.
  bool ShowNow(size_t shown) {
    const Clock::time_point now = Clock::now();
    if (!first_shown_ && shown >= kFirstRows) {
      first_shown_ = true;
      last_show_ = now;
      return true;
    }
    if (now - last_show_ < kShowEvery) return false;
    last_show_ = now;
    return true;
  }
  // Both limits must be met. At 1 ms per address the looks fall on indexes 0, 6 and 12, since
  // index 3 comes only 3 ms after the last look; at 2 ms per address they fall on every third. The
  // index test stands first because it spares reading the clock.
  bool LookNow(size_t index) {
    if (index % 3 != 0) return false;
    const Clock::time_point now = Clock::now();
    if (now - last_look_ < kLookEvery) return false;
    last_look_ = now;
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool first_shown_ = false;
  Clock::time_point last_show_;
  Clock::time_point last_look_{};
};

// The rows a report list shows, in its order, as an export writes them.
class ShownRowsSource : public torvane::ExportSource {
 public:
  // Keeps only a reference and a pointer, so the list and the rows must outlive the source. rows
  // is null when the list shows no part; RowCount is then 0 and Cell must not be called.
  ShownRowsSource(const CSortListCtrl& list, const torvane::ReportRows* rows) : list_(list), rows_(rows) {}
  std::vector<CString> Headings() const override { return torvane::ListHeadings(list_); }
  int RowCount() const override { return rows_ ? static_cast<int>(list_.OwnerOrder().size()) : 0; }
  std::vector<int> SelectedRows() const override {
    std::vector<int> selected;
    const int count = RowCount();
    // The bound ends the walk at once when there are no rows, as count is then 0.
    for (int row = list_.GetNextItem(-1, LVNI_SELECTED); row >= 0 && row < count;
         row = list_.GetNextItem(row, LVNI_SELECTED)) {
      selected.push_back(row);
    }
    return selected;
  }
  std::string_view Cell(int row, int column) override {
    // row is a place in the list, and OwnerOrder turns it into a row number of the part: with the
    // order 5, 2, 9, row 1 reads part row 2.
    return rows_->Cell(list_.OwnerOrder()[static_cast<size_t>(row)], column);
  }

 private:
  const CSortListCtrl& list_;
  const torvane::ReportRows* rows_;
};

}  // namespace

// Brief Statistics.

BEGIN_MESSAGE_MAP(CDlgReportRpt, CTabPageSSL)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgReportRpt::CDlgReportRpt(CDlgReport* report) : m_pReport(report) {}

void CDlgReportRpt::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_REPORT_BROWSER, m_browser);
}

BOOL CDlgReportRpt::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_browser.SetUnavailableText(L"The report cannot be shown here: no web engine could be started on this system.");
  UpdateData(FALSE);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_REPORT_BROWSER, kAllEdges);
  return TRUE;
}

void CDlgReportRpt::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  // A size message can arrive before OnInitDialog has started the anchoring, and there is nothing
  // to move until then.
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

// Detailed Results.

BEGIN_MESSAGE_MAP(CDlgReportAdr, CTabPageSSL)
  ON_CBN_SELCHANGE(IDC_VIEW_CHOICE, OnFilterChange)
  ON_BN_CLICKED(IDC_SHOW_SUCCEEDED, OnFilterChange)
  ON_BN_CLICKED(IDC_SHOW_FAILED, OnFilterChange)
  ON_BN_CLICKED(IDC_EXPORT, OnExport)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgReportAdr::CDlgReportAdr(CDlgReport* report) : m_pReport(report) {}

void CDlgReportAdr::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_TOOL_LIST, m_list);
  DDX_CBIndex(dx, IDC_VIEW_CHOICE, m_nView);
  DDX_Check(dx, IDC_SHOW_SUCCEEDED, m_bShowSucceeded);
  DDX_Check(dx, IDC_SHOW_FAILED, m_bShowFailed);
}

BOOL CDlgReportAdr::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  auto* view = static_cast<CComboBox*>(GetDlgItem(IDC_VIEW_CHOICE));
  // The order of these two entries must follow the View enum, because DDX_CBIndex carries the
  // chosen index straight into m_nView.
  view->AddString(L"Valid & Distinct Email Addresses");
  view->AddString(L"Skipped Email Addresses");
  UpdateData(FALSE);  // binds the list
  m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  m_list.AddColumn(L"Email Address", 120);
  m_list.AddColumn(L"Sent Result", 80);
  m_list.AddColumn(L"Delivery Time", 120);
  m_list.AddColumn(L"Delivery Information", 280);
  m_list.m_alignments[3] = LVCFMT_LEFT;
  m_list.CreateColumns();
  // The list gets its cell source once; a change of view only points shown_part_ at another part.
  m_list.SetOwnerRows(&shown_part_);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_TOOL_LIST, kAllEdges);
  torvane::Anchor(m_anchoring, *this, IDC_TOTAL_LABEL, AnchorLeft | AnchorBottom);
  torvane::Anchor(m_anchoring, *this, IDC_EXPORT, AnchorRight | AnchorBottom);
  return TRUE;
}

void CDlgReportAdr::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

void CDlgReportAdr::OnFilterChange() {
  UpdateData(TRUE);
  // Nothing on disk is read again for a part that is already loaded; the new filters only select
  // among its rows.
  Fill(m_pReport->m_nJobNo, false);
}

bool CDlgReportAdr::StopRequested() const {
  // Of these reasons to end a pass, only the request for a new fill lets Fill go round again; a
  // closing report or a list window that is gone ends its loop.
  return refill_requested_ || m_pReport->IsClosing() || !::IsWindow(m_list.m_hWnd);
}

void CDlgReportAdr::FillDetailedResults(int job_no) { Fill(job_no, true); }

void CDlgReportAdr::Fill(int job_no, bool reload) {
  // Reached when a message handled inside FillOnce leads back here, for instance a filter ticked
  // while job 7 is being read. The request is noted and the running pass stops after that message.
  // The latest job wins, while reload is gathered with "or", so that a filter change does not
  // cancel a reload asked for just before it.
  if (filling_) {
    refill_requested_ = true;
    refill_job_ = job_no;
    refill_reload_ = refill_reload_ || reload;
    return;
  }
  filling_ = true;
  int job = job_no;
  while (!FillOnce(job, reload) && refill_requested_ && !m_pReport->IsClosing() && ::IsWindow(m_list.m_hWnd)) {
    // Taken back before the next pass, which would otherwise stop at its first look at the queue.
    refill_requested_ = false;
    job = refill_job_;
    // A part the stopped pass left half read is read again anyway.
    reload = refill_reload_;
    refill_reload_ = false;
  }
  // The loop can also end on a closing window with a request still noted; left standing, it would
  // stop the next fill early.
  refill_requested_ = false;
  refill_reload_ = false;
  filling_ = false;
}

void CDlgReportAdr::ClearShown() {
  // The list lets go of its row numbers first, while the part they refer to is still set.
  m_list.ClearOwnerRows();
  shown_part_.part = nullptr;
}

std::u16string CDlgReportAdr::ShownPart::CellText(std::uint32_t row, int column) const {
  // Answers with an empty text when no part is set or the number lies past the rows read so far.
  if (!part || row >= part->rows.size()) return {};
  return torvane::Wide(part->rows.Cell(row, column)).str();
}

bool CDlgReportAdr::FillOnce(int job_no, bool reload) {
  // The values of this pass: a handler run inside it may change the members, and asks for a new pass when it does.
  const int view = m_nView;
  const torvane::ReportFilter filter{m_bShowSucceeded != 0, m_bShowFailed != 0};
  const int check_show = view == kValidAddresses ? SW_SHOW : SW_HIDE;
  GetDlgItem(IDC_SHOW_SUCCEEDED)->ShowWindow(check_show);
  GetDlgItem(IDC_SHOW_FAILED)->ShowWindow(check_show);
  // Must come before the parts are cleared, since the list still refers to rows whose texts are
  // about to be freed.
  ClearShown();
  // Both parts go, though only one is shown: the other belongs to the old reading too and is read
  // when its view is next chosen. Without a reload, going back to a loaded view reads nothing.
  if (reload || job_no != loaded_job_) {
    valid_.Clear();
    skipped_.Clear();
    loaded_job_ = job_no;
  }

  torvane::ReportPart& part = view == kValidAddresses ? valid_ : skipped_;
  shown_part_.part = &part;
  std::vector<std::uint32_t> selected;
  if (part.loaded) {
    torvane::SelectRows(part.rows, filter, 0, selected);
    m_list.AppendOwnerRows(selected);
  } else {
    // The rows show as they are read.
    FillPace pace;
    size_t selected_up_to = 0;
    const bool read = torvane::LoadReportPart(job_no, part, [&](size_t index) {
      // Called after each address, whether or not it gave a row. Only rows added since the last
      // call are selected: if the second of three addresses is still pending, the calls cover row
      // 0, then nothing, then row 1.
      selected.clear();
      torvane::SelectRows(part.rows, filter, selected_up_to, selected);
      selected_up_to = part.rows.size();
      m_list.AppendOwnerRows(selected);
      if (pace.ShowNow(m_list.OwnerOrder().size())) m_list.ShowOwnerRows();
      if (!pace.LookNow(index)) return true;
      // Any handler may run in here, among them one that asks for a new fill or closes the window.
      // That is why StopRequested is asked right after it, before another address is read.
      ui::DispatchOneMessage();
      return !StopRequested();
    });
    // The part is not marked as loaded, so a later pass reads it from the start; the rows of the
    // half-read one are taken off the list.
    if (!read) {
      ClearShown();
      return false;
    }
  }
  // Needed after a reading too, as the pace may have held back the last rows.
  m_list.ShowOwnerRows();
  if (::IsWindow(m_list.m_hWnd)) m_list.Invalidate(FALSE);

  const bool valid_view = view == kValidAddresses;
  // The total counts every address of the part, also those without a row: 10 addresses with 6 sent
  // and 1 failed show "Total: 10" above at most 7 rows.
  SetDlgItemText(IDC_TOTAL_LABEL, CString::Formatted(L"Total: %ld", part.total));
  SetDlgItemText(IDC_SHOW_SUCCEEDED, CString::Formatted(L"Sent Succeeded: %ld", valid_view ? part.succeeded : 0L));
  SetDlgItemText(IDC_SHOW_FAILED, CString::Formatted(L"Sent Failed: %ld", valid_view ? part.failed : 0L));
  return true;
}

std::unique_ptr<torvane::ExportSource> CDlgReportAdr::ExportRows() const {
  // The source looks into m_list and the shown part, so it must be used up before the page goes or
  // another fill clears the rows.
  return std::make_unique<ShownRowsSource>(m_list, shown_part_.part ? &shown_part_.part->rows : nullptr);
}

void CDlgReportAdr::OnExport() {
  torvane::JobRecord job;
  torvane::LoadJob(m_pReport->m_nJobNo, &job);
  const std::unique_ptr<torvane::ExportSource> rows = ExportRows();
  torvane::RunExport(this, *rows, torvane::Wide(job.JobName), false);
}

// Delivery Logs.

BEGIN_MESSAGE_MAP(CDlgReportLog, CTabPageSSL)
  ON_BN_CLICKED(IDC_LOG_OPEN, OnOpen)
  ON_BN_CLICKED(IDC_LOG_CLEAR, OnClear)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgReportLog::CDlgReportLog(CDlgReport* report) : m_pReport(report) {}

void CDlgReportLog::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_LOG_CLEAR, m_clear);
  DDX_Text(dx, IDC_LOG_TEXT, m_strLog);
}

BOOL CDlgReportLog::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  UpdateData(FALSE);
  m_clear.SetKind(2);
  m_clear.SetTextLayout(TRUE, TRUE, FALSE);
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_LOG_TEXT, kAllEdges);
  torvane::Anchor(m_anchoring, *this, IDC_LOG_PATH, AnchorTop | AnchorLeft | AnchorRight);
  torvane::Anchor(m_anchoring, *this, IDC_LOG_OPEN, AnchorTop | AnchorRight);
  torvane::Anchor(m_anchoring, *this, IDC_LOG_CLEAR, AnchorTop | AnchorRight);
  return TRUE;
}

void CDlgReportLog::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

std::string CDlgReportLog::LogPath(int job_no) const {
  if (!torvane::LoadJob(job_no)) return {};
  // Only the name is built here; whether the file exists is for the callers to find out.
  return torvane::DataFilePath({}, ".log", job_no, torvane::kLogsFolder);
}

void CDlgReportLog::ShowLog(int job_no) {
  const std::string path = LogPath(job_no);
  if (path.empty()) {
    SetDlgItemText(IDC_LOG_PATH, torvane::Wide(torvane::DataPath("Logs")));
    return;
  }
  SetDlgItemText(IDC_LOG_PATH, torvane::Wide(path));
  m_strLog = torvane::Wide(platform::ReadTextFile(path));
  SetDlgItemText(IDC_LOG_TEXT, m_strLog);
}

void CDlgReportLog::OnOpen() {
  const std::string path = LogPath(m_pReport->m_nJobNo);
  // Without a log file, or without the job, the logs folder is opened instead.
  torvane::OpenWithShell(!path.empty() && torvane::FileExists(path) ? path : torvane::DataPath("Logs"));
}

void CDlgReportLog::OnClear() {
  if (MessageBox(L"Are you sure to clear (will delete the log file)?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  m_strLog.Empty();
  SetDlgItemText(IDC_LOG_TEXT, m_strLog);
  const std::string path = LogPath(m_pReport->m_nJobNo);
  // An empty path means the job is gone, and then there is no file name to delete by.
  if (!path.empty()) platform::RemoveFile(path);
}
