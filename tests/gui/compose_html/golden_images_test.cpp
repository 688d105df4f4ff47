// Golden images of the HTML page, its dialogs, the mailing test page and the preview, painted by the windows
// themselves under the null driver (no web engine: the editor's and viewer's places say what cannot be shown).
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/host_window.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/compose/html/html_editor_dialogs.h"
#include "torvane/compose/html/insert_scribe_dialog.h"
#include "torvane/compose/mailing_test_page.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/compose_html_ids.h"

namespace {

// Paints windows filled with fixed data and compares the result with stored images, looked up by
// name, within a shared tolerance. A test sets the window's members first, then creates and shows
// it, so the data is there when the window builds itself. Pages live in a host window, while the
// preview and the dialogs are created without a parent. A picture that differs is a non-fatal
// failure, so the steps after it still run and the window is still destroyed.
class GoldenImages : public compose_test::ComposeFixture {};

TEST_F(GoldenImages, HtmlPageWithItsToolbar) {
  HostWindow host{CRect(0, 0, 820, 420)};
  CDlgComposeHtml page;
  // The test writes nothing at this path, so no message body from disk gets into the picture.
  page.m_strHtmlPath = Path("missing.htm");
  ASSERT_TRUE(page.Create(IDD_COMPOSE_HTML, &host));
  // A fixed size inside the 820 by 420 host keeps the toolbar's layout the same from run to run.
  page.MoveWindow(0, 0, 800, 300);
  page.ShowWindow(SW_SHOW);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(page.m_hWnd), "compose_html_page",
                                           gui_test::kDialogTolerance));
  page.ShowSourceView();
  // The text is set by hand because there is no working copy for the source view to show.
  page.m_editSource.SetWindowText(L"<p>Dear (%Name%),</p>");
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(page.m_hWnd), "compose_html_source",
                                           gui_test::kDialogTolerance));
  page.DestroyWindow();
}

TEST_F(GoldenImages, MailingTestPageAfterAStep) {
  HostWindow host{CRect(0, 0, 820, 420)};
  CDlgComposeTest page;
  // Port 25 is just stored in the account: this test never presses Start, so nothing is sent.
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25));
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  torvane::LoadRecipientsList(job.RcptlistNo, &page.m_list);
  page.m_nJobNo = job_no;
  ASSERT_TRUE(page.Create(IDD_COMPOSE_TEST, &host));
  page.ShowWindow(SW_SHOW);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STEP_NEXT, BN_CLICKED), 0);
  // Result and log are filled in after the step, because a step empties the result text; the other
  // way round the picture would lack it.
  page.SetDlgItemText(IDC_TEST_RESULT, L"Sent Successfully");
  page.SetDlgItemText(IDC_TEST_LOG, L"220 peer.test Python SMTP\r\nEHLO sender.test\r\n250 OK");
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(page.m_hWnd), "mailing_test_page",
                                           gui_test::kDialogTolerance));
  page.DestroyWindow();
}

TEST_F(GoldenImages, PreviewOfATextMessage) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25), torvane::kMailText);
  CDlgPreview preview;
  preview.m_nJobNo = job_no;
  ASSERT_TRUE(preview.Create(IDD_PREVIEW, nullptr));
  preview.ShowWindow(SW_SHOW);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(preview.m_hWnd), "preview_window",
                                           gui_test::kDialogTolerance));
  preview.DestroyWindow();
}

TEST_F(GoldenImages, Dialogs) {
  torvane::Pop3MailboxRecord mailbox;
  mailbox.Pop3Mailbox = "lists@example.test";
  mailbox.Subscribe = "join";
  // The mailbox has to be stored before the link dialog is created, since that dialog is told to
  // open on this address.
  ASSERT_TRUE(torvane::SavePop3Mailbox(mailbox));

  CDlgHtmBackground background;
  background.m_crColour = RGB(255, 0, 0);
  background.m_strImage = L"paper.gif";
  CDlgHtmlPaste paste;
  CDlgImport import;
  CDlgInsertScribe scribe;
  scribe.m_strMailbox = L"lists@example.test";
  struct Shown {
    CDialog* dialog;
    UINT template_id;
    const char* name;
  };
  const Shown dialogs[] = {{&background, IDD_HTML_BACKGROUND, "html_background_dialog"},
                           {&paste, IDD_HTML_PASTE, "html_paste_dialog"},
                           {&import, IDD_HTML_IMPORT, "html_import_dialog"},
                           {&scribe, IDD_INSERT_SCRIBE, "insert_scribe_dialog"}};
  for (const auto& shown : dialogs) {
    // A dialog that cannot be created ends the whole test, so the ones after it in the table go
    // unpainted.
    ASSERT_TRUE(shown.dialog->Create(shown.template_id, nullptr)) << shown.name;
    shown.dialog->ShowWindow(SW_SHOW);
    EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(shown.dialog->m_hWnd), shown.name,
                                             gui_test::kDialogTolerance));
    shown.dialog->DestroyWindow();
  }
}

}  // namespace
