/*
 * Fills the preview pane from the stored job whenever ShowJob is called: it reads the job, its
 * message and its account, sets the buttons and header fields, then shows one of two overlapping
 * views for the body. OnInitDialog lays the text edit over the web view and must have run before
 * ShowJob, which works on the pane's controls. The buttons change no job themselves; each sends a
 * command to the main window.
 */
#include "torvane/main/panes/torvane_dlg_job.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/text/address.h"
#include "torvane/main/panes/pane_support.h"
#include "torvane/resource/resource.h"
#include "platform/text_file.h"

namespace {

constexpr WCHAR kBlankPage[] = L"about:blank";
// Shown in the header fields when the job was not read: an empty value with the empty pair of
// braces that otherwise holds a description.
constexpr WCHAR kNoValue[] = L" { } ";

// The first button's caption, and whether Reset, Clone and Delete are allowed by the status alone;
// ShowJob restricts Reset and Delete further while workers run.
struct JobButtons {
  const WCHAR* text;
  BOOL reset;
  BOOL clone;
  BOOL remove;
};

// The job buttons by the job's status; a job that cannot be read counts as none. A sending job's workers still write
// its report and log, which Reset and Delete remove.
JobButtons ButtonsFor(int status) {
  switch (status) {
    case torvane::kJobComposing: return {L"Com&pose", TRUE, TRUE, TRUE};
    case torvane::kJobSending: return {L"&View", FALSE, TRUE, FALSE};
    case torvane::kJobPaused:
    case torvane::kJobFinished: return {L"&View", TRUE, TRUE, TRUE};
    // ShowJob passes kJobNeverSaved for a job it could not read, which ends up here and leaves
    // only the first button usable.
    default: return {L"&New...", FALSE, FALSE, FALSE};
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CTorvaneDlgJob, CPaneDialog)
  ON_BN_CLICKED(IDC_PANE_JOB_FIRST, OnFirstButton)
  ON_BN_CLICKED(IDC_PANE_JOB_RESET, OnReset)
  ON_BN_CLICKED(IDC_PANE_JOB_CLONE, OnClone)
  ON_BN_CLICKED(IDC_PANE_JOB_DELETE, OnDelete)
END_MESSAGE_MAP()

CTorvaneDlgJob::CTorvaneDlgJob(CWnd* parent) : CPaneDialog(IDD_TORVANE_JOB, parent), m_strPage(kBlankPage) {}

void CTorvaneDlgJob::DoDataExchange(CDataExchange* dx) {
  CPaneDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PANE_BROWSER, m_browser);
  DDX_Control(dx, IDC_PANE_TEXT_BODY, m_editText);
}

BOOL CTorvaneDlgJob::OnInitDialog() {
  CPaneDialog::OnInitDialog();
  m_browser.SetUnavailableText(
      L"The job's message cannot be shown here: no web engine could be started on this system.");
  torvane::CreateLabelFont(m_fontLabel);
  for (int label : {IDC_PANE_FROM_LABEL, IDC_PANE_RECIPIENTS_LABEL, IDC_PANE_SUBJECT_LABEL}) {
    GetDlgItem(label)->SetFont(&m_fontLabel);
  }

  // The text body lies where the web view is and takes its place for plain-text messages.
  CRect browser_rect;
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's,
  // hence the conversion in between.
  m_browser.GetWindowRect(&browser_rect);
  ScreenToClient(&browser_rect);
  m_editText.MoveWindow(&browser_rect);
  m_editText.m_crText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_editText.SetPromptText(nullptr);
  m_editText.Invalidate();

  // Both views take the same anchors, so they still cover the same area after the pane is resized,
  // whichever of them is hidden.
  Anchor(m_browser.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  Anchor(m_editText.m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  for (int value : {IDC_PANE_FROM, IDC_PANE_RECIPIENTS, IDC_PANE_SUBJECT}) {
    Anchor(value, AnchorTop | AnchorLeft | AnchorRight);
  }
  for (int button : {IDC_PANE_JOB_FIRST, IDC_PANE_JOB_RESET, IDC_PANE_JOB_CLONE, IDC_PANE_JOB_DELETE}) {
    Anchor(button, AnchorTop | AnchorRight);
  }
  // The view starts empty: no page is loaded before a job asks for one.
  return TRUE;
}

void CTorvaneDlgJob::ShowPage(const CString& page) {
  m_strPage = page;
  // Counted even when the page is the same as before, since the view is sent there again
  // regardless.
  ++m_nNavigations;
  m_browser.Navigate(page);
}

// Tests the edit's own style bit; IsWindowVisible would also answer no whenever the pane around it
// is hidden.
BOOL CTorvaneDlgJob::IsTextShown() const { return m_editText.m_hWnd && (m_editText.GetStyle() & WS_VISIBLE) != 0; }

void CTorvaneDlgJob::ShowJob(int job_no, BOOL workers_live) {
  torvane::JobRecord job;
  // Only a result of 1 counts as read. The number is kept either way, so ShownJob tells what was
  // asked for.
  const bool read = torvane::LoadJob(job_no, &job) == 1;
  m_nJobNo = job_no;

  const JobButtons buttons = ButtonsFor(read ? job.Status : torvane::kJobNeverSaved);
  SetDlgItemText(IDC_PANE_JOB_FIRST, buttons.text);
  // For a paused job with live workers buttons.reset is TRUE, yet the button stays grey until
  // ShowJob is called again with workers_live FALSE.
  GetDlgItem(IDC_PANE_JOB_RESET)->EnableWindow(buttons.reset && !workers_live);
  GetDlgItem(IDC_PANE_JOB_CLONE)->EnableWindow(buttons.clone);
  GetDlgItem(IDC_PANE_JOB_DELETE)->EnableWindow(buttons.remove && !workers_live);

  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  torvane::AccountRecord account;
  torvane::LoadAccount(job.AccountNo, &account);

  if (read) {
    SetDlgItemText(IDC_PANE_FROM, CString::FromUtf8(torvane::FormatNamedAddress(account.SenderName,
                                                                                 account.EmailAddress) +
                                                    " { " + torvane::DescribeAccount(job.AccountNo) + " }"));
    SetDlgItemText(IDC_PANE_RECIPIENTS,
                   CString::FromUtf8("(Auto) { " + torvane::DescribeRecipientsList(job.RcptlistNo) + " }"));
    SetDlgItemText(IDC_PANE_SUBJECT, CString::FromUtf8(message.Subject));
  } else {
    for (int value : {IDC_PANE_FROM, IDC_PANE_RECIPIENTS, IDC_PANE_SUBJECT}) SetDlgItemText(value, kNoValue);
  }

  // The message record's type picks the view; any type but kMailText goes to the web view.
  if (message.MailType == torvane::kMailText) {
    // The same text again is not set: the edit lays a long body out anew and repaints it, for nothing.
    const CString text = CString::FromUtf8(platform::ReadTextFile(torvane::JobFilePath(job_no, ".txt")));
    CString shown;
    m_editText.GetWindowText(shown);
    if (text != shown) m_editText.SetText(text);
    // One view is hidden before the other is shown, as both lie on the same spot.
    m_browser.ShowWindow(SW_HIDE);
    m_editText.ShowWindow(SW_SHOW);
  } else {
    const std::string page = torvane::JobFilePath(job_no, ".htm");
    // Without an .htm file the view is sent to the blank page, so the previous job's message does
    // not stay on screen.
    ShowPage(torvane::FileExists(page) ? CString::FromUtf8(page) : CString(kBlankPage));
    m_editText.ShowWindow(SW_HIDE);
    m_browser.ShowWindow(SW_SHOW);
  }
}

void CTorvaneDlgJob::OnFirstButton() {
  torvane::SendPaneCommand(m_hWnd, m_nJobNo != 0 ? ID_JOB_COMPOSE : ID_JOB_NEW);
}

void CTorvaneDlgJob::OnReset() { torvane::SendPaneCommand(m_hWnd, ID_JOB_RESET); }

void CTorvaneDlgJob::OnClone() { torvane::SendPaneCommand(m_hWnd, ID_JOB_CLONE); }

void CTorvaneDlgJob::OnDelete() { torvane::SendPaneCommand(m_hWnd, ID_JOB_DELETE); }
