// Where the web browser control cannot be made (the Windows build's prefix turns mshtml off, and Wine has no Gecko
// package here; a Windows without the engine is the same): the control, the compose window's HTML page and the
// preview say so in plain words, and the message's HTML is still written in the text view without a character lost.
// The Windows build runs this; under winelib's null driver the control has no place at all and says nothing.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/host_window.h"

#include "tests/gui/support/test_files.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/compose/preview/preview_pages.h"
#include "torvane/resource/compose_html_ids.h"

#include <memory>
#include <string>

namespace {

constexpr char kBody[] = "<html><head><meta charset=\"utf-8\"></head><body><p>Grüße € 中文 😀</p></body></html>";

// Pixels of the window's empty page that are not white, as its background paints them.
int InkedPixels(CWnd& window) {
  CRect client;
  window.GetClientRect(&client);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  window.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  int inked = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) inked += (::GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return inked;
}

using HtmlHostUnavailable = HostWindowTest;

TEST_F(HtmlHostUnavailable, TheControlSaysWhyInItsPlace) {
  CHtmlEditCtrl2 editor;
  ASSERT_TRUE(editor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 400, 200), &host, 1087));
  editor.Navigate(L"about:blank");
  EXPECT_FALSE(editor.HasEngine());
  EXPECT_FALSE(editor.GetBusy());
  EXPECT_EQ(CString(L"This page cannot be shown: no web engine could be started on this system."),
            editor.UnavailableText());
  EXPECT_GT(InkedPixels(editor), 50);
  // The window's own words replace the general ones.
  editor.SetUnavailableText(L"The report cannot be shown here.");
  EXPECT_EQ(CString(L"The report cannot be shown here."), editor.UnavailableText());
  EXPECT_GT(InkedPixels(editor), 20);
}

class ComposePageUnavailable : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<gui_test::TempFolder>("torvane-html-unavailable");
    path = (*folder) / "0000000001.htm";
    ASSERT_TRUE(gui_test::WriteFile(path, kBody));
    page.m_strHtmlPath = path;
    ASSERT_TRUE(page.Create(IDD_COMPOSE_HTML, &host));
    page.ShowWindow(SW_SHOW);
  }
  std::string FileText() const {
    std::string bytes;
    gui_test::ReadFileBytes(path, &bytes);
    return bytes;
  }
  CString SourceText() {
    CString text;
    page.m_editSource.GetWindowText(text);
    return text;
  }

  std::unique_ptr<gui_test::TempFolder> folder;
  std::string path;
  HostWindow host{CRect(0, 0, 900, 500)};
  CDlgComposeHtml page;
};

TEST_F(ComposePageUnavailable, TheEditorPointsToTheTextViewWhichKeepsWhatWasTyped) {
  EXPECT_FALSE(page.m_editor.HasEngine());
  const CString said = page.m_editor.UnavailableText();
  EXPECT_EQ(0, said.Find(L"The HTML editor cannot be shown")) << said.ToUtf8();
  EXPECT_LT(0, said.Find(L"TextView")) << said.ToUtf8();

  page.ShowSourceView();
  EXPECT_EQ(std::string(kBody), SourceText().ToUtf8());
  page.m_editSource.SetFocus();
  for (const WCHAR* ch = L"<b>新 ✓</b>"; *ch; ++ch) page.m_editSource.SendMessage(WM_CHAR, *ch, 1);
  EXPECT_TRUE(page.IsModified());

  // Back to the editor that cannot be shown and again to the text: the typing is in the working copy and in the view.
  page.ShowHtmlView();
  const std::string typed = std::string("<b>新 ✓</b>") + kBody;
  EXPECT_EQ(typed, FileText());
  EXPECT_TRUE(page.IsModified());
  page.ShowSourceView();
  EXPECT_EQ(typed, SourceText().ToUtf8());
}

TEST_F(HtmlHostUnavailable, ThePreviewSaysTheHtmlPartCannotBeShown) {
  CDlgPreviewMail preview;
  ASSERT_TRUE(preview.Create(IDD_PREVIEW_MAIL, &host));
  preview.m_viewer.Navigate(L"about:blank");
  EXPECT_FALSE(preview.m_viewer.HasEngine());
  EXPECT_EQ(0, preview.m_viewer.UnavailableText().Find(L"The HTML part of the message cannot be shown"))
      << preview.m_viewer.UnavailableText().ToUtf8();
  preview.DestroyWindow();
}

}  // namespace
