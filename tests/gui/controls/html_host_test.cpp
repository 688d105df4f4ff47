// The HTML host without a display (the null graphics driver, as the windows' logic tests run): no engine, every
// operation takes its failure path. And the parts that need no engine: the clipboard's "HTML Format" description
// and the saved document's charset conversion.
#include "tests/gui/support/host_window.h"

#include "torvane/controls/web_host/html_clipboard.h"
#include "torvane/controls/web_host/html_document_text.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include <cstdlib>
#include <string>

namespace {

using HtmlHostWithoutDisplay = HostWindowTest;

TEST_F(HtmlHostWithoutDisplay, EveryOperationFailsWithoutAnEngine) {
  CHtmlEditCtrl2 editor;
  ASSERT_TRUE(editor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &host, 1087));
  // lstrcmpW, not EXPECT_STREQ: gtest's wide compare is the host's 32-bit wchar_t one, and WCHAR is 16 bits here.
  WCHAR class_name[64] = {};
  GetClassNameW(editor.m_hWnd, class_name, 64);
  EXPECT_EQ(0, lstrcmpW(L"{8856F961-340A-11D0-A96B-00C04FD705A2}", class_name));
  editor.Navigate(L"about:blank");
  editor.Refresh();
  EXPECT_FALSE(editor.HasEngine());
  EXPECT_FALSE(editor.GetBusy());
  EXPECT_FALSE(editor.AttachDocument());
  EXPECT_EQ(E_FAIL, editor.GetLastResult());
  EXPECT_FALSE(editor.SetDesignMode(TRUE));
  EXPECT_EQ(0, editor.QueryCommandStatus(IDM_BOLD));
  EXPECT_FALSE(editor.QueryCommandState(L"Bold"));
  EXPECT_EQ(E_FAIL, editor.ExecCommand(CHtmlEditCtrl2::kSupported, IDM_BOLD));
  EXPECT_EQ(E_FAIL, editor.ExecCommandInt(IDM_FORECOLOR, 0xFF));
  EXPECT_EQ(E_FAIL, editor.SetFontSize(3));
  long value = 7;
  EXPECT_EQ(E_FAIL, editor.QueryCommandValue(CHtmlEditCtrl2::kSupported, IDM_FONTSIZE, &value));
  EXPECT_EQ(0, value);
  CString text = L"kept";
  EXPECT_EQ(E_FAIL, editor.GetFontName(text));
  for (HRESULT result : {editor.Undo(), editor.Paste(), editor.Indent(), editor.Outdent(), editor.InsertHyperlink(),
                         editor.InsertImage(), editor.Copy(), editor.Cut(), editor.PasteHtml(L"<b>x</b>"),
                         editor.SetBodyBgColor(0xFF0000), editor.SetBodyBackground(L"a.png"),
                         editor.SetDocumentCharset(L"utf-8"), editor.CopySelectionToClipboard(FALSE)})
    EXPECT_EQ(E_FAIL, result);
  text = L"kept";
  EXPECT_EQ(E_FAIL, editor.GetBodyBgColor(text));
  EXPECT_EQ(E_FAIL, editor.GetBodyBackground(text));
  EXPECT_EQ(E_FAIL, editor.GetDocumentCharset(text));
  EXPECT_EQ(E_FAIL, editor.GetDocumentHtml(text, TRUE));
  EXPECT_EQ(CString(L"kept"), text);
  EXPECT_FALSE(editor.IsDirty());
}

TEST_F(HtmlHostWithoutDisplay, ADialogTemplateReservesThePlaceOfTheControl) {
  ASSERT_TRUE(CWebBrowser2::RegisterWindowClass());
  HWND reserved = CreateWindowExW(0, CWebBrowser2::kClassName, L"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 100, host,
                                  reinterpret_cast<HMENU>(1087), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, reserved);
  CHtmlEditCtrl2 editor;
  ASSERT_TRUE(editor.SubclassDlgItem(1087, &host));
  EXPECT_EQ(reserved, editor.m_hWnd);
  EXPECT_FALSE(editor.AttachDocument());
  editor.DestroyWindow();
}

// Positions of the description, read back from it as a program that pastes reads them.
struct Description {
  unsigned start_html, end_html, start_fragment, end_fragment;
};

Description ReadDescription(const std::string& text) {
  auto number = [&](const char* name) {
    size_t at = text.find(name);
    return at == std::string::npos ? 0u : static_cast<unsigned>(std::strtoul(text.c_str() + at + strlen(name), nullptr, 10));
  };
  return {number("StartHTML:"), number("EndHTML:"), number("StartFragment:"), number("EndFragment:")};
}

TEST(HtmlClipboardDescription, PositionsCountTheBytesOfNonAsciiFragments) {
  for (std::string fragment : {std::string("plain <b>text</b>"), std::string("Gr\xC3\xBC\xC3\x9F" "e <i>\xE4\xB8\xAD\xE6\x96\x87</i> \xF0\x9F\x98\x80"),
                               std::string(5000, '\xD0') /* not text, but bytes all the same */}) {
    std::string description = HtmlClipboardDescription(fragment);
    Description at = ReadDescription(description);
    ASSERT_EQ(description.size(), at.end_html) << fragment.substr(0, 40);
    EXPECT_EQ(0u, description.compare(at.start_html, 6, "<html>"));
    EXPECT_EQ(0u, description.compare(at.start_fragment, 13, "<!--StartFrag"));
    EXPECT_EQ(0u, description.compare(at.end_fragment, 11, "<!--EndFrag"));
    // Between the markers: the fragment exactly, after the marker's line and before its own line end.
    std::string marker = "<!--StartFragment -->\r\n";
    size_t first = at.start_fragment + marker.size();
    EXPECT_EQ(fragment + "\r\n", description.substr(first, at.end_fragment - first));
    EXPECT_EQ(0u, description.rfind("Version:0.9\r\nStartHTML:", 0));
    EXPECT_EQ("</html>", description.substr(description.size() - 7));
  }
}

TEST(HtmlClipboardDescription, PutOnTheClipboardAsHtmlFormatAndText) {
  CString fragment = CString::FromUtf8("<b>Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80</b>");
  CString text = CString::FromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  ASSERT_EQ(S_OK, PutHtmlOnClipboard(fragment, text));
  ASSERT_TRUE(OpenClipboard(nullptr));
  UINT html_format = RegisterClipboardFormatW(L"HTML Format");
  HANDLE html = GetClipboardData(html_format);
  HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
  std::string description = html ? static_cast<const char*>(GlobalLock(html)) : "";
  CString plain = unicode ? CString(static_cast<const WCHAR*>(GlobalLock(unicode))) : CString();
  if (html) GlobalUnlock(html);
  if (unicode) GlobalUnlock(unicode);
  CloseClipboard();
  EXPECT_EQ(HtmlClipboardDescription(fragment.ToUtf8()), description);
  EXPECT_EQ(text, plain);
}

TEST(SavedDocumentText, CharsetNamesFindTheirCodePages) {
  struct Case {
    const WCHAR* charset;
    unsigned code_page;
  } cases[] = {{L"utf-8", 65001},      {L"UTF-8", 65001},        {L"windows-1251", 1251}, {L"ISO-8859-1", 1252},
               {L"Shift_JIS", 932},    {L"shift-jis", 932},      {L"koi8-r", 20866},      {L"x-unknown", 0},
               {L"", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.code_page, CodePageOfCharset(c.charset)) << CString(c.charset).ToUtf8();
}

TEST(SavedDocumentText, TheWholeDocumentIsSavedInItsCharset) {
  // Characters the charset holds stay; the others become references, surrogate pairs as one character.
  CString mixed = CString::FromUtf8("<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD \xF0\x9F\x98\x80</p>");
  struct Case {
    const WCHAR* charset;
    const char* saved;
  } cases[] = {
      {L"utf-8", "<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD \xF0\x9F\x98\x80</p>"},
      {L"windows-1251", "<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr&#252;&#223;e &#20013; &#128512;</p>"},
      {L"iso-8859-1", "<p>&#1055;&#1088;&#1080; Gr\xC3\xBC\xC3\x9F" "e &#20013; &#128512;</p>"},
      {L"Shift_JIS", "<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr&#252;&#223;e \xE4\xB8\xAD &#128512;</p>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CString::FromUtf8(c.saved), SavedDocumentText(mixed, c.charset)) << CString(c.charset).ToUtf8();
}

TEST(SavedDocumentText, ALargeDocumentKeepsEveryMultiByteCharacter) {
  // Pieces of a stream would split these; the document is converted as one.
  std::string cyrillic;
  for (int i = 0; i < 200000; ++i) cyrillic += "\xD0\x96";
  CString html = CString::FromUtf8(cyrillic);
  EXPECT_EQ(html, SavedDocumentText(html, L"windows-1251"));
  EXPECT_EQ(html, SavedDocumentText(html, L"koi8-r"));
}

}  // namespace
