/*
 * Draws and measures HTML content with GDI on one device context, and supplies the window services
 * that go with it: cursor, messages, opening addresses and resource text. BeginPass records the
 * context's font and colours and EndPass puts them back; between the two, SelectStyle picks a font
 * from a cache, and the measuring and text calls work with whatever font is then selected.
 * Pictures travel as a handle with a size and an ownership flag, which decides later whether
 * FreePicture destroys the handle. Pens are held by a scope object that restores the context
 * before deleting them.
 */
#include "torvane/controls/html_gdi_canvas.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// When this many fonts are cached, the next new style empties the whole cache instead of evicting
// one entry, which bounds the number of GDI handles held.
constexpr size_t kFontCacheSize = 64;

// Type 6, the double line, falls to the solid default because the callers draw its second line
// themselves. GDI honours the dashed and dotted styles for pens one unit wide; CreatePen makes
// wider ones solid.
int PenStyle(int line_type) {
  switch (line_type) {
    case 2: return PS_DASH;
    case 3: return PS_DOT;
    case 4: return PS_DASHDOT;
    case 5: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

// A GDI object selected into a device context for one scope.
class Selected {
 public:
  // Takes ownership of the object. The destructor selects the old one back first, because GDI does
  // not delete a pen that is still selected.
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(::SelectObject(dc, object)) {}
  ~Selected() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(object_);
  }
  // A copy would restore and delete the same object twice.
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

// LineTo leaves out the end point itself, so a caller that needs that pixel has to aim one past
// it.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

// Blends between two corner vertices. Colour channels there are 16 bits wide, so an 8-bit value
// moves to the high byte: 255 becomes 0xFF00.
void Gradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical) {
  // Halving a one-pixel-wide background gives a first half of width 0, which ends here.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  TRIVERTEX vertices[2] = {
      {rect.left, rect.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
       static_cast<COLOR16>(GetBValue(from) << 8), 0},
      {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
       static_cast<COLOR16>(GetBValue(to) << 8), 0}};
  // These are indexes into vertices: 0 is the upper left corner, 1 the lower right.
  GRADIENT_RECT gradient = {0, 1};
  ::GradientFill(dc, vertices, 2, &gradient, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void Solid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

// Gives 0 by 0 when the handle cannot be read as a bitmap.
HtmlSize BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!::GetObjectW(bitmap, sizeof(info), &info)) return {};
  return HtmlSize{info.bmWidth, info.bmHeight};
}

// An icon's size is twice its hot spot.
HtmlSize IconSize(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return {};
  // GetIconInfo creates both bitmaps for the caller, so they would leak if not deleted here. A
  // monochrome icon has no colour bitmap.
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  // The hot spot of an icon is its centre, so 16 by 16 stands for a 32 by 32 icon. An odd size
  // comes out one less.
  return HtmlSize{static_cast<int>(info.xHotspot) * 2, static_cast<int>(info.yHotspot) * 2};
}

}  // namespace

// Maps the module for its resources without running its code. The caller must release a non-null
// result with FreeLibrary.
HMODULE LoadResourceLibrary(const std::u16string& path) {
  if (path.empty()) return nullptr;
  return ::LoadLibraryExW(AsWide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

HtmlGdiCanvas::~HtmlGdiCanvas() { ClearFonts(); }

// Handles and map entries go together, so FontFor cannot find a deleted font. None of these fonts
// may be selected in a device context at this point.
void HtmlGdiCanvas::ClearFonts() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
  fonts_.clear();
}

// Must run before the first SelectStyle, since FontFor also falls back on the font saved here when
// it empties the cache.
void HtmlGdiCanvas::BeginPass() {
  saved_font_ = ::GetCurrentObject(dc_, OBJ_FONT);
  saved_background_mode_ = ::GetBkMode(dc_);
  saved_text_colour_ = ::GetTextColor(dc_);
  saved_background_colour_ = ::GetBkColor(dc_);
}

// Justification is reset to zero, not restored, as BeginPass does not save it.
void HtmlGdiCanvas::EndPass() {
  ::SetTextJustification(dc_, 0, 0);
  ::SetBkMode(dc_, saved_background_mode_);
  ::SetBkColor(dc_, saved_background_colour_);
  ::SetTextColor(dc_, saved_text_colour_);
  // This also takes the last cached font out of the context, so that it can be deleted later.
  if (saved_font_) ::SelectObject(dc_, saved_font_);
}

// The key holds the same style fields that fill the LOGFONTW below; a field added to one must be
// added to the other, or different styles would share a font. Colours are left out because they
// belong to the context. The cache keeps ownership of the returned font, and a later call may
// delete it.
HFONT HtmlGdiCanvas::FontFor(const HtmlStyle& style) {
  FontKey key{style.font_size, style.weight, style.italic, style.underline, style.strikeout, style.face};
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  if (fonts_.size() >= kFontCacheSize) {
    // Only the device's saved font may be selected while the cache is emptied.
    ::SelectObject(dc_, saved_font_ ? saved_font_ : ::GetStockObject(SYSTEM_FONT));
    ClearFonts();
  }
  LOGFONTW font{};
  // The sign matters to GDI: a positive height is the cell height, a negative one the character
  // height without internal leading.
  font.lfHeight = style.font_size;
  font.lfWeight = style.weight;
  font.lfItalic = static_cast<BYTE>(style.italic != 0);
  font.lfUnderline = static_cast<BYTE>(style.underline != 0);
  font.lfStrikeOut = static_cast<BYTE>(style.strikeout != 0);
  font.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters. The zeroed structure supplies the terminating NUL, so a
  // 40-character name is cut but still ends properly.
  const size_t length = std::min<size_t>(style.face.size(), LF_FACESIZE - 1);
  std::copy_n(style.face.begin(), length, font.lfFaceName);
  HFONT created = ::CreateFontIndirectW(&font);
  fonts_.emplace(std::move(key), created);
  return created;
}

// Call this before Metrics, MeasureText, FitCount or DrawRun, which take their font from the
// context and not from a style.
void HtmlGdiCanvas::SelectStyle(const HtmlStyle& style) {
  ::SelectObject(dc_, FontFor(style));
  ::SetBkMode(dc_, style.background_mode == 2 ? OPAQUE : TRANSPARENT);
  ::SetTextColor(dc_, style.text_colour);
  ::SetBkColor(dc_, style.background_colour);
}

HtmlFontMetrics HtmlGdiCanvas::Metrics() {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc_, &metrics);
  return HtmlFontMetrics{metrics.tmHeight, metrics.tmAscent, metrics.tmDescent};
}

// The length is passed explicitly, so the view may be a slice of a longer text without a NUL.
HtmlSize HtmlGdiCanvas::MeasureText(std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()), &size);
  return HtmlSize{size.cx, size.cy};
}

// Returns how many leading characters fit within the width, for breaking lines. A width of 0 or
// less gives 0 without asking GDI, and fit also stays 0 if the call fails.
int HtmlGdiCanvas::FitCount(std::u16string_view text, int width) {
  if (width <= 0) return 0;
  int fit = 0;
  SIZE size{};
  ::GetTextExtentExPointW(dc_, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()), width,
                          &fit, nullptr, &size);
  return fit;
}

// GDI shares the extra width among the break characters of the text drawn afterwards and carries
// the rounding remainder from run to run. Passing 0, 0 clears both.
void HtmlGdiCanvas::SetJustification(int extra, int breaks) { ::SetTextJustification(dc_, extra, breaks); }

void HtmlGdiCanvas::DrawRun(int x, int y, std::u16string_view text) {
  ::TextOutW(dc_, x, y, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()));
}

int HtmlGdiCanvas::PixelsPerInchY() { return ::GetDeviceCaps(dc_, LOGPIXELSY); }

void HtmlGdiCanvas::StrokeLine(int pen_width, int x1, int y1, int x2, int y2, HtmlColour colour, int line_type) {
  // GDI would turn a pen of width 0 into a one-pixel pen, so such a line has to be skipped here.
  if (pen_width <= 0) return;
  Selected pen(dc_, ::CreatePen(PenStyle(line_type), pen_width, colour));
  Line(dc_, x1, y1, x2, y2);
  if (line_type == 6) {
    // The second line of a double is moved across the longer axis; a tie counts as horizontal.
    // With a pen of 3 at y = 10 it lies at y = 16: the strokes cover rows 9 to 11 and 15 to 17,
    // leaving a gap one pen wide.
    const bool horizontal = std::abs(y2 - y1) <= std::abs(x2 - x1);
    const int dx = horizontal ? 0 : 2 * pen_width;
    const int dy = horizontal ? 2 * pen_width : 0;
    Line(dc_, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
  }
}

// The first colour draws the left and top edges, the second the right and bottom, so two shades
// can give a raised or sunken look. Type 6 draws a second frame inside the first.
void HtmlGdiCanvas::StrokeFrame(const HtmlRect& rect, HtmlColour first, HtmlColour second, int line_type,
                                int pen_width) {
  if (pen_width <= 0) return;
  const int frames = line_type == 6 ? 2 : 1;
  for (int frame = 0; frame < frames; ++frame) {
    // A pen is centred on its line, so half its width moves inward to keep the stroke inside the
    // rectangle. For a pen of 3 the insets are 1 and 7: the left strokes cover columns 0 to 2 and
    // 6 to 8.
    const int inset = pen_width / 2 + frame * 2 * pen_width;
    const int left = rect.left + inset;
    const int top = rect.top + inset;
    // The rectangle's right and bottom lie just outside it, hence the extra 1.
    const int right = rect.right - 1 - inset;
    const int bottom = rect.bottom - 1 - inset;
    {
      Selected pen(dc_, ::CreatePen(PenStyle(line_type), pen_width, first));
      Line(dc_, left, bottom, left, top);
      Line(dc_, left, top, right, top);
    }
    Selected pen(dc_, ::CreatePen(PenStyle(line_type), pen_width, second));
    Line(dc_, right, top, right, bottom);
    // Runs to left - 1 because LineTo omits its end point; with a one-pixel pen the bottom left
    // corner thus takes the second colour.
    Line(dc_, right, bottom, left - 1, bottom);
  }
}

// Effects 1 and 2 blend straight across or down, 3 and 4 go to the end colour at the middle and
// back, and 5 and 6 pass through the middle colour, which the others ignore.
void HtmlGdiCanvas::FillBackground(const HtmlRect& rect, int effect, HtmlColour begin, HtmlColour middle,
                                   HtmlColour end, int) {
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  // The second half starts where the first stops and runs to the full edge, so an odd size leaves
  // no gap: a width of 101 splits into 50 and 51.
  const int half_width = (r.right - r.left) / 2;
  const int half_height = (r.bottom - r.top) / 2;
  switch (effect) {
    case 1:
      Gradient(dc_, r, begin, end, false);
      break;
    case 2:
      Gradient(dc_, r, begin, end, true);
      break;
    case 3:
      Gradient(dc_, RECT{r.left, r.top, r.left + half_width, r.bottom}, begin, end, false);
      Gradient(dc_, RECT{r.left + half_width, r.top, r.right, r.bottom}, end, begin, false);
      break;
    case 4:
      Gradient(dc_, RECT{r.left, r.top, r.right, r.top + half_height}, begin, end, true);
      Gradient(dc_, RECT{r.left, r.top + half_height, r.right, r.bottom}, end, begin, true);
      break;
    case 5:
      Gradient(dc_, RECT{r.left, r.top, r.left + half_width, r.bottom}, begin, middle, false);
      Gradient(dc_, RECT{r.left + half_width, r.top, r.right, r.bottom}, middle, end, false);
      break;
    case 6:
      Gradient(dc_, RECT{r.left, r.top, r.right, r.top + half_height}, begin, middle, true);
      Gradient(dc_, RECT{r.left, r.top + half_height, r.right, r.bottom}, middle, end, true);
      break;
    default:
      // Solid, and for now the textured effects too, which come with the shared drawing effects.
      Solid(dc_, r, begin);
      break;
  }
}

// Loads or borrows a handle, then reads its size from the handle itself. Strips are loaded as
// plain bitmaps and cut up in DrawPicture.
HtmlPicture HtmlGdiCanvas::LoadPicture(HtmlPictureKind kind, const HtmlPictureSource& source) {
  const bool icon = kind == HtmlPictureKind::kIcon;
  const UINT type = icon ? IMAGE_ICON : IMAGE_BITMAP;
  // Icons are requested at the wanted size; for bitmaps, 0 keeps the picture's own size.
  const int cx = icon ? source.icon_size.cx : 0;
  const int cy = icon ? source.icon_size.cy : 0;
  HtmlPicture picture;
  HANDLE handle = nullptr;
  switch (source.from) {
    case HtmlPictureFrom::kResource:
      handle = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(source.id), type, cx, cy,
                            LR_DEFAULTCOLOR);
      break;
    case HtmlPictureFrom::kFile:
      handle = ::LoadImageW(nullptr, AsWide(source.path), type, cx, cy,
                            LR_LOADFROMFILE | (icon ? 0 : LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
      break;
    case HtmlPictureFrom::kLibrary:
      // The library can be released at once because LoadImageW, called without LR_SHARED, makes a
      // separate object that does not depend on the module.
      if (HMODULE library = LoadResourceLibrary(source.path)) {
        handle = ::LoadImageW(library, MAKEINTRESOURCEW(source.id), type, cx, cy,
                              icon ? LR_DEFAULTCOLOR : LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
        ::FreeLibrary(library);
      }
      break;
    case HtmlPictureFrom::kHandle:
      handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(source.handle));
      break;
  }
  if (!handle) return picture;
  const HtmlSize size = icon ? IconSize(static_cast<HICON>(handle)) : BitmapSize(static_cast<HBITMAP>(handle));
  picture.handle = reinterpret_cast<std::uintptr_t>(handle);
  // A handle passed in by the caller stays the caller's, and FreePicture leaves it alone.
  picture.owned = source.from != HtmlPictureFrom::kHandle;
  picture.width = size.cx;
  picture.height = size.cy;
  return picture;
}

void HtmlGdiCanvas::DrawPicture(HtmlPictureKind kind, const HtmlPicture& picture, const HtmlPictureDraw& draw) {
  // A picture whose shadow shows only when hot is drawn shifted by the shadow's offsets meanwhile.
  const bool shifted = draw.shadow && (draw.effects & (256 | 512)) == 0;
  const int x = draw.x + (shifted ? draw.shadow_dx : 0);
  const int y = draw.y + (shifted ? draw.shadow_dy : 0);
  // Icons carry their own transparency, so the strip index and mask colour play no part for them.
  if (kind == HtmlPictureKind::kIcon) {
    ::DrawIconEx(dc_, x, y, reinterpret_cast<HICON>(picture.handle), draw.width, draw.height, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC source = ::CreateCompatibleDC(dc_);
  // A bitmap can be selected into one device context at a time, so it must be taken out again
  // below before it is drawn elsewhere or freed.
  HGDIOBJ old = ::SelectObject(source, reinterpret_cast<HBITMAP>(picture.handle));
  int sx = 0;
  int sy = 0;
  int sw = picture.width;
  int sh = picture.height;
  if (kind == HtmlPictureKind::kStrip) {
    // Items are numbered row by row. In a strip 128 wide with 16 by 16 items there are 8 columns,
    // so index 10 is column 2 of row 1, at 32, 16. The inner max prevents division by zero, and
    // the outer one keeps at least one column for the divisions below.
    const int columns = std::max(1, picture.width / std::max(1, draw.item_width));
    sx = (draw.index % columns) * draw.item_width;
    sy = (draw.index / columns) * draw.item_height;
    sw = draw.item_width;
    sh = draw.item_height;
  }
  if (draw.masked) {
    ::TransparentBlt(dc_, x, y, draw.width, draw.height, source, sx, sy, sw, sh, draw.mask_colour);
  } else {
    // COLORONCOLOR drops surplus rows and columns when shrinking, where the default mode would
    // combine their bits and distort the colours. The former mode is put back afterwards.
    const int mode = ::SetStretchBltMode(dc_, COLORONCOLOR);
    ::StretchBlt(dc_, x, y, draw.width, draw.height, source, sx, sy, sw, sh, SRCCOPY);
    ::SetStretchBltMode(dc_, mode);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

// Tiles start at the rectangle's upper left corner and are cut at its right and bottom edges: a
// picture 40 wide in a width of 100 gives tiles of 40, 40 and 20.
void HtmlGdiCanvas::TilePicture(const HtmlRect& rect, const HtmlPicture& picture) {
  // A zero size would keep the loops below from ever advancing.
  if (picture.width <= 0 || picture.height <= 0) return;
  HDC source = ::CreateCompatibleDC(dc_);
  HGDIOBJ old = ::SelectObject(source, reinterpret_cast<HBITMAP>(picture.handle));
  for (int y = rect.top; y < rect.bottom; y += picture.height) {
    for (int x = rect.left; x < rect.right; x += picture.width) {
      ::BitBlt(dc_, x, y, std::min(picture.width, rect.right - x), std::min(picture.height, rect.bottom - y), source, 0,
               0, SRCCOPY);
    }
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

// The kind must match the one given to LoadPicture, since icons and bitmaps are destroyed by
// different calls. The picture is not changed, so call this once for each loaded handle.
void HtmlGdiCanvas::FreePicture(HtmlPictureKind kind, const HtmlPicture& picture) {
  if (!picture.owned || !picture.handle) return;
  if (kind == HtmlPictureKind::kIcon) {
    ::DestroyIcon(reinterpret_cast<HICON>(picture.handle));
  } else {
    ::DeleteObject(reinterpret_cast<HBITMAP>(picture.handle));
  }
}

HtmlSize HtmlGdiCanvas::SystemIconSize() {
  return HtmlSize{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
}

HtmlWindowHost::HtmlWindowHost() {
  hand_cursor_ = ::LoadCursorW(nullptr, IDC_HAND);
  if (!hand_cursor_) {
    // Older systems keep a hand in the help viewer.
    WCHAR windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    std::u16string path(reinterpret_cast<const char16_t*>(windows));
    path += u"\\winhlp32.exe";
    if (HMODULE viewer = LoadResourceLibrary(path)) {
      // The viewer's cursor goes away with its module, so a copy is kept that outlives
      // FreeLibrary.
      if (HCURSOR hand = ::LoadCursorW(viewer, MAKEINTRESOURCEW(106))) hand_cursor_ = ::CopyIcon(hand);
      ::FreeLibrary(viewer);
    }
  }
}

// Loading the system hand again returns the same shared handle, so a different handle must be the
// copy made in the constructor.
HtmlWindowHost::~HtmlWindowHost() {
  // The shared system cursor is not ours to destroy; a copied one is.
  if (hand_cursor_ && hand_cursor_ != ::LoadCursorW(nullptr, IDC_HAND)) ::DestroyCursor(hand_cursor_);
}

HtmlColour HtmlWindowHost::SystemColour(int index) { return ::GetSysColor(index) & 0xFFFFFF; }

// SendMessageW returns after the window has handled the message, so data that lparam points to
// need only live through this call.
void HtmlWindowHost::SendNotify(std::uintptr_t window, unsigned message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  ::SendMessageW(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

// False means there is no hand cursor and the current cursor was left as it is.
bool HtmlWindowHost::SetLinkCursor() {
  if (!hand_cursor_) return false;
  ::SetCursor(hand_cursor_);
  return true;
}

void HtmlWindowHost::OpenUrl(const std::u16string& url) {
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", AsWide(url), nullptr, nullptr, SW_SHOW));
  // ShellExecuteW reports success by a value above 32; lower values are error codes.
  if (result > 32) return;
  // The shell could not: run the open command of the ".htm" file class with the address.
  WCHAR value[MAX_PATH + 1] = {};
  // Reads a key's default value into the shared buffer, overwriting the previous one, so a result
  // must be copied before the next call. It gives false if the key is absent or the value does not
  // fit.
  const auto read_default = [&](const WCHAR* key_name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key_name, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    // The size is in bytes and holds back one character. With the buffer zeroed first, the text
    // ends in a NUL even when the registry value has none.
    DWORD size = sizeof(value) - sizeof(WCHAR);
    std::fill(std::begin(value), std::end(value), 0);
    const bool read = ::RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                      ERROR_SUCCESS;
    ::RegCloseKey(key);
    return read;
  };
  if (!read_default(L".htm")) return;
  // The default value of ".htm" names a file class, whose open command sits under its own key: a
  // value of htmlfile leads to htmlfile\shell\open\command.
  std::u16string command_key(reinterpret_cast<const char16_t*>(value));
  command_key += u"\\shell\\open\\command";
  if (!read_default(AsWide(command_key))) return;
  std::u16string command(reinterpret_cast<const char16_t*>(value));
  // The quoted form is looked for first so that the cut also removes the opening quote; searching
  // for the bare form alone would leave it dangling.
  size_t placeholder = command.find(u"\"%1\"");
  if (placeholder == std::u16string::npos) placeholder = command.find(u"%1");
  if (placeholder != std::u16string::npos) command.resize(placeholder);
  command += u' ';
  command += url;
  // WinExec takes ANSI text. This first call just measures, and the length of -1 makes the count
  // include the terminating NUL.
  const int bytes = ::WideCharToMultiByte(CP_ACP, 0, AsWide(command), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string narrow(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, AsWide(command), -1, narrow.data(), bytes, nullptr, nullptr);
  ::WinExec(narrow.c_str(), SW_SHOW);
}

// Copies the string by its length, so the result does not depend on the resource staying loaded. A
// missing id and an empty string both give an empty result.
std::u16string HtmlWindowHost::LoadResourceText(int id) {
  const WCHAR* text = nullptr;
  // With a length of 0 the call hands out the resource's own characters, which need not end with a NUL.
  const int length = ::LoadStringW(::GetModuleHandleW(nullptr), static_cast<UINT>(id),
                                   reinterpret_cast<WCHAR*>(&text), 0);
  if (length <= 0 || !text) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
}
