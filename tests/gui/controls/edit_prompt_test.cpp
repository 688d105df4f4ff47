// The prompted edit: the prompt reads as "", goes for good at the first key or different text, never shows in
// password, read-only or disabled fields; the flash and its timer; and how it looks in each state.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/golden_image.h"
#include "torvane/controls/small/edit_prompt.h"

namespace {

// Serves both as the control's child window id and as the timer id in the WM_TIMER messages the
// flash test sends.
constexpr UINT kEditId = 1300;

// The field is a real EDIT control inside a real parent, because an edit asks its parent for its
// colours. The tests drive it by sending messages directly and run no message loop.
class EditPrompt : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"dialog", WS_POPUP, CRect(0, 0, 220, 40), nullptr, 0));
  }
  void TearDown() override {
    // The child goes before its parent. Tests that place a field of their own never attach this
    // one, so the call also has to work without a window.
    edit.DestroyWindow();
    parent.DestroyWindow();
    DeleteTempObjects();
  }
  void Place(DWORD style = 0, const WCHAR* prompt = L"<Job Name>") { Place(edit, style, prompt); }
  void Place(CXEditPrompt& field, DWORD style = 0, const WCHAR* prompt = L"<Job Name>") {
    // The control is created empty and with its final style before it is subclassed, so the style
    // is already in force when the prompt is set. That order matters for the password, read-only
    // and disabled cases.
    HWND control = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | style, 8,
                                     8, 200, 22, parent.m_hWnd, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(field.SubclassWindow(control));
    field.SetPromptText(prompt);
  }
  // What the field holds on screen, past the prompt's disguise.
  static int ShownLength(const CXEditPrompt& field) { return field.GetWindowTextLength(); }
  int ShownLength() { return ShownLength(edit); }
  // Sends the parent the message an edit sends before it paints, then reads the colours left in a
  // scratch device context. This checks the colours without painting anything.
  HBRUSH ColourBrush(COLORREF* text, COLORREF* back) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    auto brush = reinterpret_cast<HBRUSH>(
        parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd)));
    *text = ::GetTextColor(dc);
    *back = ::GetBkColor(dc);
    ::DeleteDC(dc);
    return brush;
  }

  CWnd parent;
  CXEditPrompt edit;
};

TEST_F(EditPrompt, AnUntouchedFieldReadsAsEmptyWhileShowingItsPrompt) {
  Place();
  // The text is read through the disguise and the length is not, so an untouched field gives ""
  // here and 10 below. The tests use that difference to tell a hidden prompt from a field that is
  // really empty.
  EXPECT_EQ(edit.GetWindowText(), CString(L""));
  EXPECT_EQ(ShownLength(), 10) << "<Job Name> is on screen";
  EXPECT_TRUE(edit.IsPromptShowing());
  COLORREF text = 0, back = 0;
  ColourBrush(&text, &back);
  EXPECT_EQ(text, RGB(150, 100, 150));
}

TEST_F(EditPrompt, SettingTexts) {
  Place();
  edit.SetText(L"");
  EXPECT_TRUE(edit.IsPromptShowing()) << "\"\" keeps the prompt";
  edit.SetText(L"<Job Name>");
  EXPECT_TRUE(edit.IsPromptShowing()) << "the prompt's own text keeps it untouched";
  EXPECT_EQ(edit.GetWindowText(), CString(L""));
  edit.SetText(L"abc");
  EXPECT_FALSE(edit.IsPromptShowing());
  EXPECT_EQ(edit.GetWindowText(), CString(L"abc"));
  // Clearing the field after real text does not return it to the untouched state. From here on
  // even the prompt's own wording is read back as ordinary text, in the colour of typed text.
  edit.SetText(L"");
  EXPECT_EQ(edit.GetWindowText(), CString(L""));
  EXPECT_EQ(ShownLength(), 0) << "the prompt never comes back";
  edit.SetWindowText(L"<Job Name>");
  EXPECT_EQ(edit.GetWindowText(), CString(L"<Job Name>")) << "now it is the user's text";
  COLORREF text = 0, back = 0;
  ColourBrush(&text, &back);
  EXPECT_EQ(text, RGB(0, 0, 255));
}

TEST_F(EditPrompt, TheFirstKeyLandsInAnEmptyField) {
  Place();
  // With no message loop to turn a key press into a character, both messages are sent by hand. The
  // key press has to clear the prompt first, or the x would end up next to the prompt's text.
  edit.SendMessage(WM_KEYDOWN, 'X', 0);
  edit.SendMessage(WM_CHAR, 'x', 0);
  EXPECT_FALSE(edit.IsPromptShowing());
  EXPECT_EQ(edit.GetWindowText(), CString(L"x"));
}

TEST_F(EditPrompt, AClickLeavesThePromptToo) {
  // Wine's edit pastes the clipboard at a middle click, and the clipboard belongs to every program on the prefix's
  // wineserver (the compose tests copy text): emptied, it shows what the click alone leaves in the field.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  for (UINT click : {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN}) {
    // Each button needs a new field, since the first click removes the prompt for good.
    CXEditPrompt field;
    Place(field);
    field.SendMessage(click, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(field.IsPromptShowing()) << click;
    EXPECT_EQ(ShownLength(field), 0) << click;
    ::ReleaseCapture();
    field.DestroyWindow();
  }
}

TEST_F(EditPrompt, PasswordReadOnlyAndDisabledFieldsNeverShowThePrompt) {
  for (DWORD style : {static_cast<DWORD>(ES_PASSWORD), static_cast<DWORD>(ES_READONLY), static_cast<DWORD>(WS_DISABLED)}) {
    CXEditPrompt field;
    Place(field, style);
    // The length sees past the disguise, so 0 means that the prompt was never put into the
    // control, not merely that it reads as empty.
    EXPECT_EQ(ShownLength(field), 0) << std::hex << style;
    EXPECT_EQ(field.GetWindowText(), CString(L""));
    field.DestroyWindow();
  }
}

TEST_F(EditPrompt, AnEmptyPromptTurnsThePromptOffAndKeepsTheText) {
  Place();
  // The characters already in the control stay there. With no prompt left to disguise them, they
  // are read back as plain text.
  edit.SetPromptText(L"");
  EXPECT_FALSE(edit.IsPromptShowing());
  EXPECT_EQ(edit.GetWindowText(), CString(L"<Job Name>"));
}

TEST_F(EditPrompt, FlashTurnsTheFieldRedForThreeTicks) {
  Place();
  parent.ShowWindow(SW_SHOWNA);
  edit.Flash();
  ASSERT_TRUE(edit.IsFlashing());
  const UINT_PTR timer = edit.FlashTimer();
  EXPECT_NE(timer, 0u);
  EXPECT_EQ(::GetFocus(), edit.m_hWnd);
  COLORREF text = 0, back = 0;
  ColourBrush(&text, &back);
  EXPECT_EQ(back, RGB(255, 0, 0));
  // Ticks are sent by hand, so the test does not wait for real time, and without a message loop
  // the real timer's ticks are not delivered in between.
  edit.SendMessage(WM_TIMER, kEditId, 0);
  edit.SendMessage(WM_TIMER, kEditId, 0);
  edit.Flash();  // the count starts again, the timer stays
  EXPECT_EQ(edit.FlashTimer(), timer);
  edit.SendMessage(WM_TIMER, kEditId, 0);
  edit.SendMessage(WM_TIMER, kEditId, 0);
  // Four ticks have passed in all, but only two since the second Flash, so the field is still red.
  // Without the restart it would have ended at the third; now the fifth ends it.
  EXPECT_TRUE(edit.IsFlashing());
  edit.SendMessage(WM_TIMER, kEditId, 0);
  EXPECT_FALSE(edit.IsFlashing());
  ColourBrush(&text, &back);
  EXPECT_NE(back, RGB(255, 0, 0));
}

TEST_F(EditPrompt, LooksAsItsGoldenImages) {
  // One field goes through all three pictures, and the order counts: the prompt has to be pictured
  // before SetText removes it, and the flash before any tick reaches it.
  Place();
  parent.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "edit_prompt_prompt",
                                           gui_test::kDialogTolerance));
  edit.SetText(L"Spring letter");
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "edit_prompt_text",
                                           gui_test::kDialogTolerance));
  edit.Flash();
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(parent.m_hWnd), "edit_prompt_flash",
                                           gui_test::kDialogTolerance));
}

}  // namespace
