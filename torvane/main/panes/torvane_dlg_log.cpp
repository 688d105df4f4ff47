/*
 * Keeps one log text on view and ties it to a job by number. OnInitDialog sets up controls,
 * anchors and tips and then calls ShowJob, which stores the number and writes the label. OnOpenLog
 * later derives the file from that stored number, so label and button refer to the same job.
 * Clearing runs the owner's callback and then empties the edit.
 */
#include "torvane/main/panes/torvane_dlg_log.h"

#include "platform/shell_open.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CTorvaneDlgLog, CPaneDialog)
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_PANE_LOG_CLEAR, OnClearLog)
  ON_BN_CLICKED(IDC_PANE_LOG_OPEN, OnOpenLog)
END_MESSAGE_MAP()

CTorvaneDlgLog::CTorvaneDlgLog(CWnd* parent) : CPaneDialog(IDD_TORVANE_LOG, parent) {}

void CTorvaneDlgLog::DoDataExchange(CDataExchange* dx) {
  CPaneDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_LOG_EDIT, m_editLog);
  DDX_Control(dx, IDC_PANE_LOG_CLEAR, m_buttonClear);
  DDX_Control(dx, IDC_PANE_LOG_OPEN, m_buttonOpen);
}

BOOL CTorvaneDlgLog::OnInitDialog() {
  CPaneDialog::OnInitDialog();
  torvane::CreateLabelFont(m_fontLabel);
  GetDlgItem(IDC_PANE_LOG_LABEL)->SetFont(&m_fontLabel);
  // The engine appends to the log for as long as the program runs: no limit of the edit's default size.
  m_editLog.SendMessage(EM_SETLIMITTEXT, 0, 0);

  Anchor(m_editLog.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  Anchor(IDC_PANE_LOG_LABEL, AnchorTop | AnchorLeft | AnchorRight);
  Anchor(m_buttonOpen.m_hWnd, AnchorTop | AnchorRight);
  Anchor(m_buttonClear.m_hWnd, AnchorTop | AnchorRight);

  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_buttonClear, L"Clear Log Area");
  m_tooltip.AddTool(&m_buttonOpen, L"Open Log File");

  m_buttonClear.SetBitmap(IDB_BUTTON_CLEAR, torvane::kButtonPictureMask);
  m_buttonOpen.SetBitmap(IDB_BUTTON_OPEN, torvane::kButtonPictureMask);
  for (CExtFooButton* button : {&m_buttonClear, &m_buttonOpen}) {
    button->SetTextLayout(FALSE, TRUE, FALSE);
    button->Invalidate();
  }
  // The label is filled at once from the stored number, 0 until a job is chosen.
  ShowJob(m_nJobNo);
  return TRUE;
}

BOOL CTorvaneDlgLog::PreTranslateMessage(MSG* msg) {
  m_tooltip.RelayEvent(msg);
  return CPaneDialog::PreTranslateMessage(msg);
}

// The log reads as a page of text, not as a greyed field, although nobody types into it.
HBRUSH CTorvaneDlgLog::OnCtlColor(CDC* dc, CWnd* window, UINT ctl_color) {
  // A read-only or disabled edit asks for its colours as a static control does, so the test is on
  // the window, not on ctl_color.
  if (window && window->m_hWnd == m_editLog.m_hWnd) {
    ::SetBkColor(dc->m_hDC, ::GetSysColor(COLOR_WINDOW));
    ::SetTextColor(dc->m_hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    // The system owns this brush: it must not be deleted.
    return ::GetSysColorBrush(COLOR_WINDOW);
  }
  return CPaneDialog::OnCtlColor(dc, window, ctl_color);
}

void CTorvaneDlgLog::ShowJob(int job_no) {
  m_nJobNo = job_no;
  torvane::JobRecord job;
  CString label;
  // Other results than 1 count as no job. A job named "May" gives "May: " and its log path,
  // otherwise the label names the logs folder.
  if (torvane::LoadJob(job_no, &job) == 1) {
    label = CString::FromUtf8(job.JobName + ": " + torvane::JobFilePath(job_no, ".log"));
  } else {
    label = CString::FromUtf8("Job's Log Files in: " + torvane::DataPath("", torvane::kLogsFolder));
  }
  SetDlgItemText(IDC_PANE_LOG_LABEL, label);
}

void CTorvaneDlgLog::OnClearLog() {
  // The callback is optional. Anything it still writes to the edit is wiped by the next line.
  if (m_onClear) m_onClear();
  m_editLog.SetWindowText(L"");
}

void CTorvaneDlgLog::OnOpenLog() {
  // The file is looked for at each click; until it exists, the logs folder opens instead.
  const std::string log = torvane::JobFilePath(m_nJobNo, ".log");
  OpenWithShell(torvane::FileExists(log) ? log : torvane::DataPath("", torvane::kLogsFolder));
}

void CTorvaneDlgLog::OpenWithShell(const std::string& path) { platform::ShellOpenUrl(path, 0); }
