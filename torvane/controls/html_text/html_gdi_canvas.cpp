/*
 * Draws and measures styled text, lines, backgrounds and pictures on a borrowed GDI device
 * context. A pass is bracketed by BeginPass, which records the context's font, background mode and
 * colours, and EndPass, which puts them back. Between the two, SelectStyle sets the state that
 * Metrics, MeasureText, FitCount and DrawRun work with, so it has to run before them. Fonts are
 * created on first use and kept across passes in a bounded cache. LoadPicture hands out pictures
 * as plain handles with an ownership flag, and FreePicture goes by that flag.
 */
#include "torvane/controls/html_text/html_gdi_canvas.h"

#include "torvane/controls/html_text/resource_library.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reaching this many fonts empties the whole cache instead of evicting one entry, so the 65th
// distinct style makes the earlier ones be created again when next used.
constexpr size_t kFontCacheSize = 64;

// The handle must be of the type that icon states, since the cast is unchecked. A failed
// measurement gives a zero size, which TilePicture takes as nothing to draw.
HtmlSize PictureSize(bool icon, HANDLE handle) {
  SIZE size{};
  const bool read = icon ? CPPDrawManager::MeasureIcon(static_cast<HICON>(handle), &size)
                         : CPPDrawManager::MeasureBitmap(static_cast<HBITMAP>(handle), &size);
  return read ? HtmlSize{size.cx, size.cy} : HtmlSize{};
}

}  // namespace

// Each saved value has a single slot, so passes cannot nest: a second BeginPass before EndPass
// would overwrite the state to be restored.
void HtmlGdiCanvas::BeginPass() {
  pass_font_.emplace(dc_, ::GetCurrentObject(dc_, OBJ_FONT));  // the device's font, back when the pass ends
  saved_background_mode_ = ::GetBkMode(dc_);
  saved_text_colour_ = ::GetTextColor(dc_);
  saved_background_colour_ = ::GetBkColor(dc_);
}

// Justification is set to zero, not restored, because BeginPass does not record it; left alone,
// GDI would go on stretching the spaces of later text.
void HtmlGdiCanvas::EndPass() {
  ::SetTextJustification(dc_, 0, 0);
  ::SetBkMode(dc_, saved_background_mode_);
  ::SetBkColor(dc_, saved_background_colour_);
  ::SetTextColor(dc_, saved_text_colour_);
  pass_font_.reset();
}

// Looks the font up by size, weight, face and the three flags; styles that differ only in colour
// share one font. The cache owns the returned handle, and a later call that misses may empty the
// cache, so select it at once and do not store it.
HFONT HtmlGdiCanvas::FontFor(const HtmlStyle& style) {
  FontKey key{style.font_size, style.weight, style.italic, style.underline, style.strikeout, style.face};
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  if (fonts_.size() >= kFontCacheSize) {
    // None of the cached fonts may be selected while the cache is emptied; the caller selects the new one.
    ::SelectObject(dc_, ::GetStockObject(SYSTEM_FONT));
    fonts_.clear();
  }
  LOGFONTW font{};
  // Passed on unconverted, so the sign has its LOGFONT meaning: negative is character height,
  // positive is cell height.
  font.lfHeight = style.font_size;
  font.lfWeight = style.weight;
  font.lfItalic = static_cast<BYTE>(style.italic != 0);
  font.lfUnderline = static_cast<BYTE>(style.underline != 0);
  font.lfStrikeOut = static_cast<BYTE>(style.strikeout != 0);
  font.lfCharSet = DEFAULT_CHARSET;
  // GDI face names hold 31 characters plus a terminator. A longer name is cut there, and the
  // zeroed structure supplies the terminator.
  const size_t length = std::min<size_t>(style.face.size(), LF_FACESIZE - 1);
  std::copy_n(style.face.begin(), length, font.lfFaceName);
  // The key is moved from here on; read the style instead.
  CFont& created = fonts_.try_emplace(std::move(key)).first->second;
  created.CreateFontIndirect(&font);
  return created;
}

// A background_mode of 2 paints the background colour behind the text. Any other value leaves it
// transparent, and the colour set here then has no effect on text.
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

// The length is passed explicitly, so the view needs no terminator. The cast relies on WCHAR being
// a 16-bit UTF-16 unit on Windows.
HtmlSize HtmlGdiCanvas::MeasureText(std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()), &size);
  return HtmlSize{size.cx, size.cy};
}

// Counts the leading UTF-16 units whose combined width stays within width; the full length comes
// back when everything fits. No room gives 0 without asking GDI, so a negative remainder may be
// passed.
int HtmlGdiCanvas::FitCount(std::u16string_view text, int width) {
  if (width <= 0) return 0;
  int fit = 0;
  SIZE size{};
  ::GetTextExtentExPointW(dc_, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()), width,
                          &fit, nullptr, &size);
  return fit;
}

// Spreads extra over the given number of break characters in text drawn afterwards: 7 over 3
// spaces widens them by 7 in total. It stays in force until set again or until EndPass.
void HtmlGdiCanvas::SetJustification(int extra, int breaks) { ::SetTextJustification(dc_, extra, breaks); }

void HtmlGdiCanvas::DrawRun(int x, int y, std::u16string_view text) {
  ::TextOutW(dc_, x, y, reinterpret_cast<const WCHAR*>(text.data()), static_cast<int>(text.size()));
}

int HtmlGdiCanvas::PixelsPerInchY() { return ::GetDeviceCaps(dc_, LOGPIXELSY); }

// The device goes between x1 and y1 in the drawing call. The coordinates are all ints, so a
// swapped pair would still compile.
void HtmlGdiCanvas::StrokeLine(int pen_width, int x1, int y1, int x2, int y2, HtmlColour colour, int line_type) {
  CPPDrawManager::StrokeLine(pen_width, x1, dc_, y1, x2, y2, colour, line_type);
}

void HtmlGdiCanvas::StrokeFrame(const HtmlRect& rect, HtmlColour first, HtmlColour second, int line_type,
                                int pen_width) {
  CPPDrawManager::StrokeFrame(rect.left, dc_, rect.top, rect.right, rect.bottom, first, second, line_type, pen_width);
}

void HtmlGdiCanvas::FillBackground(const HtmlRect& rect, int effect, HtmlColour begin, HtmlColour middle,
                                   HtmlColour end, int granularity) {
  draw_manager_.PaintBackgroundEffect(RECT{rect.left, rect.top, rect.right, rect.bottom}, dc_, effect, begin, middle,
                                      end, granularity, 0);
}

HtmlPicture HtmlGdiCanvas::LoadPicture(HtmlPictureKind kind, const HtmlPictureSource& source) {
  const bool icon = kind == HtmlPictureKind::kIcon;
  const UINT type = icon ? IMAGE_ICON : IMAGE_BITMAP;
  // Only icons are loaded at a requested size. Bitmaps keep their natural size and are scaled when
  // drawn.
  const int cx = icon ? source.icon_size.cx : 0;
  const int cy = icon ? source.icon_size.cy : 0;
  HtmlPicture picture;
  HANDLE handle = nullptr;
  switch (source.from) {
    // A null module name means the executable of the process, even if this code is linked into a
    // DLL.
    case HtmlPictureFrom::kResource:
      handle = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(source.id), type, cx, cy,
                            LR_DEFAULTCOLOR);
      break;
    case HtmlPictureFrom::kFile:
      handle = ::LoadImageW(nullptr, AsWide(source.path), type, cx, cy,
                            LR_LOADFROMFILE | (icon ? 0 : LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
      break;
    case HtmlPictureFrom::kLibrary:
      // The library is needed only during the load: without LR_SHARED, LoadImage makes an
      // independent icon or bitmap that outlives FreeLibrary.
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
  const HtmlSize size = PictureSize(icon, handle);
  picture.handle = reinterpret_cast<std::uintptr_t>(handle);
  // Everything loaded here has to be released through FreePicture; a handle that was passed in
  // stays with its provider.
  picture.owned = source.from != HtmlPictureFrom::kHandle;
  picture.width = size.cx;
  picture.height = size.cy;
  return picture;
}

// The kind must be the one the picture was loaded with, because it alone decides what the handle
// is cast to.
void HtmlGdiCanvas::DrawPicture(HtmlPictureKind kind, const HtmlPicture& picture, const HtmlPictureDraw& draw) {
  const auto effects = static_cast<unsigned>(draw.effects);
  switch (kind) {
    case HtmlPictureKind::kIcon:
      draw_manager_.PaintIcon(effects, draw.width, draw.height, dc_, draw.x, draw.y,
                              reinterpret_cast<HICON>(picture.handle), draw.shadow, draw.shadow_dx, draw.shadow_dy,
                              draw.blur_x, draw.blur_y, draw.shadow_colour);
      break;
    case HtmlPictureKind::kBitmap:
      draw_manager_.PaintBitmap(draw.width, draw.height, dc_, draw.x, draw.y, reinterpret_cast<HBITMAP>(picture.handle),
                                draw.masked, draw.mask_colour, effects, draw.shadow, draw.shadow_dx, draw.shadow_dy,
                                draw.blur_x, draw.blur_y, draw.shadow_colour);
      break;
    case HtmlPictureKind::kStrip:
      draw_manager_.PaintStripItem(dc_, draw.x, draw.y, draw.width, draw.height,
                                   reinterpret_cast<HBITMAP>(picture.handle), draw.index, draw.item_width,
                                   draw.item_height, draw.masked, draw.mask_colour, effects, draw.shadow,
                                   draw.shadow_dx, draw.shadow_dy, draw.blur_x, draw.blur_y, draw.shadow_colour);
      break;
  }
}

void HtmlGdiCanvas::TilePicture(const HtmlRect& rect, const HtmlPicture& picture) {
  // Also covers a picture whose size could not be read.
  if (picture.width <= 0 || picture.height <= 0) return;
  // GDI lets a bitmap be selected into only one device context at a time, so the picture must not
  // be selected elsewhere during this call.
  CMemDC source(dc_, reinterpret_cast<HBITMAP>(picture.handle));
  CPPDrawManager::PaintTiled(rect.left, rect.top, rect.Width(), rect.Height(), dc_, source, 0, 0, picture.width,
                             picture.height);
}

// Pass the kind used for loading. The picture is const and keeps its handle value afterwards, so
// call this once per owned picture.
void HtmlGdiCanvas::FreePicture(HtmlPictureKind kind, const HtmlPicture& picture) {
  if (!picture.owned || !picture.handle) return;
  if (kind == HtmlPictureKind::kIcon) {
    ::DestroyIcon(reinterpret_cast<HICON>(picture.handle));
  } else {
    CBitmap owned;  // deleted as it goes
    owned.Attach(reinterpret_cast<HBITMAP>(picture.handle));
  }
}

HtmlSize HtmlGdiCanvas::SystemIconSize() {
  return HtmlSize{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)};
}
