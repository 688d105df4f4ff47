// The HTML body page and the mailing test page the compose window is built with: the HTML editor library's pages,
// each behind the window's interface for it.
#include "torvane/compose/compose_context.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/compose/html/html_working_copy.h"
#include "torvane/compose/mailing_test_page.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {
namespace {

// Lets the compose window work through ComposeHtmlBody without knowing CDlgComposeHtml. The page
// is held by value and lives exactly as long as this object.
class HtmlBodyPage : public ComposeHtmlBody {
 public:
  BOOL CreatePage(CWnd* compose, const ComposeContext& context) override {
    // Set before Create, so the path and the read-only state are in place when the page
    // initialises.
    page_.m_strHtmlPath = context.files.working_html;
    page_.m_bReadOnly = context.read_only;
    return page_.Create(IDD_COMPOSE_HTML, compose);
  }
  CWnd& PageWindow() override { return page_; }
  // The page's own encoding of its working copy, so the job's body holds exactly what the page would write.
  std::string BodyBytes(bool clear_modified) override { return WorkingCopyBytes(page_.BodyHtml(clear_modified)); }
  bool IsModified() override { return page_.IsModified() != FALSE; }
  void ReloadWorkingCopy() override { page_.ReloadWorkingCopy(); }
  void ClearBody(const CString& charset) override { page_.ClearBody(charset); }
  void ChangeCharset(const CString& charset) override { page_.ChangeCharset(charset); }
  // Translates the window's command ids into the page's own constants; any other id does nothing.
  // SendEditCommand takes the same four ids for plain edits.
  void EditCommand(UINT command) override {
    switch (command) {
      case ID_COMPOSE_COPY: page_.EditCommand(CDlgComposeHtml::kEditCopy); break;
      case ID_COMPOSE_CUT: page_.EditCommand(CDlgComposeHtml::kEditCut); break;
      case ID_COMPOSE_PASTE: page_.EditCommand(CDlgComposeHtml::kEditPaste); break;
      case ID_COMPOSE_UNDO: page_.EditCommand(CDlgComposeHtml::kEditUndo); break;
      default: break;
    }
  }
  void InsertText(const CString& text) override { page_.InsertText(text); }
  void InsertHtml(const CString& html) override { page_.InsertHtml(html); }
  HWND FocusControl() override { return page_.FocusControl(); }

 private:
  CDlgComposeHtml page_;
};

// The same arrangement for the test page, with CDlgComposeTest behind ComposeTestPage.
class MailingTestPage : public ComposeTestPage {
 public:
  BOOL CreatePage(CWnd* compose, const ComposeContext& context) override {
    page_.m_nJobNo = context.job_no;
    page_.m_getJobMessage = context.window_message;
    return page_.Create(IDD_COMPOSE_TEST, compose);
  }
  CWnd& PageWindow() override { return page_; }
  void ReloadRecipients(int list_no) override { page_.ReloadRecipients(list_no); }
  // A reference to the page's own call, because CloseCompose cancels the pending read through it
  // before ending the dialog.
  BackgroundCall& RecipientRead() override { return page_.RecipientRead(); }
  // Looked up at each call, so the result is null until the page's window exists.
  HWND FocusControl() override { return ::GetDlgItem(page_.m_hWnd, IDC_TEST_TARGET); }

 private:
  CDlgComposeTest page_;
};

}  // namespace

// The caller owns the returned object, but its window exists only after CreatePage has succeeded.
std::unique_ptr<ComposeHtmlBody> MakeHtmlBodyPage() { return std::make_unique<HtmlBodyPage>(); }
std::unique_ptr<ComposeTestPage> MakeTestPage() { return std::make_unique<MailingTestPage>(); }

}  // namespace torvane::compose
