/*
 * Implements the two tabs of the preview, both of which work through m_pPreview. The message tab
 * has the preview encode the shown message to a file, for saving or for opening in a mail program.
 * The test tab passes its Start button on to the preview, while StartSend and CancelSend drive a
 * TestSendPanel. m_pPreview must be set before the buttons are used, and before the test tab is
 * initialised if the preview's step buttons are to be disabled during a send.
 */
#include "torvane/compose/preview/preview_pages.h"

#include "platform/shell_open.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/win32/host_paths.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/controls/control_support.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/button_pictures.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

#include <utility>
#include <vector>

namespace {

void ReportEncodeFailure(CWnd* owner, const std::string& path) {
  const CString text = CString::Formatted(L"Email encoded failed (%s)!", CString::FromUtf8(path).GetString());
  ::MessageBoxW(owner->GetSafeHwnd(), text, L"Preview", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// The message page.

BEGIN_MESSAGE_MAP(CDlgPreviewMail, CTabPageSSL)
  ON_BN_CLICKED(IDC_PREVIEW_SAVE_EML, SaveAsEml)
  ON_BN_CLICKED(IDC_PREVIEW_VIEW_MAIL, ViewInMailProgram)
  ON_WM_SIZE()
END_MESSAGE_MAP()

// The template places the viewer by its window class.
CDlgPreviewMail::CDlgPreviewMail() : CTabPageSSL(IDD_PREVIEW_MAIL) { CWebBrowser2::RegisterWindowClass(); }

void CDlgPreviewMail::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_HTML_EDITOR, m_viewer);
  DDX_Control(dx, IDC_PREVIEW_ATTACHMENTS, m_comboAttachments);
  DDX_Check(dx, IDC_PREVIEW_READ_RECEIPT, m_bReadReceipt);
  DDX_Check(dx, IDC_PREVIEW_PRIORITY, m_bHighPriority);
  DDX_Check(dx, IDC_PREVIEW_DELIVERY_RECEIPT, m_bDeliveryReceipt);
}

BOOL CDlgPreviewMail::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  // WM_SETFONT does not give a control ownership of the font, so the font is kept in a member that
  // lives as long as the page object.
  torvane::CreateLabelFont(m_fontBold);
  for (int id : {IDC_PREVIEW_FROM_LABEL, IDC_PREVIEW_TO_LABEL, IDC_SCRIBE_SUBJECT_LABEL, IDC_PREVIEW_TABS})
    ::SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(m_fontBold.GetSafeHandle()), TRUE);
  m_viewer.SetUnavailableText(
      L"The HTML part of the message cannot be shown: no web engine could be started on this system.");
  m_anchoring.Start(m_hWnd);
  // Anchored to all four sides, the viewer and the plain text control both grow and shrink with
  // the page.
  const DWORD all = AnchorTop | AnchorLeft | AnchorRight | AnchorBottom;
  m_anchoring.AddControl(m_viewer.GetSafeHwnd(), all);
  m_anchoring.AddControl(::GetDlgItem(m_hWnd, IDC_PREVIEW_TEXT), all);
  return TRUE;
}

void CDlgPreviewMail::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  m_anchoring.Reposition();
}

void CDlgPreviewMail::SaveAsEml() {
  torvane::JobRecord job;
  torvane::LoadJob(m_pPreview->m_nJobNo, &job);
  // The number is padded with zeros to ten digits: job 42 named "News" is suggested as
  // "0000000042-News.eml" in the current folder.
  const std::string suggested = torvane::FolderPath("", torvane::kFolderCurrent, "") + "/" +
                                CString::Formatted(L"%.10d-%s.eml", m_pPreview->m_nJobNo,
                                                   CString::FromUtf8(job.JobName).GetString())
                                    .ToUtf8();
  // The file dialog works with Windows paths and the rest of this method with UTF-8 host paths, so
  // the suggestion is converted on the way in and the chosen name on the way out.
  const CString name(platform::win32::ToWindowsPath(suggested));
  CFileDialog dialog(FALSE, L"*.eml", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOTESTFILECREATE,
                     L"Email Files (*.eml)|*.eml|All files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = platform::win32::ToHostPath(dialog.GetPathName());
  if (!m_pPreview->EncodeShownMessage(path)) ReportEncodeFailure(this, path);
}

void CDlgPreviewMail::ViewInMailProgram() {
  const std::string& path = m_pPreview->m_strMessageFile;
  // The message is encoded afresh on each call, so an earlier file is not simply reopened. When
  // encoding fails the user gets the message box and nothing is opened.
  if (!m_pPreview->EncodeShownMessage(path)) return ReportEncodeFailure(this, path);
  platform::ShellOpenUrl(path, 0);
}

// The test page.

BEGIN_MESSAGE_MAP(CDlgPreviewTest, CTabPageSSL)
  ON_BN_CLICKED(IDC_TEST_START, OnStart)
  ON_BN_CLICKED(IDC_TEST_CLEAR, ClearResult)
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPreviewTest::CDlgPreviewTest() : CTabPageSSL(IDD_PREVIEW_TEST) {}

void CDlgPreviewTest::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_TEST_CLEAR, m_buttonClear);
  DDX_Text(dx, IDC_TEST_TARGET, m_strTarget);
}

BOOL CDlgPreviewTest::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  m_buttonClear.SetBitmap(IDB_BUTTON_CLEAR, torvane::kButtonPictureMask);
  m_buttonClear.SetKind(0);
  m_buttonClear.SetTextLayout(FALSE, FALSE, FALSE);
  m_buttonClear.Invalidate();
  m_anchoring.Start(m_hWnd);
  // Only the log is anchored to all sides, so it takes up the space gained when the page grows.
  m_anchoring.AddControl(::GetDlgItem(m_hWnd, IDC_TEST_LOG), AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  // The preview's steps wait too: the message being sent is the shown recipient's.
  std::vector<HWND> held{::GetDlgItem(m_hWnd, IDC_TEST_CLEAR)};
  // The step buttons are children of the preview's window, not of this page, so they are looked up
  // through its handle. Without a preview only the Clear button is held.
  if (CWnd* preview = m_pPreview) {
    for (int id : {IDC_STEP_FIRST, IDC_STEP_PREVIOUS, IDC_STEP_NEXT, IDC_STEP_LAST})
      held.push_back(::GetDlgItem(preview->GetSafeHwnd(), id));
  }
  // Until this has run the panel has no page handle, so a send must not be started before the
  // dialog is initialised. The list is complete by now and is moved into the panel.
  m_send.Attach(m_hWnd, std::move(held));
  return TRUE;
}

void CDlgPreviewTest::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  m_anchoring.Reposition();
}

// The same button reads "Cancel" during a send, and this handler does not tell the two cases
// apart: both clicks go to SendPreviewTest.
void CDlgPreviewTest::OnStart() { m_pPreview->SendPreviewTest(); }

// The Clear button is among the controls held during a send, so a click cannot empty the log while
// the session is being shown in it.
void CDlgPreviewTest::ClearResult() {
  SetDlgItemText(IDC_TEST_RESULT, L"");
  SetDlgItemText(IDC_TEST_LOG, L"");
}

bool CDlgPreviewTest::StartSend(const TestSendRequest& request) { return m_send.Start(request); }

// With no send running the panel returns at once and leaves the shown result as it is.
void CDlgPreviewTest::CancelSend() { m_send.Cancel(); }

BOOL CDlgPreviewTest::OnSetCursor(CWnd* window, UINT, UINT) {
  // TRUE ends the handling of WM_SETCURSOR, which keeps the wait cursor in place. In the other
  // cases, with no send running or the pointer over the Start button, Default sets the usual
  // cursor.
  if (m_send.SetCursor(window ? window->GetSafeHwnd() : nullptr)) return TRUE;
  return static_cast<BOOL>(Default());
}
