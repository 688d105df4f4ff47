/*
 * Paints a header band and fills it from a language file. The constructor makes the gloss and the
 * fonts once; LoadFromIni or LoadPicture supplies the content, and Paint reads it at each drawing.
 * Paint works from back to front, so its order matters: the gradient covers everything, the gloss
 * lies over picture and text, and the frames come last. Window painting and WM_PRINTCLIENT share
 * it and so give the same image.
 */
#include "torvane/controls/bars/vista_bar.h"

#include "platform/program.h"
#include "torvane/controls/bars/picture_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/program/product.h"

#include <cstdio>
#include <string>

namespace {

constexpr COLORREF kTitleColour = RGB(148, 215, 255);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kLeft = RGB(9, 74, 116), kMiddle = RGB(32, 121, 140), kRight = RGB(5, 111, 90);
constexpr int kPictureX = 15, kPictureY = 6;

// The gloss: 900 x 16 white pixels whose alpha fades over the first eight rows, premultiplied.
void MakeGloss(CBitmap* gloss) {
  constexpr int kWidth = 900, kHeight = 16;
  constexpr BYTE kAlpha[8] = {85, 71, 58, 46, 34, 24, 15, 7};
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // Without a section the gloss stays empty, and DrawPremultiplied then draws nothing for it.
  if (!gloss->Attach(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) || !bits) return;
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < kHeight; ++y) {
    const DWORD a = y < 8 ? kAlpha[y] : 0;
    // Premultiplied white has each colour channel equal to its alpha, so an alpha of 85 gives
    // 0x55555555.
    for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = (a << 24) | (a << 16) | (a << 8) | a;
  }
}

void MakeFont(CFont& font, int height) {
  LOGFONTW look{};
  // A positive height asks for the cell height, which includes the internal leading; a negative
  // one would give larger letters.
  look.lfHeight = height;
  look.lfWeight = FW_NORMAL;
  look.lfCharSet = ANSI_CHARSET;
  look.lfOutPrecision = OUT_TT_PRECIS;
  look.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  ::lstrcpyW(look.lfFaceName, L"Tahoma");
  font.CreateFontIndirect(&look);
}

void DrawTextIn(HDC dc, const CString& text, RECT rect, HFONT font, COLORREF colour, UINT format) {
  const ScopedSelection selection(dc, font);
  const COLORREF old_colour = ::SetTextColor(dc, colour);
  const int old_mode = ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text, text.GetLength(), &rect, format);
  ::SetBkMode(dc, old_mode);
  ::SetTextColor(dc, old_colour);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVistaBar, CStatic)
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

CVistaBar::CVistaBar() {
  MakeGloss(&m_gloss);
  MakeFont(m_fontTitle, 15);
  MakeFont(m_fontText, 13);
}

CVistaBar::~CVistaBar() = default;

void CVistaBar::LoadPicture(std::string_view path) {
  // Set even when loading fails. The bitmap is then empty and nothing is drawn for it.
  m_bPicture = TRUE;
  LoadPictureFile(path, &m_picture);
}

void CVistaBar::LoadFromIni(std::string_view section, std::string_view language_file) {
  const std::string folder = platform::ProgramFolder();
  const std::string png = torvane::ReadIniString("", section, "VistaBarPNG", language_file);
  // The BMP key counts only when the PNG key is empty. With neither, a picture loaded earlier
  // stays.
  const std::string bmp = png.empty() ? torvane::ReadIniString("", section, "VistaBarBMP", language_file) : "";
  if (!png.empty() || !bmp.empty()) LoadPicture(folder + "/" + (png.empty() ? bmp : png));

  int count = torvane::ReadIniInt(section, "VistaBarCnt", 2, language_file);
  // Held to 0 through kMaxLines: -1 becomes 0 and 40 becomes 16.
  count = count < 0 ? 0 : count > kMaxLines ? kMaxLines : count;
  std::string lines;
  for (int i = 1; i <= count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "VistaBar%.3d", i);
    lines += torvane::ReadIniString("", section, key, language_file);
    // Added for an empty or absent entry too, so that the later lines keep their height in the
    // band.
    lines += '\n';
  }
  m_strTitle = L"";
  m_strLines = CString::FromUtf8(torvane::ExpandPlaceholders(lines));
}

void CVistaBar::DrawGradient(HDC dc, const RECT& r) {
  // The client rectangle starts at 0, so half its right edge is the middle. Both halves use
  // kMiddle there and meet without a seam: a width of 600 gives 0 to 300 and 300 to 600.
  const LONG half = r.right / 2;
  auto vertex = [](LONG x, LONG y, COLORREF c) {
    // TRIVERTEX takes 16-bit channels, so each 8-bit value moves to the high byte: 121 becomes
    // 0x7900.
    return TRIVERTEX{x, y, static_cast<COLOR16>(GetRValue(c) << 8), static_cast<COLOR16>(GetGValue(c) << 8),
                     static_cast<COLOR16>(GetBValue(c) << 8), 0};
  };
  GRADIENT_RECT mesh{0, 1};
  TRIVERTEX left[2] = {vertex(r.left, r.top, kLeft), vertex(half, r.bottom, kMiddle)};
  ::GradientFill(dc, left, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  TRIVERTEX right[2] = {vertex(half, r.top, kMiddle), vertex(r.right, r.bottom, kRight)};
  ::GradientFill(dc, right, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
}

void CVistaBar::Paint(HDC dc) {
  CRect r;
  GetClientRect(&r);
  DrawGradient(dc, r);
  if (m_bPicture) DrawPremultiplied(dc, m_picture, kPictureX, kPictureY);
  DrawTextIn(dc, m_strTitle, RECT{66, r.top + 10, r.right - 10, r.bottom - 5}, m_fontTitle, kTitleColour, DT_RIGHT);
  // Format 0 leaves out DT_SINGLELINE, so the newlines from LoadFromIni break the text into lines.
  DrawTextIn(dc, m_strLines, RECT{66, r.top + 11, r.right - 15, r.bottom - 5}, m_fontText, kTextColour, 0);
  // The gloss is stretched to the band's width less two pixels at each side, where the double
  // frame goes.
  DrawPremultiplied(dc, m_gloss, 2, 2, r.Width() - 4, 16);
  CDC* frame = CDC::FromHandle(dc);
  frame->Draw3dRect(&r, RGB(13, 49, 65), RGB(94, 112, 100));
  r.DeflateRect(1, 1);
  frame->Draw3dRect(&r, RGB(135, 192, 185), RGB(109, 165, 168));
}

void CVistaBar::OnPaint() {
  CPaintDC dc(this);
  Paint(dc);
}

LRESULT CVistaBar::OnPrintClient(WPARAM dc, LPARAM) {
  // The sender supplies this DC, so BeginPaint, which CPaintDC would call, has no place here.
  Paint(reinterpret_cast<HDC>(dc));
  return 0;
}
