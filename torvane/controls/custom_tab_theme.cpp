/*
 * Reads the scroll buttons' look out of the active visual style and paints buttons with it.
 * OpenTheme must succeed first: it opens the SPIN theme data and loads the theme file as a module.
 * ReadTabButtonImages then asks the theme for image names and takes the bitmaps out of that
 * module. Bitmaps, margins and colours end up in a TabButtonImages, so DrawThemedButton needs no
 * open theme. The UxTheme functions are looked up at run time, and the getters turn a failed
 * lookup or a closed theme into E_FAIL.
 */
#include "torvane/controls/custom_tab_theme.h"

#include <vssym32.h>

#include <algorithm>
#include <vector>

namespace {

// The spin control's horizontal arrows: the left button takes "down", the right one "up".
constexpr int kSpinDownHorizontal = 4;
constexpr int kSpinUpHorizontal = 3;
constexpr int kBackgroundImageFile = 0;
constexpr int kImageGlyph = 1;
constexpr int kFontGlyph = 2;
constexpr COLORREF kDefaultTransparent = RGB(255, 0, 255);

bool VisualStylesExist() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!::GetVersionExW(&version)) return false;
  return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

// A bitmap's pixels as 32-bit 0x00RRGGBB values, rows from the top.
bool ReadPixels(HBITMAP bitmap, int* width, int* height, std::vector<DWORD>* pixels) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks GetDIBits for rows from the top, so pixel (x, y) is at y * width + x;
  // at 32 bits a row needs no padding.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  pixels->assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
  const HDC screen = ::GetDC(nullptr);
  const int rows = ::GetDIBits(screen, bitmap, 0, info.bmHeight, pixels->data(), &header, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  *width = info.bmWidth;
  *height = info.bmHeight;
  return rows == info.bmHeight;
}

// The pixel has red in bits 16 to 23, while a COLORREF has it in the low byte: 0x00FF8000 becomes
// RGB(255, 128, 0), which is 0x000080FF.
COLORREF ToColorRef(DWORD pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// Takes only an image-file background with four frames, since the drawing code divides the bitmap
// by four. A failure after the bitmap is attached leaves it in `image`; ReadTabButtonImages clears
// it.
bool ReadImage(const CCustomTabThemeUtil& theme, HDC dc, int part, TabButtonImage* image) {
  int value = -1;
  if (FAILED(theme.GetThemeEnumValue(part, 0, TMT_BGTYPE, &value)) || value != kBackgroundImageFile) return false;
  if (FAILED(theme.GetThemeInt(part, 0, TMT_IMAGECOUNT, &value)) || value != 4) return false;
  WCHAR name[MAX_PATH] = {};
  if (FAILED(theme.GetThemeFilename(part, 0, TMT_IMAGEFILE, name, MAX_PATH))) return false;
  if (!image->bitmap.Attach(theme.LoadThemeBitmap(name))) return false;
  if (FAILED(theme.GetThemeEnumValue(part, 0, TMT_IMAGELAYOUT, &value))) return false;
  image->side_by_side = value != 0;
  return SUCCEEDED(theme.GetThemeMargins(dc, part, 0, TMT_SIZINGMARGINS, &image->margins));
}

bool ReadArrowColours(const CCustomTabThemeUtil& theme, bool side_by_side, COLORREF arrows[4]) {
  int glyph_type = -1;
  if (FAILED(theme.GetThemeEnumValue(kSpinDownHorizontal, 0, TMT_GLYPHTYPE, &glyph_type))) return false;
  if (glyph_type == kImageGlyph) {
    // Stays in force when the theme names no transparent colour, as the call below is not checked
    // for failure.
    COLORREF transparent = kDefaultTransparent;
    theme.GetThemeColor(kSpinDownHorizontal, 0, TMT_GLYPHTRANSPARENTCOLOR, &transparent);
    WCHAR name[MAX_PATH] = {};
    if (FAILED(theme.GetThemeFilename(kSpinDownHorizontal, 0, TMT_GLYPHIMAGEFILE, name, MAX_PATH))) return false;
    CBitmap glyph;
    if (!glyph.Attach(theme.LoadThemeBitmap(name))) return false;
    return ArrowColoursFromGlyph(glyph, side_by_side, transparent, arrows);
  }
  if (glyph_type == kFontGlyph) {
    // The disabled colour stays as it was.
    for (int state = 0; state < 3; ++state) {
      // Theme states count from 1, so arrows[0] to arrows[2] take states 1 to 3.
      if (FAILED(theme.GetThemeColor(kSpinUpHorizontal, state + 1, TMT_GLYPHTEXTCOLOR, &arrows[state]))) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

CCustomTabThemeUtil::CCustomTabThemeUtil(const WCHAR* theme_file) : m_themeFile(theme_file ? theme_file : L"") {
  if (VisualStylesExist()) m_hUxTheme = ::LoadLibraryW(L"UxTheme.dll");
}

CCustomTabThemeUtil::~CCustomTabThemeUtil() {
  // The theme must be closed while UxTheme.dll is still loaded, because CloseThemeData is looked
  // up in it.
  CloseTheme();
  if (m_hUxTheme) ::FreeLibrary(m_hUxTheme);
}

// The caller names the exact signature, calling convention included; nothing checks it against the
// export. Null when the library or the name is missing, so callers test the result before use.
template <class Function>
Function CCustomTabThemeUtil::Bound(const char* name) const {
  if (!m_hUxTheme) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(m_hUxTheme, name)));
}

BOOL CCustomTabThemeUtil::OpenTheme(HWND window) {
  // An already open theme also gives FALSE, so CloseTheme has to come before a second opening.
  if (!m_hUxTheme || !window || m_hTheme) return FALSE;
  const auto is_theme_active = Bound<BOOL(WINAPI*)()>("IsThemeActive");
  if (!is_theme_active || !is_theme_active()) return FALSE;
  const auto open_theme_data = Bound<HTHEME(WINAPI*)(HWND, LPCWSTR)>("OpenThemeData");
  if (!open_theme_data) return FALSE;
  m_hTheme = open_theme_data(window, L"SPIN");
  if (!m_hTheme) return FALSE;
  // LoadThemeBitmap cannot work without the theme file, so the theme handle is given back and the
  // object is closed again.
  if (!GetCurrentThemeFile()) {
    CloseTheme();
    return FALSE;
  }
  return TRUE;
}

void CCustomTabThemeUtil::CloseTheme() {
  if (m_hTheme) {
    if (const auto close_theme_data = Bound<HRESULT(WINAPI*)(HTHEME)>("CloseThemeData")) close_theme_data(m_hTheme);
    m_hTheme = nullptr;
  }
  if (m_hThemeFile) ::FreeLibrary(m_hThemeFile);
  m_hThemeFile = nullptr;
}

BOOL CCustomTabThemeUtil::GetCurrentThemeFile() {
  // Drops the module of an earlier call, so a repeat call neither leaks it nor keeps the old file
  // when the new one fails.
  if (m_hThemeFile) ::FreeLibrary(m_hThemeFile);
  m_hThemeFile = nullptr;
  WCHAR file[MAX_PATH] = {};
  if (!m_themeFile.IsEmpty()) {
    ::lstrcpynW(file, m_themeFile, MAX_PATH);
  } else {
    const auto current_theme_name =
        Bound<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>("GetCurrentThemeName");
    WCHAR colour[MAX_PATH] = {};
    WCHAR size[MAX_PATH] = {};
    if (!current_theme_name || FAILED(current_theme_name(file, MAX_PATH, colour, MAX_PATH, size, MAX_PATH))) {
      return FALSE;
    }
  }
  m_hThemeFile = ::LoadLibraryW(file);
  return m_hThemeFile != nullptr;
}

HBITMAP CCustomTabThemeUtil::LoadThemeBitmap(const WCHAR* name) const {
  if (!m_hThemeFile || !name) return nullptr;
  std::vector<WCHAR> resource(name, name + ::lstrlenW(name) + 1);
  std::replace_if(resource.begin(), resource.end(), [](WCHAR c) { return c == L'\\' || c == L'.'; }, L'_');
  return ::LoadBitmapW(m_hThemeFile, resource.data());
}

HRESULT CCustomTabThemeUtil::GetThemeEnumValue(int part, int state, int property, int* value) const {
  const auto function = Bound<HRESULT(WINAPI*)(HTHEME, int, int, int, int*)>("GetThemeEnumValue");
  // Without the function or an open theme the result is E_FAIL and *value is left alone; the
  // getters below follow the same pattern.
  return function && m_hTheme ? function(m_hTheme, part, state, property, value) : E_FAIL;
}

HRESULT CCustomTabThemeUtil::GetThemeInt(int part, int state, int property, int* value) const {
  const auto function = Bound<HRESULT(WINAPI*)(HTHEME, int, int, int, int*)>("GetThemeInt");
  return function && m_hTheme ? function(m_hTheme, part, state, property, value) : E_FAIL;
}

HRESULT CCustomTabThemeUtil::GetThemeFilename(int part, int state, int property, WCHAR* name, int size) const {
  const auto function = Bound<HRESULT(WINAPI*)(HTHEME, int, int, int, LPWSTR, int)>("GetThemeFilename");
  return function && m_hTheme ? function(m_hTheme, part, state, property, name, size) : E_FAIL;
}

HRESULT CCustomTabThemeUtil::GetThemeMargins(HDC dc, int part, int state, int property, MARGINS* margins) const {
  const auto function =
      Bound<HRESULT(WINAPI*)(HTHEME, HDC, int, int, int, LPCRECT, MARGINS*)>("GetThemeMargins");
  return function && m_hTheme ? function(m_hTheme, dc, part, state, property, nullptr, margins) : E_FAIL;
}

HRESULT CCustomTabThemeUtil::GetThemeColor(int part, int state, int property, COLORREF* colour) const {
  const auto function = Bound<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>("GetThemeColor");
  return function && m_hTheme ? function(m_hTheme, part, state, property, colour) : E_FAIL;
}

// The && chain stops at the first failure, and both bitmaps are then deleted, whichever were
// loaded, so the caller never holds half a set. The arrow colours rely on the left image's layout,
// so that image has to be read before them.
bool ReadTabButtonImages(const CCustomTabThemeUtil& theme, TabButtonImages* images) {
  CDC dc;
  bool read = dc.CreateCompatibleDC(nullptr) && ReadImage(theme, dc, kSpinDownHorizontal, &images->left) &&
              ReadImage(theme, dc, kSpinUpHorizontal, &images->right) &&
              ReadArrowColours(theme, images->left.side_by_side, images->arrows);
  if (!read) {
    images->left.bitmap.DeleteObject();
    images->right.bitmap.DeleteObject();
  }
  return read;
}

bool ArrowColoursFromGlyph(HBITMAP glyph, bool side_by_side, COLORREF transparent, COLORREF colours[4]) {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  if (!ReadPixels(glyph, &width, &height, &pixels)) return false;
  // Along the layout: a quarter of the width (or height), scanned in lines across it.
  const int along = (side_by_side ? width : height) / 4;
  const int across = side_by_side ? height : width;
  if (along <= 0) return false;
  for (int quarter = 0; quarter < 4; ++quarter) {
    bool found = false;
    for (int line = 0; line < along && !found; ++line) {
      for (int at = 0; at < across && !found; ++at) {
        const int x = side_by_side ? quarter * along + line : at;
        const int y = side_by_side ? at : quarter * along + line;
        const COLORREF colour = ToColorRef(pixels[static_cast<size_t>(y) * width + x]);
        if (colour != transparent) {
          colours[quarter] = colour;
          found = true;
        }
      }
    }
    // Earlier quarters have been written to `colours` by then, so its contents count only when the
    // result is true.
    if (!found) return false;
  }
  return true;
}

void DrawThemedButton(CDC& dc, const MARGINS& margins, const RECT& rect, const CBitmap& image, bool side_by_side,
                      int frame) {
  BITMAP info{};
  if (!image.GetBitmap(&info)) return;
  // One frame's size and origin: a side-by-side bitmap 52 wide gives fw = 13, and frame 2 starts
  // at sx = 26.
  const int fw = side_by_side ? info.bmWidth / 4 : info.bmWidth;
  const int fh = side_by_side ? info.bmHeight : info.bmHeight / 4;
  const int sx = side_by_side ? frame * fw : 0;
  const int sy = side_by_side ? 0 : frame * fh;
  CDC source;
  if (fw <= 0 || fh <= 0 || !source.CreateCompatibleDC(&dc)) return;
  const HGDIOBJ old = ::SelectObject(source.m_hDC, static_cast<HBITMAP>(image));
  const int l = margins.cxLeftWidth, r = margins.cxRightWidth, t = margins.cyTopHeight, b = margins.cyBottomHeight;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int old_mode = ::SetStretchBltMode(dc, COLORONCOLOR);
  // Destination and source cells of the grid: columns (left, middle, right) by rows (top, middle, bottom).
  const int dx[3] = {rect.left, rect.left + l, rect.right - r}, dw[3] = {l, w - l - r, r};
  const int dy[3] = {rect.top, rect.top + t, rect.bottom - b}, dh[3] = {t, h - t - b, b};
  // With margins of 3, a 13-wide frame over a 20-wide button gives source columns of 3, 7, 3 and
  // target columns of 3, 14, 3.
  const int cx[3] = {sx, sx + l, sx + fw - r}, cw[3] = {l, fw - l - r, r};
  const int cy[3] = {sy, sy + t, sy + fh - b}, ch[3] = {t, fh - t - b, b};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Skips parts with no area: zero margins, or a middle that vanishes when the button is
      // narrower than both margins together.
      if (dw[column] <= 0 || dh[row] <= 0 || cw[column] <= 0 || ch[row] <= 0) continue;
      if (row != 1 && column != 1) {
        dc.BitBlt(dx[column], dy[row], dw[column], dh[row], &source, cx[column], cy[row], SRCCOPY);
      } else {
        dc.StretchBlt(dx[column], dy[row], dw[column], dh[row], &source, cx[column], cy[row], cw[column], ch[row],
                      SRCCOPY);
      }
    }
  }
  ::SetStretchBltMode(dc, old_mode);
  ::SelectObject(source.m_hDC, old);
}
