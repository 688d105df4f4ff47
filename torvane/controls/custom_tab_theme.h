// The custom tab control's scroll buttons in the visual style: the spin control's images, cut from the theme file,
// drawn as a nine-part grid, with arrow colours taken from the spin glyphs. Without a style, or with one that is not
// image-based, the buttons keep the classic look.
#pragma once

#include "platform/ui/gdi.h"

#include <windows.h>
#include <uxtheme.h>

// The visual-style library and the current theme file, bound at run time. Lives for one reading of the theme.
class CCustomTabThemeUtil {
 public:
  // theme_file, when given, is loaded in place of the current theme's file (a theme file of the caller's choosing).
  explicit CCustomTabThemeUtil(const WCHAR* theme_file = nullptr);
  virtual ~CCustomTabThemeUtil();
  CCustomTabThemeUtil(const CCustomTabThemeUtil&) = delete;
  CCustomTabThemeUtil& operator=(const CCustomTabThemeUtil&) = delete;

  // The spin control's theme of the window, and the theme file beside it; FALSE when either is missing.
  BOOL OpenTheme(HWND window);
  void CloseTheme();
  // Loads the current theme's file (or the one given at construction) as a module of resources.
  BOOL GetCurrentThemeFile();
  // The theme file's bitmap for an image name as the theme gives it ("Blue\Spin.bmp" is the bitmap BLUE_SPIN_BMP);
  // null without a theme file or such a bitmap. The caller deletes it.
  HBITMAP LoadThemeBitmap(const WCHAR* name) const;

  // The visual-style functions, looked up at each call; a missing function or a closed theme fails.
  HRESULT GetThemeEnumValue(int part, int state, int property, int* value) const;
  HRESULT GetThemeInt(int part, int state, int property, int* value) const;
  HRESULT GetThemeFilename(int part, int state, int property, WCHAR* name, int size) const;
  HRESULT GetThemeMargins(HDC dc, int part, int state, int property, MARGINS* margins) const;
  HRESULT GetThemeColor(int part, int state, int property, COLORREF* colour) const;

 private:
  template <class Function>
  Function Bound(const char* name) const;

  HMODULE m_hUxTheme = nullptr;
  HMODULE m_hThemeFile = nullptr;
  HTHEME m_hTheme = nullptr;
  CString m_themeFile;
};

// One scroll-button image: four frames (normal, hot, pressed, disabled) side by side or stacked, and the margins that
// keep its corners and edges unstretched.
struct TabButtonImage {
  CBitmap bitmap;
  bool side_by_side = false;
  MARGINS margins{};
};

// What a theme gives the scroll buttons: the left and right images and the arrow colour of each state.
struct TabButtonImages {
  TabButtonImage left;
  TabButtonImage right;
  COLORREF arrows[4] = {};
};

// Reads the spin images and the arrow colours from an open theme; false (images emptied) when the theme lacks any.
bool ReadTabButtonImages(const CCustomTabThemeUtil& theme, TabButtonImages* images);

// The first colour other than `transparent` in each quarter of the glyph image (quarters along the layout; side by
// side scanned column by column from the top, stacked row by row from the left); false when a quarter has none.
bool ArrowColoursFromGlyph(HBITMAP glyph, bool side_by_side, COLORREF transparent, COLORREF colours[4]);

// Frame `frame` (0 normal, 1 hot, 2 pressed, 3 disabled) of the image over the rectangle: corners copied as they are,
// edges and centre stretched.
void DrawThemedButton(CDC& dc, const MARGINS& margins, const RECT& rect, const CBitmap& image, bool side_by_side,
                      int frame);
