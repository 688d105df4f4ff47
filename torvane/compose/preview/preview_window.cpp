#include "torvane/compose/preview/preview_window.h"

#include "platform/file_bytes.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/compose/mailing_test_recipient.h"
#include "torvane/core/engine/send_worker.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"
#include "torvane/resource/compose_html_ids.h"

#include <cstdint>
#include <memory>

namespace {

// The preview's personalised files: the kind's name in misc.
constexpr std::string_view kPreviewFiles = "preview";

// A text file's content for an edit control: UTF-8, every line ending as CR LF.
CString EditText(const std::string& path) {
  std::string bytes;
  if (platform::ReadFileBytes(path, &bytes) != 0) return L"";
  // The mark that tells a UTF-8 file is no part of the text.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  return CString::FromUtf8(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPreview, CDialog)
  ON_BN_CLICKED(IDC_STEP_FIRST, OnStepFirst)
  ON_BN_CLICKED(IDC_STEP_PREVIOUS, OnStepPrevious)
  ON_BN_CLICKED(IDC_STEP_NEXT, OnStepNext)
  ON_BN_CLICKED(IDC_STEP_LAST, OnStepLast)
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPreview::CDlgPreview(CWnd* parent) : CDialog(IDD_PREVIEW, parent) {
  m_pageMail.m_pPreview = this;
  m_pageTest.m_pPreview = this;
}

void CDlgPreview::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_PREVIEW_TABS, m_tabs); }

BOOL CDlgPreview::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pageMail.Create(IDD_PREVIEW_MAIL, &m_tabs);
  m_pageTest.Create(IDD_PREVIEW_TEST, &m_tabs);
  m_tabs.AddPage(L"Preview", 0, &m_pageMail);
  m_tabs.AddPage(L"Mailing Test", 1, &m_pageTest);

  torvane::JobRecord job;
  torvane::LoadJob(m_nJobNo, &job);
  torvane::LoadRecipientsList(job.RcptlistNo, &m_list);

  SetWindowText(CString::Formatted(L"Preview [%s]", CString::FromUtf8(job.JobName).GetString()));
  SetDlgItemText(IDC_PREVIEW_LIST, CString::FromUtf8(torvane::DescribeRecipientsList(job.RcptlistNo)));
  m_anchoring.Start(m_hWnd);
  m_anchoring.AddControl(m_tabs.GetSafeHwnd(), AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  m_anchoring.AddControl(::GetDlgItem(m_hWnd, IDCANCEL), AnchorRight | AnchorBottom);
  // The focus on the tabs, not on the list's description (which would show selected).
  m_tabs.SetFocus();
  // Last: the window may be closed while the first recipient is read.
  ShowPreviewRecipient(0);
  return FALSE;
}

void CDlgPreview::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  m_anchoring.Reposition();
}

void CDlgPreview::ShowPreviewRecipient(int step) {
  if (m_read.IsRunning()) return;
  // The list is read on a thread of its own: a slow or locked database leaves the window answering. Escape or the
  // window closing give the read up.
  const auto read = RunRecipientStep(m_read, *this, IDC_STEP_COUNTER, m_list, m_nIndex, step);
  if (!read) return;
  const torvane::RecipientsListRecord& list = read->list();
  const std::string address = list.current_address;
  // The merge takes the shown recipient's values from the job's preview section.
  torvane::StoreRecipientFields("", list, m_nJobNo);

  torvane::JobRecord job;
  torvane::LoadJob(m_nJobNo, &job);
  torvane::AccountRecord account;
  torvane::LoadAccount(job.AccountNo, &account);
  torvane::JobMessageRecord message;
  if (!PrepareShownMessage(m_nJobNo, account, nullptr, kPreviewFiles, message)) return;
  m_account = account;
  m_message = message;
  m_strMessageFile = message.MessageFile;
  SetDlgItemText(IDC_TEST_TARGET, CString::FromUtf8(address));

  m_pageTest.SetDlgItemText(IDC_TEST_ACCOUNT, CString::FromUtf8(torvane::DescribeAccount(account.AccountNo)));
  m_pageTest.m_strTarget = CString::FromUtf8(torvane::NormalizeAddress(address));
  m_pageTest.ClearResult();
  m_pageTest.UpdateData(FALSE);
  ShowMessage();
}

void CDlgPreview::ShowMessage() {
  CDlgPreviewMail& page = m_pageMail;
  page.SetDlgItemText(IDC_PREVIEW_FROM, CString::FromUtf8(m_message.From));
  page.SetDlgItemText(IDC_PREVIEW_TO, CString::FromUtf8(m_message.To));
  page.SetDlgItemText(IDC_PREVIEW_SUBJECT, CString::FromUtf8(m_message.Subject));
  page.m_bHighPriority = m_message.HighPriority;
  page.m_bReadReceipt = m_message.ReadReceipt;
  page.m_bDeliveryReceipt = m_message.DeliveryReceipt;
  page.UpdateData(FALSE);

  const bool text_only = m_message.MailType == torvane::kMailText;
  if (text_only) {
    page.SetDlgItemText(IDC_PREVIEW_TEXT, EditText(m_message.MailText));
  } else {
    page.m_viewer.Navigate(CString::FromUtf8(m_message.MailHtml));
  }
  ::ShowWindow(::GetDlgItem(page.m_hWnd, IDC_PREVIEW_TEXT), text_only ? SW_SHOW : SW_HIDE);
  page.m_viewer.ShowWindow(text_only ? SW_HIDE : SW_SHOW);

  page.m_comboAttachments.ResetContent();
  std::uint64_t total = 0;
  for (const std::string& path : m_message.Attachments) {
    torvane::FileInfoRecord info;
    if (torvane::GetFileInfo(path, info)) total += info.size;
    page.m_comboAttachments.AddString(CString::FromUtf8(path));
  }
  const CString summary =
      m_message.Attachments.empty()
          ? CString(L"<None>")
          : CString::Formatted(L"Total: %d, Size: %s", static_cast<int>(m_message.Attachments.size()),
                               CString::FromUtf8(torvane::FormatSizeK(static_cast<std::int64_t>(total))).GetString());
  page.m_comboAttachments.InsertString(0, summary);
  page.m_comboAttachments.SetCurSel(0);

  torvane::VelnorClearMail(m_mail);
  torvane::VelnorCreateMail(m_mail, m_message.MailType);
  torvane::ComposeMail(m_account, m_message, m_mail);
}

int CDlgPreview::EncodeShownMessage(const std::string& path) { return torvane::VelnorEncodeMail(m_mail, path); }

void CDlgPreview::SendPreviewTest() {
  if (m_pageTest.IsSending()) return m_pageTest.CancelSend();
  if (!m_pageTest.UpdateData(TRUE)) return;
  const CString kept = m_pageTest.m_strTarget;
  ShowPreviewRecipient(0);
  CString trimmed = kept;
  // No target: nothing is sent and the target shows the recipient again.
  if (trimmed.Trim().IsEmpty()) return;
  TestSendRequest request;
  request.job_no = m_nJobNo;
  request.account = m_account;
  request.targets = kept.ToUtf8();
  if (!m_pageTest.StartSend(request)) return;
  m_pageTest.m_strTarget = kept;
  m_pageTest.UpdateData(FALSE);
}

void CDlgPreview::OnCancel() {
  if (CancelWhileRunning(m_read)) return;
  CDialog::OnCancel();
}

BOOL CDlgPreview::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (SetWaitCursorWhileRunning(m_read)) return TRUE;
  return CDialog::OnSetCursor(window, hit, message);
}

void CDlgPreview::OnDestroy() {
  // A window that goes while its read waits stops waiting; the read ends unobserved.
  m_read.Cancel();
  m_pageTest.CancelSend();
  RemoveShownMessage(m_nJobNo, kPreviewFiles);
  CDialog::OnDestroy();
}
