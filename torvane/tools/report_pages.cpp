#include "torvane/tools/report_pages.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/export_wizard.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/tool_support.h"
#include "velnor/text_file.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr DWORD kAllEdges = AnchorTop | AnchorLeft | AnchorRight | AnchorBottom;
// The rows shown at once; after them the list draws only now and then, as each row drawn costs a round trip to the
// window system (hundreds of microseconds under Wine) and a large report has a hundred thousand.
constexpr size_t kFirstRows = 64;
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// Waiting messages are looked at every third address, but not more often than this: each look is a round trip too.
constexpr auto kLookEvery = std::chrono::milliseconds(5);

// Keeps the list from drawing between its redraws, and lets it draw again when the fill ends however it ends.
class QuietFill {
 public:
  // The first address looks at the queue at once: what waits there was done before this fill started.
  explicit QuietFill(CListCtrl& list) : list_(list), last_redraw_(Clock::now()) {}
  ~QuietFill() { Draw(true); }
  QuietFill(const QuietFill&) = delete;
  QuietFill& operator=(const QuietFill&) = delete;

  // After each address; true when the caller should handle a waiting message now.
  bool Added(size_t index) {
    const Clock::time_point now = Clock::now();
    if (index + 1 == kFirstRows) Draw(false);
    if (quiet_ && now - last_redraw_ >= kRedrawEvery) {
      Draw(true);
      Draw(false);
      last_redraw_ = now;
    }
    if (index % 3 != 0 || now - last_look_ < kLookEvery) return false;
    last_look_ = now;
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(bool on) {
    if (!::IsWindow(list_.m_hWnd) || quiet_ == !on) return;
    list_.SendMessage(WM_SETREDRAW, on ? TRUE : FALSE);
    if (on) list_.Invalidate(FALSE);
    quiet_ = !on;
  }
  CListCtrl& list_;
  bool quiet_ = false;
  Clock::time_point last_redraw_;
  Clock::time_point last_look_{};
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
  UpdateData(FALSE);
  torvane::StartAnchoring(m_anchoring, *this);
  torvane::Anchor(m_anchoring, *this, IDC_REPORT_BROWSER, kAllEdges);
  return TRUE;
}

void CDlgReportRpt::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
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
  UpdateData(FALSE);
  torvane::StartAnchoring(m_anchoring, *this);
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
  FillDetailedResults(m_pReport->m_nJobNo);
}

bool CDlgReportAdr::StopRequested() const {
  return refill_requested_ || m_pReport->IsClosing() || !::IsWindow(m_list.m_hWnd);
}

void CDlgReportAdr::FillDetailedResults(int job_no) {
  if (filling_) {
    refill_requested_ = true;
    refill_job_ = job_no;
    return;
  }
  filling_ = true;
  int job = job_no;
  while (!FillOnce(job) && refill_requested_ && !m_pReport->IsClosing() && ::IsWindow(m_list.m_hWnd)) {
    refill_requested_ = false;
    job = refill_job_;
  }
  refill_requested_ = false;
  filling_ = false;
}

bool CDlgReportAdr::FillOnce(int job_no) {
  // The values of this pass: a handler run inside it may change the members, and asks for a new pass when it does.
  const int view = m_nView;
  const bool show_succeeded = m_bShowSucceeded != 0;
  const bool show_failed = m_bShowFailed != 0;
  const int check_show = view == kValidAddresses ? SW_SHOW : SW_HIDE;
  GetDlgItem(IDC_SHOW_SUCCEEDED)->ShowWindow(check_show);
  GetDlgItem(IDC_SHOW_FAILED)->ShowWindow(check_show);
  m_list.DeleteAllItems();
  QuietFill quiet(m_list);

  long succeeded = 0;
  long failed = 0;
  std::vector<std::string> valid;
  torvane::ListResultAddresses(&valid, job_no, torvane::kReportAddresses);
  torvane::ReportRecord record;
  if (view == kValidAddresses) {
    for (size_t i = 0; i < valid.size(); ++i) {
      if (torvane::LoadResult(job_no, &record, valid[i])) {
        if (record.SentResult == torvane::kResultFailed) {
          ++failed;
          if (show_failed) {
            m_list.AddItem(torvane::Wide(valid[i]), L"Failed", torvane::Wide(record.SentTime),
                           torvane::Wide(record.SentError));
          }
        } else if (record.SentResult == torvane::kResultSent) {
          ++succeeded;
          if (show_succeeded) {
            m_list.AddItem(torvane::Wide(valid[i]), L"Succeeded", torvane::Wide(record.SentTime),
                           L"Sent successfully");
          }
        }
      }
      if (quiet.Added(i)) {
        torvane::HandleOnePendingMessage();
        if (StopRequested()) return false;
      }
    }
  }
  std::vector<std::string> skipped;
  torvane::ListResultAddresses(&skipped, job_no, torvane::kSkippedAddresses);
  if (view == kSkippedAddresses) {
    for (size_t i = 0; i < skipped.size(); ++i) {
      record.SentError.clear();
      torvane::LoadResult(job_no, &record, skipped[i]);
      m_list.AddItem(torvane::Wide(skipped[i]), L"Skipped", L"-", torvane::Wide(record.SentError));
      if (quiet.Added(i)) {
        torvane::HandleOnePendingMessage();
        if (StopRequested()) return false;
      }
    }
  }

  const size_t total = view == kValidAddresses ? valid.size() : skipped.size();
  SetDlgItemText(IDC_TOTAL_LABEL, CString::Formatted(L"Total: %ld", static_cast<long>(total)));
  SetDlgItemText(IDC_SHOW_SUCCEEDED, CString::Formatted(L"Sent Succeeded: %ld", succeeded));
  SetDlgItemText(IDC_SHOW_FAILED, CString::Formatted(L"Sent Failed: %ld", failed));
  return true;
}

void CDlgReportAdr::OnExport() {
  torvane::JobRecord job;
  torvane::LoadJob(m_pReport->m_nJobNo, &job);
  torvane::RunExport(this, m_list, torvane::Wide(job.JobName), false);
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
  torvane::StartAnchoring(m_anchoring, *this);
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
  return torvane::DataFilePath({}, ".log", job_no, torvane::kLogsFolder);
}

void CDlgReportLog::ShowLog(int job_no) {
  const std::string path = LogPath(job_no);
  if (path.empty()) {
    SetDlgItemText(IDC_LOG_PATH, torvane::Wide(torvane::DataPath("Logs")));
    return;
  }
  SetDlgItemText(IDC_LOG_PATH, torvane::Wide(path));
  m_strLog = torvane::Wide(velnor::ReadTextFile(path));
  SetDlgItemText(IDC_LOG_TEXT, m_strLog);
}

void CDlgReportLog::OnOpen() {
  const std::string path = LogPath(m_pReport->m_nJobNo);
  torvane::OpenWithShell(!path.empty() && torvane::FileExists(path) ? path : torvane::DataPath("Logs"));
}

void CDlgReportLog::OnClear() {
  if (MessageBox(L"Are you sure to clear (will delete the log file)?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  m_strLog.Empty();
  SetDlgItemText(IDC_LOG_TEXT, m_strLog);
  const std::string path = LogPath(m_pReport->m_nJobNo);
  if (!path.empty()) std::remove(path.c_str());
}
