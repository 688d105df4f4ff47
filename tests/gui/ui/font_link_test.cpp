// Characters the windows' own fonts lack (Chinese) are drawn from the fonts the test prefix links to them, in the
// standard controls that draw their text with GDI, as on Windows, and in edit boxes from the prefix's fallback face.
#include "tests/gui/support/golden_image.h"

#include <commctrl.h>

#include <algorithm>

namespace {

using gui_test::Image;

constexpr const WCHAR* kMixed = L"Subject: \u00e9 \u20ac \u4e2d\u6587 \u2709";

// One character drawn in black on white by DrawText in the font.
Image DrawCharacter(const WCHAR* text, const WCHAR* face, int weight) {
  constexpr int kSize = 40;
  return gui_test::DrawOnWhite(kSize, kSize, [&](HDC dc) {
    HFONT font = ::CreateFontW(-24, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old_font = ::SelectObject(dc, font);
    RECT all{0, 0, kSize, kSize};
    ::DrawTextW(dc, text, -1, &all, DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old_font);
    ::DeleteObject(font);
  });
}

// Without a linked font every missing character is drawn as the same box: each must look unlike the box of a code
// point that no font has, and unlike the others.
TEST(FontLinks, CharactersMissingFromTheWindowsFontsAreDrawnFromLinkedFonts) {
  // Window captions are drawn in bold Tahoma.
  const struct {
    const WCHAR* face;
    int weight;
    const char* name;
  } faces[] = {{L"Tahoma", FW_NORMAL, "Tahoma"}, {L"Tahoma", FW_BOLD, "Tahoma bold"},
               {L"MS Shell Dlg", FW_NORMAL, "MS Shell Dlg"}, {L"Microsoft Sans Serif", FW_NORMAL, "Microsoft Sans Serif"},
               {L"Arial", FW_NORMAL, "Arial"}, {L"Arial", FW_BOLD, "Arial bold"}};
  for (const auto& [face, weight, name] : faces) {
    const Image missing = DrawCharacter(L"\x0378", face, weight);  // unassigned
    const Image han = DrawCharacter(L"\u4e2d", face, weight);
    const Image other_han = DrawCharacter(L"\u6587", face, weight);
    const Image symbol = DrawCharacter(L"\u2709", face, weight);
    const Image accent = DrawCharacter(L"\u00e9", face, weight);
    EXPECT_NE(han.pixels, missing.pixels) << name << ": a Chinese character drawn as a box";
    EXPECT_NE(han.pixels, other_han.pixels) << name;
    EXPECT_NE(symbol.pixels, missing.pixels) << name << ": a symbol drawn as a box";
    EXPECT_NE(symbol.pixels, han.pixels) << name;
    EXPECT_NE(accent.pixels, missing.pixels) << name;
  }
}

// Labels, buttons and list rows, each showing the same text, in the dialogs' font.
TEST(FontLinks, LabelsButtonsAndListRowsShowAccentsChineseAndSymbols) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
  ASSERT_TRUE(::InitCommonControlsEx(&classes));
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 360, 230, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(host, nullptr);
  HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
  const auto child = [&](const WCHAR* window_class, DWORD style, int x, int y, int width, int height) {
    HWND window = ::CreateWindowExW(0, window_class, kMixed, WS_CHILD | WS_VISIBLE | style, x, y, width, height, host,
                                    nullptr, nullptr, nullptr);
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
  };
  child(L"STATIC", SS_LEFT, 8, 8, 340, 16);
  child(L"BUTTON", BS_PUSHBUTTON, 8, 30, 200, 24);
  child(L"BUTTON", BS_AUTOCHECKBOX, 8, 60, 250, 18);
  HWND list = child(L"LISTBOX", WS_BORDER | LBS_NOINTEGRALHEIGHT, 8, 84, 340, 40);
  ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kMixed));
  HWND rows = child(WC_LISTVIEWW, WS_BORDER | LVS_REPORT | LVS_NOSORTHEADER, 8, 130, 340, 90);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 320;
  column.pszText = const_cast<WCHAR*>(L"\u4e3b\u9898 Subject");
  ::SendMessageW(rows, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<WCHAR*>(kMixed);
  ::SendMessageW(rows, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));

  const Image painted = gui_test::PaintWindow(host);
  ::DestroyWindow(host);
  ::DeleteObject(font);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(painted, "font_links_controls", gui_test::kDialogTolerance));
}

// The subject's edit box as the compose window makes it: the dialog font, a sunken edge.
Image PaintSubjectEdit(const WCHAR* text) {
  HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text, WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 160, 21,
                                nullptr, nullptr, nullptr, nullptr);
  HFONT font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
  ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const Image painted = gui_test::PaintWindow(edit);
  ::DestroyWindow(edit);
  ::DeleteObject(font);
  return painted;
}

// Edit boxes lay their text out apart from the font links: Chinese comes from the prefix's fallback face for the
// script, the Latin text stays in the dialog font.
TEST(FontLinks, EditBoxesShowChineseBesideLatinText) {
  EXPECT_NE(PaintSubjectEdit(L"\u4e2d").pixels, PaintSubjectEdit(L"\u6587").pixels) << "Chinese drawn as boxes";
  const Image latin = PaintSubjectEdit(L"\u00e9 \u20ac");
  const Image mixed = PaintSubjectEdit(L"\u00e9 \u20ac \u4e2d\u6587");
  // The accent and the euro sign, left of the Chinese, are drawn as without it.
  int latin_right = 0;  // right of the last column the Latin text inks
  for (int y = 0; y < latin.height; ++y) {
    for (int x = 0; x < latin.width; ++x) {
      if ((latin.At(x, y) & 0xFF) < 128) latin_right = std::max(latin_right, x + 1);
    }
  }
  ASSERT_GT(latin_right, 0) << "no Latin text drawn";
  const RECT left_part{0, 0, latin_right, latin.height};
  EXPECT_EQ(gui_test::Crop(mixed, left_part).pixels, gui_test::Crop(latin, left_part).pixels)
      << "the Latin text changed its font";
  EXPECT_TRUE(gui_test::MatchesGoldenImage(mixed, "font_fallback_subject_edit", gui_test::kDialogTolerance));
}

// The caption bar of an active top-level window with the title, as the system draws it on the window.
Image PaintCaption(const WCHAR* title) {
  HWND window = ::CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 80, nullptr,
                                  nullptr, nullptr, nullptr);
  ::SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
  ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  const int bar = ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
  HDC window_dc = ::GetWindowDC(window);
  const Image caption = gui_test::DrawOnWhite(bounds.right - bounds.left, bar, [&](HDC dc) {
    ::BitBlt(dc, 0, 0, bounds.right - bounds.left, bar, window_dc, 0, 0, SRCCOPY);
  });
  ::ReleaseDC(window, window_dc);
  ::DestroyWindow(window);
  return caption;
}

// Window captions (a job's name in the compose window's) show Chinese through the links of their bold face.
TEST(FontLinks, WindowCaptionsShowChinese) {
  EXPECT_NE(PaintCaption(L"\u4e2d").pixels, PaintCaption(L"\u6587").pixels) << "Chinese drawn as boxes";
  const Image caption = PaintCaption(L"Job \u4e2d\u6587 \u00e9 \u20ac");
  EXPECT_TRUE(gui_test::MatchesGoldenImage(caption, "font_links_caption", gui_test::kDialogTolerance));
}

}  // namespace
