// The HTML page under Wine with the null driver (no web engine: the editor has no document): the two views, what
// leaving the source view writes, that typing in the source counts as a change, that inserting never touches the
// clipboard, and that a read-only job's body is never rewritten.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/host_window.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/controls/small/enum_fonts_runner.h"
#include "torvane/resource/compose_html_ids.h"

#include <string>
#include <vector>

namespace {

// A top-level window the page lives in, as in the compose window; it counts the commands that reach it.
class CommandCountingHost : public HostWindow {
 public:
  CommandCountingHost() : HostWindow(CRect(0, 0, 900, 500)) {}
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    commands.push_back(LOWORD(wparam));
    return CWnd::OnCommand(wparam, lparam);
  }
  std::vector<UINT> commands;
};

std::string Clipboard() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (auto* wide = static_cast<const WCHAR*>(::GlobalLock(data))) {
      text = CString(wide).ToUtf8();
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

void SetClipboard(const WCHAR* text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  const size_t bytes = (lstrlenW(text) + 1) * sizeof(WCHAR);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(::GlobalLock(memory), text, bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

class HtmlPage : public testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<gui_test::TempFolder>("torvane-html-page");
    path = (*folder) / "0000000001.htm";
    original = std::string("<html><head><meta charset=\"utf-8\"></head><body><p>") + compose_test::kWorldText +
               "</p></body></html>";
    ASSERT_TRUE(gui_test::WriteFile(path, original));
  }
  void Open(bool read_only) {
    page.m_strHtmlPath = path;
    page.m_bReadOnly = read_only;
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
  void TypeInSource(const WCHAR* text) {
    page.m_editSource.SetFocus();
    for (const WCHAR* ch = text; *ch; ++ch) page.m_editSource.SendMessage(WM_CHAR, *ch, 1);
  }
  int State(UINT id) { return page.Toolbar().GetState(id); }
  // Shown by the page (the host itself stays hidden under the null driver).
  static bool Shown(CWnd& control) { return (control.GetStyle() & WS_VISIBLE) != 0; }

  std::unique_ptr<gui_test::TempFolder> folder;
  std::string path, original;
  CommandCountingHost host;
  CDlgComposeHtml page;
};

TEST_F(HtmlPage, SourceViewShowsTheBodyAndHidesTheFormatting) {
  Open(false);
  EXPECT_EQ(State(ID_HTML_VIEW), TBSTATE_CHECKED | TBSTATE_ENABLED);
  EXPECT_FALSE(page.Toolbar().IsButtonHidden(ID_HTML_BOLD));

  page.SendMessage(WM_COMMAND, ID_HTML_SOURCE, 0);
  EXPECT_EQ(page.m_bSourceView, 1);
  EXPECT_EQ(State(ID_HTML_SOURCE), TBSTATE_CHECKED | TBSTATE_ENABLED);
  EXPECT_EQ(State(ID_HTML_VIEW), TBSTATE_ENABLED);
  for (UINT id : {ID_HTML_BOLD, ID_HTML_FONTFACE, ID_HTML_ALIGNCENTER, ID_HTML_PASTEHTML, ID_HTML_BACKGROUND})
    EXPECT_TRUE(page.Toolbar().IsButtonHidden(id)) << id;
  EXPECT_FALSE(page.Toolbar().IsButtonHidden(ID_HTML_VIEW));
  EXPECT_TRUE(Shown(page.m_editSource));
  EXPECT_FALSE(Shown(page.m_editor));
  EXPECT_FALSE(Shown(page.SizeCombo()));
  // Without a document to ask, the source shows the working copy as it is.
  EXPECT_EQ(SourceText().ToUtf8(), original);
  EXPECT_FALSE(page.IsModified());

  page.SendMessage(WM_COMMAND, ID_HTML_VIEW, 0);
  EXPECT_EQ(page.m_bSourceView, 0);
  EXPECT_FALSE(page.Toolbar().IsButtonHidden(ID_HTML_BOLD));
  EXPECT_TRUE(Shown(page.SizeCombo()));
  EXPECT_EQ(FileText(), original);
  EXPECT_FALSE(page.IsModified());
}

TEST_F(HtmlPage, TypingInTheSourceIsAChangeAndReachesTheWorkingCopy) {
  Open(false);
  page.ShowSourceView();
  TypeInSource(L"<b>新</b>");
  EXPECT_TRUE(page.IsModified());
  page.ShowHtmlView();
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(FileText(), "<b>新</b>" + original);
  page.ClearModified();
  EXPECT_FALSE(page.IsModified());
}

// The design view shows the working copy: when it cannot take the source's edits, the source view stays with them
// and says so, and the next try that can write shows them.
TEST_F(HtmlPage, SourceEditsStayInTheSourceViewWhenTheWorkingCopyCannotBeWritten) {
  Open(false);
  page.ShowSourceView();
  TypeInSource(L"<i>kept</i>");
  page.m_strHtmlPath = (*folder) / "missing-folder/copy.htm";
  {
    MessageBoxAnswer answer(IDOK);
    page.SendMessage(WM_COMMAND, ID_HTML_VIEW, 0);
    ASSERT_EQ(answer.boxes().size(), 1u);
    EXPECT_NE(answer.boxes()[0].text.Find(L"cannot be written"), -1) << answer.boxes()[0].text.ToUtf8();
  }
  EXPECT_EQ(page.m_bSourceView, 1);
  EXPECT_TRUE(Shown(page.m_editSource));
  EXPECT_FALSE(Shown(page.m_editor));
  EXPECT_EQ(State(ID_HTML_SOURCE), TBSTATE_CHECKED | TBSTATE_ENABLED);
  EXPECT_TRUE(page.Toolbar().IsButtonHidden(ID_HTML_BOLD));
  EXPECT_EQ(SourceText().ToUtf8(), "<i>kept</i>" + original);
  EXPECT_TRUE(page.IsModified());

  page.m_strHtmlPath = path;
  page.SendMessage(WM_COMMAND, ID_HTML_VIEW, 0);
  EXPECT_EQ(page.m_bSourceView, 0);
  EXPECT_EQ(FileText(), "<i>kept</i>" + original);
}

TEST_F(HtmlPage, SaveWritesTheSourceAsShown) {
  Open(false);
  page.ShowSourceView();
  page.m_editSource.SetWindowText(L"<p>(%Name%) 😀</p>");
  EXPECT_TRUE(page.SaveWorkingCopy());
  EXPECT_EQ(FileText(), "<p>(%Name%) 😀</p>");
  // A working copy that cannot be written is reported, not taken as saved.
  page.m_strHtmlPath = (*folder) / "missing-folder/copy.htm";
  EXPECT_FALSE(page.SaveWorkingCopy());
}

TEST_F(HtmlPage, InsertingPutsTheTextAtTheCaretAndLeavesTheClipboard) {
  Open(false);
  SetClipboard(L"what the user copied");
  page.ShowSourceView();
  page.m_editSource.SetWindowText(L"Dear , welcome");
  page.m_editSource.SetSel(5, 5);
  page.InsertText(L"(%Name%)");
  page.m_editSource.SetSel(15, 15);
  page.InsertText(L"[%Company%]");
  EXPECT_EQ(SourceText(), CString(L"Dear (%Name%), [%Company%]welcome"));
  EXPECT_TRUE(page.IsModified());
  EXPECT_EQ(Clipboard(), "what the user copied");
}

TEST_F(HtmlPage, ReadOnlyJobIsShownButNeverRewritten) {
  Open(true);
  page.ShowSourceView();
  EXPECT_TRUE(page.m_editSource.GetStyle() & ES_READONLY);
  TypeInSource(L"x");
  page.InsertText(L"(%Name%)");
  page.ShowHtmlView();
  EXPECT_TRUE(page.SaveWorkingCopy());
  EXPECT_EQ(FileText(), original);
  EXPECT_FALSE(page.IsModified());
}

TEST_F(HtmlPage, FormattingDoesNothingInTheSourceView) {
  Open(false);
  page.ShowSourceView();
  page.m_editSource.SetWindowText(L"<p>x</p>");
  const int bold_state = State(ID_HTML_BOLD);
  page.SendMessage(WM_COMMAND, ID_HTML_BOLD, 0);
  page.RefreshEditorState();
  EXPECT_EQ(State(ID_HTML_BOLD), bold_state);
  EXPECT_EQ(SourceText(), CString(L"<p>x</p>"));
}

TEST_F(HtmlPage, AnEditorThatCannotSayItsColoursLeavesThePickersAsTheyAre) {
  // Without a web engine every query fails; a failed query must not read as black, which a click on the picker
  // would then apply to the text.
  Open(false);
  host.ShowWindow(SW_SHOW);
  page.m_editSource.SetFocus();
  ASSERT_TRUE(page.IsWindowVisible());
  ASSERT_NE(::GetFocus(), nullptr);
  page.HighlightPicker().SetColour(RGB(255, 255, 0));
  page.RefreshEditorState();
  EXPECT_EQ(page.HighlightPicker().GetColour(), RGB(255, 255, 0));
}

TEST_F(HtmlPage, EnumeratedFacesJoinTheComboOnceEach) {
  Open(false);
  const int standard = page.FaceCombo().GetCount();
  // The page leaves the run's one enumeration to the main window; when that has ended its faces join the combo.
  EnumFontsRunner main_windows;
  ASSERT_TRUE(main_windows.Start(page.m_hWnd)) << "the page started an enumeration of its own";
  ASSERT_TRUE(compose_test::PumpUntil([&] { return page.FaceCombo().GetCount() > standard; }, 20000));
  // Its list is swapped for a made one.
  const std::vector<CString> enumerated = FontNameList;
  const int before = page.FaceCombo().GetCount();
  // The enumeration as it ends: one face twice, and one with which a listed face begins ("Arial").
  FontNameList = {L"Zeta Sans", L"Zeta Sans", L"Aria"};
  page.SendMessage(WM_TIMER, CDlgComposeHtml::IDT_FONT_LIST);
  page.SendMessage(WM_TIMER, CDlgComposeHtml::IDT_FONT_LIST);
  FontNameList = enumerated;
  EXPECT_EQ(page.FaceCombo().GetCount(), before + 1);
  EXPECT_NE(page.FaceCombo().FindStringExact(-1, L"Zeta Sans"), CB_ERR);
  EXPECT_EQ(page.FaceCombo().FindStringExact(-1, L"Aria"), CB_ERR);
}

TEST_F(HtmlPage, CtrlSInEitherViewSavesThroughTheComposeWindow) {
  Open(false);
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  const BYTE control = keys[VK_CONTROL];
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  for (HWND target : {page.m_editor.m_hWnd, page.m_editSource.m_hWnd}) {
    MSG key{target, WM_KEYDOWN, 'S', 0x001F0001, 0, {}};
    EXPECT_TRUE(page.PreTranslateMessage(&key));
  }
  MSG plain_s{page.m_editSource.m_hWnd, WM_CHAR, 's', 0x001F0001, 0, {}};
  EXPECT_FALSE(page.PreTranslateMessage(&plain_s));
  keys[VK_CONTROL] = control;
  ::SetKeyboardState(keys);
  EXPECT_EQ(host.commands, (std::vector<UINT>{ID_COMPOSE_SAVE, ID_COMPOSE_SAVE}));
}

TEST(HtmlPageSizes, PointSizesAndHtmlSizesMapBothWays) {
  const std::pair<int, int> sizes[] = {{8, 1}, {10, 2}, {12, 3}, {14, 4}, {18, 5}, {24, 6}, {36, 7}};
  for (const auto& [points, html] : sizes) {
    EXPECT_EQ(CDlgComposeHtml::HtmlSizeOfPoints(points), html);
    EXPECT_EQ(CDlgComposeHtml::PointsOfHtmlSize(html), points);
  }
  // Anything else passes unchanged.
  EXPECT_EQ(CDlgComposeHtml::HtmlSizeOfPoints(11), 11);
  EXPECT_EQ(CDlgComposeHtml::PointsOfHtmlSize(9), 9);
}

}  // namespace
