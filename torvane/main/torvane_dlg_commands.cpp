// The main window's commands on the selected job, their rules, and the notifications of the job list and the tabs.
#include "torvane/main/torvane_dlg.h"

#include "platform/ui/menu.h"
#include "platform/ui/win_app.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/product.h"
#include "torvane/core/store/job_file.h"
#include "torvane/main/job_commands.h"
#include "torvane/translation/window_text.h"
#include "torvane/resource/resource.h"

namespace {

// Yes is the default button, so Enter confirms. Any result other than IDYES, a failed message box
// included, counts as no.
bool AskYesNo(CWnd* owner, const CString& question) {
  return owner->MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

// Reads the selection and the stored job afresh on each call, so the answer follows the store and
// not what the window last showed. kUnchanged counts as allowed, since only kDisabled blocks a
// command.
bool CTorvaneDlg::JobCommandAllowed(UINT command) {
  const int job_no = SelectedJob();
  torvane::JobRecord job;
  const bool read = job_no != 0 && torvane::LoadJob(job_no, &job) != 0;
  const bool busy = read && torvane::JobLiveThreads(job_no) > 0;
  return torvane::JobCommandRuleFor(command, read, job.Status, busy).state != torvane::CommandState::kDisabled;
}

// Feeds the rule the same inputs as JobCommandAllowed, so an item's look and the command's refusal
// agree. kUnchanged leaves the item's enabled state as it was.
void CTorvaneDlg::OnUpdateJobCommand(CCmdUI* ui) {
  const int job_no = SelectedJob();
  torvane::JobRecord job;
  const bool read = job_no != 0 && torvane::LoadJob(job_no, &job) != 0;
  const bool busy = read && torvane::JobLiveThreads(job_no) > 0;
  const torvane::JobCommandRule rule = torvane::JobCommandRuleFor(ui->m_nID, read, job.Status, busy);
  if (rule.state != torvane::CommandState::kUnchanged) ui->Enable(rule.state == torvane::CommandState::kEnabled);
  if (rule.text) {
    ui->SetText(rule.text);
    torvane::SetMenuCommandText(ui->m_nID, rule.text);  // what the owner-drawn item shows
  }
}

// Menu items, accelerators and the commands other windows send have no control window: their rule decides first.
BOOL CTorvaneDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT command = LOWORD(wparam);
  // A nonzero lparam is a control's window, such as the toolbar, and skips this test, so the
  // handlers below check the selection themselves. TRUE marks a refused command as handled, and it
  // goes no further.
  if (lparam == 0 && torvane::IsJobCommand(command) && !JobCommandAllowed(command)) return TRUE;
  return CDialog::OnCommand(wparam, lparam);
}

void CTorvaneDlg::OnJobDelete() {
  const int job_no = SelectedJob();
  torvane::JobRecord job;
  if (job_no == 0 || !torvane::LoadJob(job_no, &job)) return;
  if (!AskYesNo(this, CString::Formatted(L"Are you sure to delete selected job (%s)?",
                                         static_cast<const WCHAR*>(CString::FromUtf8(job.JobName))))) {
    return;
  }
  torvane::DeleteJobFiles(job_no);
  // kRemoveRow turns the job number into 0 inside RefreshJobRow, so the panes are left with no job
  // and the status reads "Ready."; the select argument has no effect here.
  RefreshJobRow(job_no, kRemoveRow, TRUE);
}

void CTorvaneDlg::OnJobSend() {
  const int job_no = SelectedJob();
  if (job_no == 0) return;
  // No account at start-up left the engine unstarted; the first send starts it.
  EnsureEngineStarted();
  if (!torvane::StartJob(job_no)) return;
  // The engine's started message has shown the job already; a second showing would build the panes again.
  torvane::JobRecord job;
  if (!PanesShowAsStored(job_no, &job)) RefreshJobRow(job_no, kFillRow, TRUE);
}

void CTorvaneDlg::OnJobPause() {
  const int job_no = SelectedJob();
  torvane::JobRecord job;
  // Only a job stored as sending can be paused.
  if (job_no == 0 || !torvane::LoadJob(job_no, &job) || job.Status != torvane::kJobSending) return;
  torvane::StopJob(torvane::EngineTable(), job_no);
  // Must follow StopJob, because RefreshJobRow reads the job from the store again.
  RefreshJobRow(job_no, kFillRow, TRUE);
}

void CTorvaneDlg::OnJobReset() {
  const int job_no = SelectedJob();
  torvane::JobRecord job;
  // A sending job is turned away before the question is asked; it has to be paused first.
  if (job_no == 0 || !torvane::LoadJob(job_no, &job) || job.Status == torvane::kJobSending) return;
  if (!AskYesNo(this, CString::Formatted(L"Are you sure to reset status of job (%s)?\r\nReseting will clear the "
                                         L"job's history results and logs.",
                                         static_cast<const WCHAR*>(CString::FromUtf8(job.JobName))))) {
    return;
  }
  torvane::ResetJob(job_no);
  RefreshJobRow(job_no, kFillRow, TRUE);
}

void CTorvaneDlg::OnHelpTopics() { torvane::OpenProductPage("Help"); }

void CTorvaneDlg::OnHelpQuickStart() { torvane::OpenProductPage("QuickStart"); }

void CTorvaneDlg::OnPaneSwitch() {
  const auto& items = m_chrome.m_wndTaskBar.Items();
  // front() needs at least one item, and both panes are used below without a further test.
  if (items.empty() || !m_pPreviewPane || !m_pLogPane) return;
  switch (items.front()->user_value) {
    case 0:
      m_pPreviewPane->ShowWindow(SW_SHOW);
      m_pLogPane->ShowWindow(SW_HIDE);
      break;
    case 1:
      m_pPreviewPane->ShowWindow(SW_HIDE);
      m_pLogPane->ShowWindow(SW_SHOW);
      break;
    default:
      break;
  }
}

void CTorvaneDlg::OnJobListDblClk(NMHDR*, LRESULT* result) {
  // Sent as a command, not called directly, so OnCommand applies the job rule first.
  if (SelectedJob() != 0) SendMessage(WM_COMMAND, ID_JOB_COMPOSE);
  *result = 0;
}

void CTorvaneDlg::OnJobListClick(NMHDR*, LRESULT* result) {
  // A click that leaves no row selected passes 0, which empties the panes and disturbs no row.
  RefreshJobRow(SelectedJob(), kFillRow, TRUE);
  *result = 0;
}

void CTorvaneDlg::OnJobListRClick(NMHDR*, LRESULT* result) {
  *result = 0;
  HMENU menu = ::LoadMenuW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_JOB_MENU));
  if (!menu) return;
  torvane::TranslateMenu(menu, "TorvaneMenu");
  POINT at{};
  ::GetCursorPos(&at);
  ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

void CTorvaneDlg::OnJobListKeyDown(NMHDR* header, LRESULT* result) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  // The first arrow key starts a 500 ms wait and later ones do not restart it. Five presses within
  // that time cause one refresh, for the row selected when the timer fires; OnTimer then clears
  // the flag.
  if ((key->wVKey == VK_UP || key->wVKey == VK_DOWN) && !m_keyNavPending) {
    m_keyNavPending = 1;
    SetTimer(IDT_JOBLIST_KEYNAV, 500);
  }
  *result = 0;
}

void CTorvaneDlg::ShowPane(Pane pane) {
  const std::pair<Pane, CWnd*> panes[] = {
      {kPreviewPane, m_pPreviewPane.get()}, {kReportPane, m_pReportPane.get()}, {kLogPane, m_pLogPane.get()}};
  for (const auto& [which, window] : panes) {
    // A pane that could not be made is passed over, and the others still switch.
    if (window && window->m_hWnd) window->ShowWindow(which == pane ? SW_SHOW : SW_HIDE);
  }
}

// The window keeps ownership, and the result is null for a pane that has not been made.
CWnd* CTorvaneDlg::PaneWindow(Pane pane) const {
  switch (pane) {
    case kPreviewPane:
      return m_pPreviewPane.get();
    case kReportPane:
      return m_pReportPane.get();
    case kLogPane:
      return m_pLogPane.get();
  }
  return nullptr;
}

void CTorvaneDlg::OnPaneTabChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  const int tab = m_tabPanes.GetCurSel();
  if (tab < 0) return;
  // The pane comes from the tab's item data, not its position, so the order of the tabs does not
  // matter.
  const int pane = static_cast<int>(m_tabPanes.GetItemData(tab));
  // Ticks refresh the report only while it is visible, so it is brought up to date before it
  // appears.
  if (pane == kReportPane) ShowReportInPane(m_shownJob);
  // Item data outside 0 to 2, such as 3, leaves the panes as they are.
  if (pane >= kPreviewPane && pane <= kLogPane) ShowPane(static_cast<Pane>(pane));
}
