// The HTML host without a display (the null graphics driver, as the windows' logic tests run): no engine, every
// operation takes its failure path. And the parts that need no engine, the same for both engines: the clipboard's
// "HTML Format" description, the saved document's charset conversion and its bytes read back, the commands' values.
#include "tests/gui/support/host_window.h"

#include "torvane/controls/web_host/html_clipboard.h"
#include "torvane/controls/web_host/html_document_text.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"
#include "torvane/controls/web_host/html_edit_values.h"

#include <cstdlib>
#include <string>

namespace {

using HtmlHostWithoutDisplay = HostWindowTest;

// Drives the editor through its calls in one run. What counts is not just the failure codes but
// what happens to the caller's variables: a failed `QueryCommandValue` writes 0, while the failed
// string getters checked at the end leave the string as it was.
TEST_F(HtmlHostWithoutDisplay, EveryOperationFailsWithoutAnEngine) {
  CHtmlEditCtrl2 editor;
  // No class name is passed in, so the name read back below is the one the control chose for
  // itself.
  ASSERT_TRUE(editor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &host, 1087));
  // lstrcmpW, not EXPECT_STREQ: gtest's wide compare is the host's 32-bit wchar_t one, and WCHAR is 16 bits here.
  WCHAR class_name[64] = {};
  GetClassNameW(editor.m_hWnd, class_name, 64);
  EXPECT_EQ(0, lstrcmpW(L"{8856F961-340A-11D0-A96B-00C04FD705A2}", class_name));
  // These two return nothing to check; the test only needs them to come back without an engine.
  editor.Navigate(L"about:blank");
  editor.Refresh();
  EXPECT_FALSE(editor.HasEngine());
  EXPECT_FALSE(editor.GetBusy());
  EXPECT_FALSE(editor.AttachDocument());
  // Asked right after `AttachDocument`, whose FALSE gives no reason; the HRESULT has to be fetched
  // separately.
  EXPECT_EQ(E_FAIL, editor.GetLastResult());
  EXPECT_FALSE(editor.SetDesignMode(TRUE));
  EXPECT_EQ(0, editor.QueryCommandStatus(IDM_BOLD));
  EXPECT_FALSE(editor.QueryCommandState(L"Bold"));
  EXPECT_EQ(E_FAIL, editor.ExecCommand(CHtmlEditCtrl2::kSupported, IDM_BOLD));
  EXPECT_EQ(E_FAIL, editor.ExecCommandInt(IDM_FORECOLOR, 0xFF));
  EXPECT_EQ(E_FAIL, editor.SetFontSize(3));
  // Starts at 7 so that the 0 expected below proves the failing call wrote to it.
  long value = 7;
  EXPECT_EQ(E_FAIL, editor.QueryCommandValue(CHtmlEditCtrl2::kSupported, IDM_FONTSIZE, &value));
  EXPECT_EQ(0, value);
  CString text = L"kept";
  EXPECT_EQ(E_FAIL, editor.GetFontName(text));
  // The braced list is evaluated from left to right, and in full, before the first pass of the
  // loop. A mismatch therefore does not say which call gave it.
  for (HRESULT result : {editor.Undo(), editor.Paste(), editor.Indent(), editor.Outdent(), editor.InsertHyperlink(),
                         editor.InsertImage(), editor.Copy(), editor.Cut(), editor.PasteHtml(L"<b>x</b>"),
                         editor.SetBodyBgColor(0xFF0000), editor.SetBodyBackground(L"a.png"),
                         editor.SetDocumentCharset(L"utf-8"), editor.CopySelectionToClipboard(FALSE)})
    EXPECT_EQ(E_FAIL, result);
  // Set again because `GetFontName` had the string before and its effect on it is not checked. The
  // four getters below then share it, so the one comparison after them covers all four.
  text = L"kept";
  EXPECT_EQ(E_FAIL, editor.GetBodyBgColor(text));
  EXPECT_EQ(E_FAIL, editor.GetBodyBackground(text));
  EXPECT_EQ(E_FAIL, editor.GetDocumentCharset(text));
  EXPECT_EQ(E_FAIL, editor.GetDocumentHtml(text, TRUE));
  EXPECT_EQ(CString(L"kept"), text);
  EXPECT_FALSE(editor.IsDirty());
}

TEST_F(HtmlHostWithoutDisplay, ADialogTemplateReservesThePlaceOfTheControl) {
  // The class has to be registered before `CreateWindowExW` names it, or no window would be made.
  ASSERT_TRUE(CWebBrowser2::RegisterWindowClass());
  // Stands in for the dialog manager, which makes windows from a template's class name and id
  // before a C++ object is attached to them.
  HWND reserved = CreateWindowExW(0, CWebBrowser2::kClassName, L"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 100, host,
                                  reinterpret_cast<HMENU>(1087), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, reserved);
  CHtmlEditCtrl2 editor;
  // Finds the child by its id, 1087, and takes over that very window; the handle comparison below
  // would fail if a second one were made.
  ASSERT_TRUE(editor.SubclassDlgItem(1087, &host));
  EXPECT_EQ(reserved, editor.m_hWnd);
  EXPECT_FALSE(editor.AttachDocument());
  editor.DestroyWindow();
}

// Positions of the description, read back from it as a program that pastes reads them.
struct Description {
  // Offsets in bytes from the start of the description. 0 also stands for a label that was not
  // found.
  unsigned start_html, end_html, start_fragment, end_fragment;
};

// Takes the first match of each label, which is the header's own because the header stands before
// the fragment. `strtoul` stops at the line end, and the fixed base 10 keeps leading zeros from
// meaning octal: 00000105 reads as 105.
Description ReadDescription(const std::string& text) {
  auto number = [&](const char* name) {
    size_t at = text.find(name);
    return at == std::string::npos ? 0u : static_cast<unsigned>(std::strtoul(text.c_str() + at + strlen(name), nullptr, 10));
  };
  return {number("StartHTML:"), number("EndHTML:"), number("StartFragment:"), number("EndFragment:")};
}

TEST(HtmlClipboardDescription, PositionsCountTheBytesOfNonAsciiFragments) {
  // The second fragment mixes characters of one to four UTF-8 bytes: 26 bytes but 18 UTF-16 units,
  // so offsets counted in characters would fall short. Its literals are split before the "e"
  // because that letter is a hex digit and would be drawn into the escape `\x9F`.
  for (std::string fragment : {std::string("plain <b>text</b>"), std::string("Gr\xC3\xBC\xC3\x9F" "e <i>\xE4\xB8\xAD\xE6\x96\x87</i> \xF0\x9F\x98\x80"),
                               std::string(5000, '\xD0') /* not text, but bytes all the same */}) {
    std::string description = HtmlClipboardDescription(fragment);
    Description at = ReadDescription(description);
    // `EndHTML` is the full size, with no terminating zero counted. The message is cut to 40 bytes
    // because one fragment has 5000.
    ASSERT_EQ(description.size(), at.end_html) << fragment.substr(0, 40);
    EXPECT_EQ(0u, description.compare(at.start_html, 6, "<html>"));
    // Both fragment offsets point at the comment markers themselves, not at the text between them.
    EXPECT_EQ(0u, description.compare(at.start_fragment, 13, "<!--StartFrag"));
    EXPECT_EQ(0u, description.compare(at.end_fragment, 11, "<!--EndFrag"));
    // Between the markers: the fragment exactly, after the marker's line and before its own line end.
    std::string marker = "<!--StartFragment -->\r\n";
    // The marker with its line end is 23 bytes long, so the fragment starts 23 bytes after
    // `StartFragment`.
    size_t first = at.start_fragment + marker.size();
    EXPECT_EQ(fragment + "\r\n", description.substr(first, at.end_fragment - first));
    // `rfind` with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(0u, description.rfind("Version:0.9\r\nStartHTML:", 0));
    EXPECT_EQ("</html>", description.substr(description.size() - 7));
  }
}

TEST(HtmlClipboardDescription, PutOnTheClipboardAsHtmlFormatAndText) {
  CString fragment = CString::FromUtf8("<b>Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80</b>");
  CString text = CString::FromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  ASSERT_EQ(S_OK, PutHtmlOnClipboard(fragment, text));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Registering a name that is already registered gives back the same id, so this finds the data
  // by name without sharing a constant with the code under test.
  UINT html_format = RegisterClipboardFormatW(L"HTML Format");
  // The clipboard owns these handles: they are read and unlocked while it is open, and not freed
  // here.
  HANDLE html = GetClipboardData(html_format);
  HANDLE unicode = GetClipboardData(CF_UNICODETEXT);
  // Copied up to the first zero byte, so the data must be zero-terminated for the comparison below
  // to hold. A missing format gives an empty string and a failed comparison instead of a crash,
  // and the checks wait until the clipboard is closed again.
  std::string description = html ? static_cast<const char*>(GlobalLock(html)) : "";
  CString plain = unicode ? CString(static_cast<const WCHAR*>(GlobalLock(unicode))) : CString();
  if (html) GlobalUnlock(html);
  if (unicode) GlobalUnlock(unicode);
  CloseClipboard();
  EXPECT_EQ(HtmlClipboardDescription(fragment.ToUtf8()), description);
  EXPECT_EQ(text, plain);
}

TEST(SavedDocumentText, CharsetNamesFindTheirCodePages) {
  // Letter case does not matter, and `Shift_JIS` is found with an underscore or a hyphen.
  // ISO-8859-1 maps to 1252, which adds printable characters in 0x80 to 0x9F. Unknown and empty
  // names give 0.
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
  // The result is still text, not bytes, so the expected values are written in UTF-8 whatever the
  // charset. Shift_JIS holds the Cyrillic letters and the Chinese character but not the two German
  // ones, which become 252 and 223. The surrogate pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
  // 128512, one reference rather than two.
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
  // Two bytes a time, 400,000 in all. Both charsets below hold this letter, so the text must come
  // back without a single reference.
  for (int i = 0; i < 200000; ++i) cyrillic += "\xD0\x96";
  CString html = CString::FromUtf8(cyrillic);
  EXPECT_EQ(html, SavedDocumentText(html, L"windows-1251"));
  EXPECT_EQ(html, SavedDocumentText(html, L"koi8-r"));
}

TEST(SavedDocumentBytes, ReadBackByTheirMarkElseInTheCharset) {
  const CString text = CString::FromUtf8("<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80</p>");
  // The UTF-16 cases give their length because the zero bytes would end a plain literal: 2 bytes
  // of mark and 14 of text make 16. The mark itself is not part of the result, and it decides even
  // when the charset is empty. Numeric references pass through as they are.
  struct Case {
    std::string bytes;
    const WCHAR* charset;
    const char* text;
  } cases[] = {
      // A mark wins over the declared charset.
      {"\xEF\xBB\xBF<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80</p>", L"windows-1252",
       "<p>\xD0\x9F\xD1\x80\xD0\xB8 Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80</p>"},
      {std::string("\xFF\xFE<\0p\0>\0\x1F\x04 \0=\xD8\x00\xDE", 16), L"utf-8", "<p>\xD0\x9F \xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\0<\0p\0>\x04\x1F\0 \xD8=\xDE\x00", 16), L"", "<p>\xD0\x9F \xF0\x9F\x98\x80"},
      // MSHTML names UTF-16 "unicode".
      {std::string("<\0p\0>\0", 6), L"unicode", "<p>"},
      {"<p>\xCF\xF0\xE8 &#128512;</p>", L"windows-1251", "<p>\xD0\x9F\xD1\x80\xD0\xB8 &#128512;</p>"},
      {"<p>\xF0\xD2\xC9</p>", L"koi8-r", "<p>\xD0\x9F\xD1\x80\xD0\xB8</p>"},
      {"<p>Gr\xFC\xDF" "e</p>", L"iso-8859-1", "<p>Gr\xC3\xBC\xC3\x9F" "e</p>"},
      {"<p>\x93\xFA\x96\x7B</p>", L"Shift_JIS", "<p>\xE6\x97\xA5\xE6\x9C\xAC</p>"},
      {"", L"utf-8", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CString::FromUtf8(c.text), DocumentTextOfBytes(c.bytes, c.charset)) << CString(c.charset).ToUtf8();
  // What saving gives is what reading back takes.
  EXPECT_EQ(SavedDocumentText(text, L"windows-1251"),
            DocumentTextOfBytes("<p>\xCF\xF0\xE8 Gr&#252;&#223;e &#128512;</p>", L"windows-1251"));
}

TEST(HtmlEditValues, ColoursBetweenTheProgramAndTheDocument) {
  // A COLORREF has red in its lowest byte, so rgb(1,2,3) becomes 0x030201. An alpha of 0 reads as
  // white and an alpha of 0.5 is dropped. Colour names, the three-digit form and a trailing blank
  // give no value.
  struct Case {
    const char* css;
    std::optional<long> colorref;
  } cases[] = {
      {"rgb(255, 0, 0)", 0x0000FF},       {"rgb(1,2,3)", 0x030201},          {"rgba(0, 128, 255, 0.5)", 0xFF8000},
      {"rgba(0, 0, 0, 0)", 0xFFFFFF},     {"#00ff80", 0x80FF00},             {"#A0B0C0", 0xC0B0A0},
      {"", std::nullopt},                 {"red", std::nullopt},             {"#fff", std::nullopt},
      {"#00ff80 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.colorref, ColorrefOfCss(c.css)) << c.css;
  // The program's colours reach the document and come back unchanged.
  for (long colour : {0x000000L, 0x0000FFL, 0x123456L, 0xFFFFFFL}) {
    // 0x123456 has red 0x56, green 0x34 and blue 0x12, so it travels as #563412; a swap made in
    // one direction only would show here.
    const CString css = CssColourOfColorref(colour);
    EXPECT_EQ(colour, ColorrefOfCss(css.ToUtf8())) << css.ToUtf8();
  }
  // The same number in both byte orders: blue is the high byte of a COLORREF, red that of an RGB
  // value.
  EXPECT_EQ(CString(L"#0000ff"), CssColourOfColorref(0xFF0000));
  EXPECT_EQ(CString(L"#ff0000"), CssColourOfRgb(0xFF0000));
  // Bits above the low 24 are dropped.
  EXPECT_EQ(CString(L"#123456"), CssColourOfRgb(0x7F123456));
}

TEST(HtmlEditValues, CommandValuesAsTheProgramHoldsThem) {
  // WebKitGTK writes colours in CSS, the web browser control as numbers held as the program holds them.
  struct Case {
    // The text must be a number from end to end, so a unit, a fraction or a leading blank fails.
    // With `colour` set, a plain number is taken as a COLORREF already and CSS is converted. Empty
    // text succeeds with 0 here, although `ColorrefOfCss` gives no value for it.
    const char* text;
    bool colour;
    HRESULT result;
    long value;
  } cases[] = {
      {"", false, S_OK, 0},          {"3", false, S_OK, 3},          {"-2", false, S_OK, -2},
      {"12px", false, E_UNEXPECTED, 0}, {"3.5", false, E_UNEXPECTED, 0}, {" 3", false, E_UNEXPECTED, 0},
      {"255", true, S_OK, 255},      {"rgb(255, 0, 0)", true, S_OK, 0xFF}, {"#0000ff", true, S_OK, 0xFF0000},
      {"", true, S_OK, 0},           {"transparent", true, S_OK, 0},
  };
  for (const auto& c : cases) {
    // Starts at 7 to show that the failing cases write 0 too.
    long value = 7;
    EXPECT_EQ(c.result, CommandValueOfText(c.text, c.colour, &value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

TEST(HtmlEditValues, TheFirstFontFamilyIsTheShownName) {
  // Blanks and quotes around the name are removed. An empty first entry gives an empty name; the
  // search does not move on to the next family.
  struct Case {
    const char* families;
    const char* name;
  } cases[] = {
      {"Arial", "Arial"},
      {"  'Times New Roman' , serif", "Times New Roman"},
      {"\"Courier New\",monospace", "Courier New"},
      {"\xE5\xAE\x8B\xE4\xBD\x93, SimSun", "\xE5\xAE\x8B\xE4\xBD\x93"},
      {"", ""},
      {", Arial", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CString::FromUtf8(c.name), FirstFontFamily(CString::FromUtf8(c.families)))
                                  << c.families;
}

}  // namespace
