// Characters the windows' own fonts lack (Chinese) are drawn from the fonts the test prefix links to them, in the
// standard controls that draw their text with GDI, as on Windows.
#include "tests/gui/support/golden_image.h"

#include <commctrl.h>

namespace {

using gui_test::Image;

constexpr const WCHAR* kMixed = L"Subject: \u00e9 \u20ac \u4e2d\u6587 \u2709";

// One character drawn in black on white by DrawText in the font.
Image DrawCharacter(const WCHAR* text, const WCHAR* face) {
  constexpr int kSize = 40;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old_bitmap = ::SelectObject(dc, bitmap);
  HFONT font = ::CreateFontW(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  HGDIOBJ old_font = ::SelectObject(dc, font);
  RECT all{0, 0, kSize, kSize};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::DrawTextW(dc, text, -1, &all, DT_SINGLELINE | DT_NOPREFIX);
  ::GdiFlush();
  Image image;
  image.width = image.height = kSize;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  image.pixels.assign(pixels, pixels + kSize * kSize);
  for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
  ::SelectObject(dc, old_font);
  ::DeleteObject(font);
  ::SelectObject(dc, old_bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return image;
}

// Without a linked font every missing character is drawn as the same box: each must look unlike the box of a code
// point that no font has, and unlike the others.
TEST(FontLinks, CharactersMissingFromTheWindowsFontsAreDrawnFromLinkedFonts) {
  const struct {
    const WCHAR* face;
    const char* name;
  } faces[] = {{L"Tahoma", "Tahoma"}, {L"MS Shell Dlg", "MS Shell Dlg"}, {L"Microsoft Sans Serif", "Microsoft Sans Serif"},
               {L"Arial", "Arial"}};
  for (const auto& [face, name] : faces) {
    const Image missing = DrawCharacter(L"\x0378", face);  // unassigned
    const Image han = DrawCharacter(L"\u4e2d", face);
    const Image other_han = DrawCharacter(L"\u6587", face);
    const Image symbol = DrawCharacter(L"\u2709", face);
    const Image accent = DrawCharacter(L"\u00e9", face);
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

}  // namespace
