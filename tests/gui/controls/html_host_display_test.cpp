// The HTML host on a display (run under Xvfb by html_host_display.sh): documents load, the editing commands change
// the markup as the windows expect, the HTML comes back in the document's charset, keys typed by the X server
// arrive, and the clipboard takes the editor's HTML.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"

#include "torvane/controls/web_host/html_edit_ctrl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using gui_test::PumpUntil;

// A shell command run beside the message loop (Wine must go on taking X events meanwhile); its output.
std::string RunShell(const std::string& command, DWORD timeout_ms = 20000) {
  static int counter = 0;
  std::string base = "/tmp/torvane-html-host-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::string line = "( " + command + " ) >" + base + ".out 2>&1; touch " + base + ".done &";
  if (std::system(line.c_str()) != 0) return "";
  PumpUntil([&] { return gui_test::Exists(base + ".done"); }, timeout_ms);
  std::string output;
  gui_test::ReadFileBytes(base + ".out", &output);
  unlink((base + ".out").c_str());
  unlink((base + ".done").c_str());
  return output;
}

void Screenshot(const char* name) {
  const char* folder = getenv("TORVANE_SCREENSHOTS");
  if (!folder) return;
  RunShell(std::string("mkdir -p ") + folder + " && import -window root " + folder + "/" + name + ".png");
}

// The editor's parent: counts the editor's notifications.
class Parent : public CWnd {
 public:
  int completed = 0, failed = 0, commands = 0;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (HIWORD(wparam) == CWebBrowser2::kDocumentComplete) ++completed;
    if (HIWORD(wparam) == CWebBrowser2::kNavigateError) ++failed;
    if (lparam == 0) ++commands;
    return CWnd::OnCommand(wparam, lparam);
  }
};

// An editor whose address dialog answers by itself.
class Editor : public CHtmlEditCtrl2 {
 public:
  int asked = 0;
  CString answer;
  bool AskForAddress(bool, CString& address) override {
    ++asked;
    address = answer;
    return !answer.IsEmpty();
  }
};

class HtmlHost : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"HTML host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 860, 600),
                                nullptr, 0));
    ASSERT_TRUE(editor.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, 10, 800, 500),
                              &parent, 1087));
    ASSERT_TRUE(editor.HasEngine());
    // The web engine's first process may take long to start on a busy machine.
    ASSERT_TRUE(PumpUntil([&] { return parent.completed > 0 && !editor.GetBusy(); }, 180000))
        << "about:blank never finished";
  }
  void TearDown() override {
    parent.DestroyWindow();
    DeleteTempObjects();
  }

  // Shows a file of these bytes and waits until it has loaded.
  bool Load(const std::string& bytes, const std::string& name = "page.htm") {
    std::string path = folder / name;
    if (!gui_test::WriteFile(path, bytes)) return false;
    return Navigate(CString::FromUtf8(path));
  }
  bool Navigate(const CString& url) {
    int before = parent.completed;
    editor.Navigate(url);
    // A 20 MB page takes the web process well over a minute on a loaded machine.
    return PumpUntil([&] { return parent.completed > before && !editor.GetBusy(); }, 180000);
  }

  bool Select(const char* id, const char* word) {
    const char* names[] = {"id", "word"};
    CString values[] = {CString::FromUtf8(id), CString::FromUtf8(word)};
    CString found;
    bool ran = editor.CallScript(
        "const e = document.getElementById(id); if (!e) return 0;"
        "const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT); let n;"
        "while ((n = walker.nextNode())) { const i = n.data.indexOf(word); if (i < 0) continue;"
        "  const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + word.length);"
        "  const s = getSelection(); s.removeAllRanges(); s.addRange(r); return 1; }"
        "return 0;",
        names, values, 2, &found);
    if (!ran) ADD_FAILURE() << "script: " << editor.LastScriptError().ToUtf8();
    return ran && found == L"1";
  }

  bool CaretAtEndOfT() {
    return editor.CallScript("const p = document.getElementById('t'); const r = document.createRange();"
                             "r.selectNodeContents(p); r.collapse(false); const s = getSelection();"
                             "s.removeAllRanges(); s.addRange(r); return 1;",
                             nullptr, nullptr, 0, nullptr);
  }

  // The body's content as the editor saves it.
  std::string Body() {
    CString html;
    if (editor.GetDocumentHtml(html, FALSE) != S_OK) return "<no document>";
    std::string text = html.ToUtf8();
    size_t open = text.find("<body");
    size_t close = text.rfind("</body>");
    if (open == std::string::npos || close == std::string::npos) return text;
    open = text.find('>', open) + 1;
    return text.substr(open, close - open);
  }

  gui_test::TempFolder folder{"torvane-html-host"};
  Parent parent;
  Editor editor;
};

const char kParagraph[] = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p id=\"t\">one two three</p></body></html>";

struct CommandCase {
  const char* label;
  long id;
  const WCHAR* text;  // argument of ExecCommand, or null
  const char* body;   // the body after the command ran on "two"
  long latched_after; // kLatched when the command's state shows it afterwards
  const char* page = kParagraph;
};

const char kCentred[] = "<html><head><meta charset=\"utf-8\"></head><body><p id=\"t\" align=\"center\">one two three</p></body></html>";

TEST_F(HtmlHost, EveryCommandOfTheTableChangesTheMarkup) {
  const CommandCase cases[] = {
      {"bold", IDM_BOLD, nullptr, "<p id=\"t\">one <b>two</b> three</p>", CHtmlEditCtrl2::kLatched},
      {"italic", IDM_ITALIC, nullptr, "<p id=\"t\">one <i>two</i> three</p>", CHtmlEditCtrl2::kLatched},
      {"underline", IDM_UNDERLINE, nullptr, "<p id=\"t\">one <u>two</u> three</p>", CHtmlEditCtrl2::kLatched},
      {"centre", IDM_JUSTIFYCENTER, nullptr, "<p id=\"t\" style=\"text-align: center;\">one two three</p>",
       CHtmlEditCtrl2::kLatched},
      {"right", IDM_JUSTIFYRIGHT, nullptr, "<p id=\"t\" style=\"text-align: right;\">one two three</p>",
       CHtmlEditCtrl2::kLatched},
      {"left", IDM_JUSTIFYLEFT, nullptr, "<p id=\"t\" align=\"center\" style=\"text-align: left;\">one two three</p>",
       CHtmlEditCtrl2::kLatched, kCentred},
      {"numbered list", IDM_ORDERLIST, nullptr, "<ol><li>one two three</li></ol>", CHtmlEditCtrl2::kLatched},
      {"bulleted list", IDM_UNORDERLIST, nullptr, "<ul><li>one two three</li></ul>", CHtmlEditCtrl2::kLatched},
      {"indent", IDM_INDENT, nullptr,
       "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\"><p id=\"t\">one two three</p></blockquote>", 0},
      {"font name", IDM_FONTNAME, L"Courier New", "<p id=\"t\">one <font face=\"Courier New\">two</font> three</p>", 0},
      {"horizontal line", IDM_HORIZONTALLINE, nullptr, "<p id=\"t\">one&nbsp;</p><hr><p>&nbsp;three</p>", 0},
      {"hyperlink", IDM_HYPERLINK, L"https://example.org/", "<p id=\"t\">one <a href=\"https://example.org/\">two</a> three</p>", 0},
      {"image", IDM_IMAGE, L"file:///none.png", "<p id=\"t\">one&nbsp;<img src=\"file:///none.png\">&nbsp;three</p>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(Load(c.page));
    ASSERT_TRUE(editor.SetDesignMode(TRUE));
    ASSERT_TRUE(Select("t", "two"));
    long before = editor.QueryCommandStatus(c.id);
    EXPECT_EQ(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, before & 3);
    EXPECT_FALSE(editor.IsDirty());
    EXPECT_EQ(S_OK, editor.ExecCommand(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, c.id, c.text));
    EXPECT_EQ(c.body, Body());
    EXPECT_EQ(c.latched_after, editor.QueryCommandStatus(c.id) & CHtmlEditCtrl2::kLatched);
    EXPECT_TRUE(editor.IsDirty());
  }
}

TEST_F(HtmlHost, ValuesComeBackAsTheWindowsHoldThem) {
  ASSERT_TRUE(Load(kParagraph));
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  ASSERT_TRUE(Select("t", "two"));
  // Colours go in and come back with red in the low byte.
  EXPECT_EQ(S_OK, editor.ExecCommandInt(IDM_FORECOLOR, 0x0000FF));
  EXPECT_EQ("<p id=\"t\">one <font color=\"#ff0000\">two</font> three</p>", Body());
  ASSERT_TRUE(Select("t", "two"));
  long value = -1;
  EXPECT_EQ(S_OK, editor.QueryCommandValue(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, IDM_FORECOLOR, &value));
  EXPECT_EQ(0x0000FF, value);
  EXPECT_EQ(S_OK, editor.ExecCommandInt(IDM_BACKCOLOR, 0x00FF00));
  EXPECT_EQ(S_OK, editor.QueryCommandValue(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, IDM_BACKCOLOR, &value));
  EXPECT_EQ(0x00FF00, value);
  EXPECT_EQ(S_OK, editor.SetFontSize(5));
  EXPECT_EQ(S_OK, editor.QueryCommandValue(CHtmlEditCtrl2::kSupported, IDM_FONTSIZE, &value));
  EXPECT_EQ(5, value);
  EXPECT_EQ(S_OK, editor.ExecCommand(3, IDM_FONTNAME, L"Courier New"));
  CString name;
  EXPECT_EQ(S_OK, editor.GetFontName(name));
  EXPECT_EQ(CString(L"Courier New"), name);
  EXPECT_TRUE(editor.QueryCommandState(L"Bold") == FALSE);
  // Body colour: a number in, "#rrggbb" text out, as the background dialog reads it.
  EXPECT_EQ(S_OK, editor.SetBodyBgColor(0xFF0000));
  CString colour;
  EXPECT_EQ(S_OK, editor.GetBodyBgColor(colour));
  EXPECT_EQ(CString(L"#ff0000"), colour);
  EXPECT_EQ(S_OK, editor.SetBodyBackground(L"back.png"));
  CString image;
  EXPECT_EQ(S_OK, editor.GetBodyBackground(image));
  EXPECT_EQ(CString(L"back.png"), image);
  EXPECT_EQ(S_OK, editor.SetBodyBackground(L""));
  EXPECT_EQ(S_OK, editor.GetBodyBackground(image));
  EXPECT_TRUE(image.IsEmpty());
  // An unknown command is refused as unsupported.
  EXPECT_EQ(0, editor.QueryCommandStatus(9999));
  EXPECT_EQ(CHtmlEditCtrl2::kNotSupported, editor.ExecCommand(0, 9999));
}

TEST_F(HtmlHost, OutsideDesignModeCommandsAreNotEnabledButLinkAndImageStillAsk) {
  ASSERT_TRUE(Load(kParagraph));
  ASSERT_TRUE(Select("t", "two"));
  EXPECT_EQ(0, editor.QueryCommandStatus(IDM_BOLD) & CHtmlEditCtrl2::kEnabled);
  EXPECT_EQ(E_FAIL, editor.ExecCommand(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, IDM_BOLD));
  editor.answer.Empty();
  EXPECT_EQ(CHtmlEditCtrl2::kCanceled, editor.InsertHyperlink());
  EXPECT_EQ(1, editor.asked);
  EXPECT_EQ(CHtmlEditCtrl2::kCanceled, editor.InsertImage());
  EXPECT_EQ(2, editor.asked);
  EXPECT_EQ("<p id=\"t\">one two three</p>", Body());
  // In design mode the address the user gives becomes the link.
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  ASSERT_TRUE(Select("t", "two"));
  editor.answer = L"mailto:a@example.org";
  EXPECT_EQ(S_OK, editor.InsertHyperlink());
  EXPECT_EQ("<p id=\"t\">one <a href=\"mailto:a@example.org\">two</a> three</p>", Body());
}

TEST_F(HtmlHost, UndoCutPasteAndPasteHtml) {
  ASSERT_TRUE(Load(kParagraph));
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  ASSERT_TRUE(Select("t", "two"));
  EXPECT_EQ(S_OK, editor.ExecCommand(3, IDM_BOLD));
  EXPECT_EQ(S_OK, editor.Undo());
  EXPECT_EQ("<p id=\"t\">one two three</p>", Body());
  ASSERT_TRUE(Select("t", "two"));
  EXPECT_EQ(S_OK, editor.Cut());
  EXPECT_EQ("<p id=\"t\">one &nbsp;three</p>", Body());
  EXPECT_EQ("two", RunShell("xclip -o -selection clipboard"));
  ASSERT_TRUE(Select("t", "three"));
  EXPECT_EQ(S_OK, editor.Paste());
  EXPECT_EQ("<p id=\"t\">one &nbsp;two</p>", Body());
  ASSERT_TRUE(Select("t", "two"));
  EXPECT_EQ(S_OK, editor.PasteHtml(L"<i>2</i>"));
  EXPECT_EQ("<p id=\"t\">one &nbsp;<i>2</i></p>", Body());
}

TEST_F(HtmlHost, CopyPutsHtmlOnTheClipboardForOtherPrograms) {
  ASSERT_TRUE(Load("<html><head><meta charset=\"utf-8\"></head><body><p id=\"t\">a <b>Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87</b> z</p></body></html>"));
  ASSERT_TRUE(Select("t", "Gr"));
  // The engine's copy of a selection, read by a GTK program as HTML.
  ASSERT_TRUE(editor.CallScript("const e = document.querySelector('b'); const r = document.createRange();"
                                "r.selectNodeContents(e); const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                                "return 1;", nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(S_OK, editor.Copy());
  std::string html = RunShell("/usr/bin/python3 " + std::string(getenv("TORVANE_SOURCE_DIR")) +
                              "/tests/gui/controls/clipboard_html.py");
  EXPECT_NE(std::string::npos, html.find("Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87")) << html;
  // The program's own copy: the description's positions must hold for a reader on the other side.
  ASSERT_EQ(S_OK, editor.CopySelectionToClipboard(FALSE));
  html = RunShell("/usr/bin/python3 " + std::string(getenv("TORVANE_SOURCE_DIR")) +
                  "/tests/gui/controls/clipboard_html.py");
  EXPECT_NE(std::string::npos, html.find("Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87")) << html;
  EXPECT_EQ(std::string::npos, html.find("StartFragment:")) << html;
  // Nothing selected: nothing to copy, and the clipboard keeps what it had.
  ASSERT_TRUE(editor.CallScript("getSelection().removeAllRanges(); return 1;", nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(E_FAIL, editor.CopySelectionToClipboard(FALSE));
  EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87", RunShell("xclip -o -selection clipboard"));
}

struct CharsetCase {
  const char* charset;
  std::string bytes;     // the body text in the charset
  const char* text;      // the same text in UTF-8
  const char* foreign;   // a character the charset lacks, as it is saved
};

TEST_F(HtmlHost, DocumentsComeBackInTheCharsetTheyDeclare) {
  const CharsetCase cases[] = {
      {"utf-8", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80"},
      {"ISO-8859-1", "Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e", "&#128512;"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "&#128512;"},
      {"Shift_JIS", "\x93\xFA\x96\x7B\x8C\xEA", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "&#128512;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    ASSERT_TRUE(Load(std::string("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                     c.charset + "\"></head><body><p id=\"t\">" + c.bytes + "</p></body></html>"));
    CString charset;
    EXPECT_EQ(S_OK, editor.GetDocumentCharset(charset));
    EXPECT_EQ(CString::FromUtf8(c.charset), charset);
    ASSERT_TRUE(editor.SetDesignMode(TRUE));
    ASSERT_TRUE(CaretAtEndOfT());
    EXPECT_EQ(S_OK, editor.PasteHtml(CString::FromUtf8("\xF0\x9F\x98\x80")));
    EXPECT_EQ(std::string("<p id=\"t\">") + c.text + c.foreign + "</p>", Body());
  }
  // A new charset is declared in the document and used by the next save.
  EXPECT_EQ(S_OK, editor.SetDocumentCharset(L"utf-8"));
  CString charset;
  EXPECT_EQ(S_OK, editor.GetDocumentCharset(charset));
  EXPECT_EQ(CString(L"utf-8"), charset);
  EXPECT_EQ("<p id=\"t\">\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x98\x80</p>", Body());
}

TEST_F(HtmlHost, TypedKeysReachTheEditorAndSaveExactly) {
  ASSERT_TRUE(Load(kParagraph));
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  ASSERT_TRUE(CaretAtEndOfT());
  SetForegroundWindow(parent);
  editor.SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == editor.m_hWnd; }, 5000));
  RunShell("xdotool type --delay 30 ' Typed'");
  EXPECT_TRUE(PumpUntil([&] { return Body().find("Typed") != std::string::npos; }, 10000)) << Body();
  // Characters beyond the X server's key map arrive as characters (a keyboard layout or an input method sends
  // them so); the emoji as two halves.
  const CString characters = CString::FromUtf8(" Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87");
  for (char16_t ch : characters.str()) editor.SendMessage(WM_CHAR, ch, 1);
  EXPECT_TRUE(PumpUntil([&] { return Body().find("\xE6\x96\x87") != std::string::npos; }, 10000)) << Body();
  // Shift+Home selects back to the line's start, Ctrl+B bolds it.
  RunShell("xdotool key --delay 50 shift+Home ctrl+b");
  EXPECT_TRUE(PumpUntil([&] { return Body().find("<b>") != std::string::npos; }, 10000)) << Body();
  Screenshot("html-editor-typed-bold");
  CString html;
  ASSERT_EQ(S_OK, editor.GetDocumentHtml(html, TRUE));
  EXPECT_NE(std::string::npos,
            html.ToUtf8().find("<b>one two three Typed Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 \xE4\xB8\xAD\xE6\x96\x87</b>"))
      << html.ToUtf8();
  EXPECT_FALSE(editor.IsDirty());
  // Ctrl+Z takes the bold back; the document is modified again.
  RunShell("xdotool key ctrl+z");

  EXPECT_TRUE(PumpUntil([&] { return Body().find("<b>") == std::string::npos; }, 10000)) << Body();
  EXPECT_TRUE(editor.IsDirty());
}

TEST_F(HtmlHost, AViewerShowsAPageAndRunsNoScriptOfIt) {
  ASSERT_TRUE(Load("<html><head><title>t</title><script>document.title = 'ran';</script></head>"
                   "<body onload=\"document.body.setAttribute('data-ran', '1')\"><h1 id=\"h\">Report</h1>"
                   "<p>Sent: <b>42</b></p><img src=\"file:///nowhere/missing.png\" "
                   "onerror=\"document.body.setAttribute('data-error', '1')\"><p>unclosed <i>markup"
                   "</body></html>"));
  Screenshot("html-viewer-page");
  CString title;
  ASSERT_TRUE(editor.CallScript("return document.title;", nullptr, nullptr, 0, &title));
  EXPECT_EQ(CString(L"t"), title);
  std::string body = Body();
  EXPECT_EQ(std::string::npos, body.find("data-ran=")) << body;
  EXPECT_EQ(std::string::npos, body.find("data-error=")) << body;
  // Malformed markup is shown as the engine repairs it; the scripts stay in the message as they were.
  EXPECT_NE(std::string::npos, body.find("<p>unclosed <i>markup</i></p>")) << body;
  CString html;
  ASSERT_EQ(S_OK, editor.GetDocumentHtml(html, FALSE));
  EXPECT_NE(std::string::npos, html.ToUtf8().find("<script>document.title = 'ran';</script>"));
}

TEST_F(HtmlHost, AFileThatDoesNotExistIsReportedAndLeavesAWorkingView) {
  int failed = parent.failed, completed = parent.completed;
  editor.Navigate(L"/nowhere/at/all.htm");
  ASSERT_TRUE(PumpUntil([&] { return parent.failed > failed && !editor.GetBusy(); }, 30000));
  // One end for the one navigation: no error page of the engine's own loads after it.
  PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(completed + 1, parent.completed);
  EXPECT_FALSE(editor.GetBusy());
  ASSERT_TRUE(Load(kParagraph));
  EXPECT_EQ("<p id=\"t\">one two three</p>", Body());
}

// Each navigation replaces the one before: only the last reports its end or its failure, and the view shows it,
// also when the window's thread is slow between two navigations and the engine has ended the older ones meanwhile.
TEST_F(HtmlHost, OnlyTheLastOfQuickNavigationsCountsAsDone) {
  std::string first = folder / "first.htm", last = folder / "last.htm";
  ASSERT_TRUE(gui_test::WriteFile(first, "<p id=\"t\">first</p>"));
  ASSERT_TRUE(gui_test::WriteFile(last, "<p id=\"t\">last</p>"));
  for (int round = 0; round < 4; ++round) {
    DWORD pause_ms = round == 3 ? 1500 : 0;
    int completed = parent.completed, failed = parent.failed;
    editor.Navigate(L"/nowhere/at/all.htm");
    Sleep(pause_ms);
    editor.Navigate(CString::FromUtf8(first));
    Sleep(pause_ms);
    editor.Navigate(CString::FromUtf8(last));
    ASSERT_TRUE(PumpUntil([&] { return parent.completed > completed && !editor.GetBusy(); }, 60000));
    EXPECT_EQ("<p id=\"t\">last</p>", Body()) << "round " << round;
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(completed + 1, parent.completed) << "round " << round;
    EXPECT_EQ(failed, parent.failed) << "round " << round;
  }
}

TEST_F(HtmlHost, LargeBodiesLoadEditAndSave) {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>";
  while (page.size() < 2 * 1024 * 1024)
    page += "<p>Line with text \xE2\x80\x94 and <b>bold</b> and <a href=\"http://example.org/\">a link</a>.</p>\n";
  page += "<p id=\"t\">the end</p></body></html>";
  ASSERT_TRUE(Load(page));
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  ASSERT_TRUE(Select("t", "end"));
  EXPECT_EQ(S_OK, editor.ExecCommand(3, IDM_BOLD));
  CString html;
  ASSERT_EQ(S_OK, editor.GetDocumentHtml(html, TRUE));
  EXPECT_GT(html.ToUtf8().size(), 2u * 1024 * 1024);
  EXPECT_NE(std::string::npos, html.ToUtf8().find("<p id=\"t\">the <b>end</b></p>"));
  EXPECT_FALSE(editor.IsDirty());
  // 20 MB: shown or refused, the window answering all the while.
  std::string huge = "<html><body>";
  std::string line = "<p>twenty megabytes of paragraphs, one after another, to see the host stay in charge.</p>\n";
  while (huge.size() < 20 * 1024 * 1024) huge += line;
  huge += "</body></html>";
  ASSERT_TRUE(Load(huge, "huge.htm"));
  EXPECT_EQ(S_OK, editor.GetDocumentHtml(html, FALSE));
}

TEST_F(HtmlHost, TheViewFollowsItsWindowAndGoesAtAnyMoment) {
  ASSERT_TRUE(Load(kParagraph));
  ASSERT_TRUE(editor.SetDesignMode(TRUE));
  parent.MoveWindow(80, 60, 600, 400);
  editor.MoveWindow(20, 20, 400, 200);
  parent.ShowWindow(SW_HIDE);
  PumpUntil([] { return false; }, 300);
  parent.ShowWindow(SW_SHOW);
  editor.ShowWindow(SW_HIDE);
  PumpUntil([] { return false; }, 300);
  editor.ShowWindow(SW_SHOW);
  PumpUntil([] { return false; }, 300);
  Screenshot("html-editor-moved");
  EXPECT_EQ("<p id=\"t\">one two three</p>", Body());
  // Destroyed while a page loads.
  std::string page = "<html><body>";
  while (page.size() < 4 * 1024 * 1024) page += "<p>loading and loading and loading</p>";
  gui_test::WriteFile(folder / "slow.htm", page + "</body></html>");
  editor.Navigate(CString::FromUtf8(folder / "slow.htm"));
  editor.DestroyWindow();
  EXPECT_FALSE(editor.AttachDocument());
  // A new editor in the same window works on.
  Editor second;
  ASSERT_TRUE(second.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 1088));
  ASSERT_TRUE(PumpUntil([&] { return !second.GetBusy(); }, 30000));
  EXPECT_TRUE(second.SetDesignMode(TRUE));
}

}  // namespace
