// The HTML page, the job preview and the mailing test on a display (run under Xvfb by html_host_display.sh): a
// word made bold from the toolbar by a mouse click, a merge field inserted at the caret, the body saved with its
// non-ASCII text; the preview showing three recipients' bodies in turn; test sends to a local SMTP peer and to a
// server that never answers, during which the window keeps answering. Screenshots go to $TORVANE_SCREENSHOTS.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/compose/mailing_test_page.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/compose_html_ids.h"

#include <cstdlib>
#include <string>

namespace {

using compose_test::PumpUntil;
using compose_test::RunCommand;

void Screenshot(const char* name) {
  const char* folder = std::getenv("TORVANE_SCREENSHOTS");
  if (!folder) return;
  RunCommand(std::string("mkdir -p ") + folder + " && import -window root " + folder + "/" + name + ".png");
}

// A mouse click where a real user would click, at a point of the window's client area.
void ClickAt(HWND window, POINT point) {
  ::ClientToScreen(window, &point);
  RunCommand("xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1");
}

class Frame : public CWnd {
 public:
  BOOL Make(const WCHAR* title, int width, int height) {
    return CreateEx(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                    CRect(30, 30, 30 + width, 30 + height), nullptr, 0);
  }
};

std::string Html(CHtmlEditCtrl2& editor) {
  CString html;
  if (editor.GetDocumentHtml(html, FALSE) != S_OK) return "<no document>";
  return html.ToUtf8();
}

class ComposeOnDisplay : public compose_test::ComposeFixture {
 protected:
  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    ComposeFixture::TearDown();
  }
  Frame frame;
};

TEST_F(ComposeOnDisplay, HtmlPageBoldsAWordInsertsAFieldAndSavesTheText) {
  const std::string world = compose_test::kWorldText;
  const std::string path = Path("0000000001.htm");
  ASSERT_TRUE(gui_test::WriteFile(path, "<html><head><meta charset=\"utf-8\"></head><body><p id=\"t\">Hello world " +
                                            world + "</p></body></html>"));
  ASSERT_TRUE(frame.Make(L"HTML Message", 900, 520));
  CDlgComposeHtml page;
  page.m_strHtmlPath = path;
  ASSERT_TRUE(page.Create(IDD_COMPOSE_HTML, &frame));
  CRect client;
  frame.GetClientRect(&client);
  page.MoveWindow(client);
  page.ShowWindow(SW_SHOW);
  ::SetForegroundWindow(frame.m_hWnd);
  ASSERT_TRUE(page.m_editor.HasEngine());
  // Saved before the editor shows the body (its document is still a blank page): the body stays as it was.
  ASSERT_TRUE(page.IsBodyLoading());
  std::string before;
  ASSERT_TRUE(gui_test::ReadFileBytes(path, &before));
  EXPECT_TRUE(page.SaveWorkingCopy());
  EXPECT_FALSE(page.IsModified());
  std::string kept;
  ASSERT_TRUE(gui_test::ReadFileBytes(path, &kept));
  EXPECT_EQ(before, kept);

  // The web engine's first process may take long to start on a busy machine.
  ASSERT_TRUE(PumpUntil([&] { return !page.IsBodyLoading(); }, 180000));
  ASSERT_NE(Html(page.m_editor).find("Hello world"), std::string::npos) << Html(page.m_editor);

  // Select "world" and click Bold on the toolbar.
  const char* names[] = {"word"};
  const CString values[] = {L"world"};
  CString found;
  ASSERT_TRUE(page.m_editor.CallScript(
      "const n = document.getElementById('t').firstChild; const i = n.data.indexOf(word);"
      "const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + word.length);"
      "const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1;",
      names, values, 1, &found));
  CRect bold;
  ASSERT_TRUE(page.Toolbar().GetRect(ID_HTML_BOLD, &bold));
  ::MapWindowPoints(page.Toolbar().m_hWnd, page.m_hWnd, reinterpret_cast<POINT*>(&bold), 2);
  ClickAt(page.m_hWnd, bold.CenterPoint());
  EXPECT_TRUE(PumpUntil([&] { return Html(page.m_editor).find("<b>world</b>") != std::string::npos; }, 10000))
      << Html(page.m_editor);
  // The toolbar follows the selection's state.
  EXPECT_TRUE(PumpUntil([&] { return page.Toolbar().IsButtonChecked(ID_HTML_BOLD); }, 5000));

  // A merge field at the caret (after "Hello "), as the merge-field menu inserts it.
  ASSERT_TRUE(page.m_editor.CallScript(
      "const n = document.getElementById('t').firstChild; const r = document.createRange();"
      "r.setStart(n, 6); r.collapse(true); const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1;",
      nullptr, nullptr, 0, nullptr));
  page.InsertText(L"(%Name%)");
  EXPECT_TRUE(PumpUntil([&] { return Html(page.m_editor).find("Hello (%Name%)") != std::string::npos; }, 10000))
      << Html(page.m_editor);
  EXPECT_TRUE(page.IsModified());
  Screenshot("compose-html-page");

  ASSERT_TRUE(page.SaveWorkingCopy());
  std::string saved;
  ASSERT_TRUE(gui_test::ReadFileBytes(path, &saved));
  EXPECT_NE(saved.find("<b>world</b>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("(%Name%)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(world), std::string::npos) << saved;
  EXPECT_FALSE(page.IsModified());

  // The source view by its toolbar button: typed text there is a change and reaches the editor.
  CRect source;
  ASSERT_TRUE(page.Toolbar().GetRect(ID_HTML_SOURCE, &source));
  ::MapWindowPoints(page.Toolbar().m_hWnd, page.m_hWnd, reinterpret_cast<POINT*>(&source), 2);
  ClickAt(page.m_hWnd, source.CenterPoint());
  ASSERT_TRUE(PumpUntil([&] { return page.m_bSourceView == 1; }, 5000));
  ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == page.m_editSource.m_hWnd; }, 5000));
  RunCommand("xdotool type --delay 20 '<i>typed</i>'");
  EXPECT_TRUE(PumpUntil([&] { return page.IsModified(); }, 5000));
  Screenshot("compose-html-source");
  page.ShowHtmlView();
  EXPECT_TRUE(PumpUntil([&] { return Html(page.m_editor).find("<i>typed</i>") != std::string::npos; }, 20000))
      << Html(page.m_editor);
  page.DestroyWindow();
}

TEST_F(ComposeOnDisplay, PreviewShowsEachOfThreeRecipientsBodies) {
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(25));
  CDlgPreview preview;
  preview.m_nJobNo = job_no;
  ASSERT_TRUE(preview.Create(IDD_PREVIEW, nullptr));
  preview.ShowWindow(SW_SHOW);
  ::SetForegroundWindow(preview.m_hWnd);
  CHtmlEditCtrl2& viewer = preview.MailPage().m_viewer;
  const char* names[] = {"Ann Archer", "Bob Baker", "Cid Carter"};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) preview.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STEP_NEXT, BN_CLICKED), 0);
    const std::string dear = std::string("Dear ") + names[i] + ",";
    // Asked only between loads; the first waits for the web engine's process, slow to start on a busy machine.
    EXPECT_TRUE(PumpUntil([&] { return !viewer.GetBusy() && Html(viewer).find(dear) != std::string::npos; }, 180000))
        << Html(viewer);
    EXPECT_NE(Html(viewer).find(compose_test::kWorldText), std::string::npos);
    CString counter;
    preview.GetDlgItemText(IDC_STEP_COUNTER, counter);
    EXPECT_EQ(counter, CString::Formatted(L"(%d/3)", i + 1));
    Screenshot((std::string("preview-recipient-") + std::to_string(i + 1)).c_str());
  }
  preview.DestroyWindow();
}

TEST_F(ComposeOnDisplay, MailingTestArrivesAndASilentServerLeavesTheWindowAnswering) {
  compose_test::LocalServer peer(Path("peer"), false);
  compose_test::LocalServer silent(Path("silent"), true);
  ASSERT_GT(peer.port(), 0);
  ASSERT_GT(silent.port(), 0);
  const int job_no = MakeJob(MakeList(compose_test::kThreeRecipients), MakeAccount(peer.port()));
  ASSERT_TRUE(frame.Make(L"Mailing Test", 900, 420));
  CDlgComposeTest page;
  page.m_nJobNo = job_no;
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  torvane::LoadRecipientsList(job.RcptlistNo, &page.m_list);
  page.m_getJobMessage = [job_no](torvane::JobRecord& record, torvane::JobMessageRecord& message) {
    return torvane::LoadJob(job_no, &record) && torvane::LoadJobMessage(job_no, &message);
  };
  ASSERT_TRUE(page.Create(IDD_COMPOSE_TEST, &frame));
  CRect client;
  frame.GetClientRect(&client);
  page.MoveWindow(client);
  page.ShowWindow(SW_SHOW);
  auto click = [&](int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, id), &rect);
    page.ScreenToClient(&rect);
    ClickAt(page.m_hWnd, rect.CenterPoint());
  };
  auto result = [&] {
    CString text;
    page.GetDlgItemText(IDC_TEST_RESULT, text);
    return text;
  };

  click(IDC_STEP_LAST);
  ASSERT_TRUE(PumpUntil([&] {
    CString target;
    page.GetDlgItemText(IDC_TEST_TARGET, target);
    return target.Find(L"cid@example.test") >= 0;
  }, 5000));
  click(IDC_TEST_START);
  ASSERT_TRUE(PumpUntil([&] { return result() == L"Sent Successfully"; }, 30000)) << result().ToUtf8();
  ASSERT_TRUE(peer.WaitForMessage(1, 5000));
  EXPECT_NE(peer.Received(1, ".json").find("cid@example.test"), std::string::npos);
  Screenshot("mailing-test-sent");

  // The same job through the server that never answers.
  torvane::AccountRecord account;
  torvane::LoadAccount(job.AccountNo, &account);
  account.SmtpPort = silent.port();
  torvane::SaveAccount(account);
  click(IDC_TEST_START);
  ASSERT_TRUE(PumpUntil([&] { return page.IsSending(); }, 5000));
  int answered = 0, late = 0;
  const bool ended = PumpUntil(
      [&] {
        DWORD_PTR ignored = 0;
        const DWORD before = ::GetTickCount();
        if (::SendMessageTimeoutW(page.m_hWnd, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored)) ++answered;
        if (::GetTickCount() - before > 500) ++late;
        if (answered == 20) Screenshot("mailing-test-waiting");
        return !page.IsSending();
      },
      150000);
  ASSERT_TRUE(ended) << "the send never ended";
  EXPECT_GT(answered, 100);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(result().Left(13), CString(L"Sent FAILED: "));
  EXPECT_GT(result().GetLength(), 13) << result().ToUtf8();
  Screenshot("mailing-test-failed");
  page.DestroyWindow();
}

}  // namespace
