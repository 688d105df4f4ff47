// GDI objects and device contexts, each owning its handle (RAII): a wrapper made by a constructor or Create* deletes
// its object; FromHandle gives a temporary wrapper that owns nothing.
#pragma once

#include "platform/ui/cstring.h"
#include "platform/ui/geometry.h"

#include <windows.h>

class CGdiObject {
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() { DeleteObject(); }

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  // Wraps an object that belongs to someone else (stock, system or temporary): never deleted here.
  BOOL AttachShared(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

 protected:
  bool owned_ = true;
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  static CFont* FromHandle(HFONT font);
  BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
  BOOL GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font) != 0; }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH brush);
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  // System colour brushes belong to the system: never deleted.
  BOOL CreateSysColorBrush(int index) { return AttachShared(::GetSysColorBrush(index)); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};

class CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP bitmap);
  BOOL LoadBitmap(UINT id);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  BOOL GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info) != 0; }
};

class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  // mode: ALTERNATE or WINDING.
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  static CRgn* FromHandle(HRGN region);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
};

class CPalette : public CGdiObject {
 public:
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
};

class CWnd;

class CDC {
 public:
  HDC m_hDC = nullptr;

  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() { DeleteDC(); }

  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // Selection; the previous object comes back as a temporary wrapper.
  CGdiObject* SelectObject(CGdiObject* object);
  CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
  CBitmap* SelectObject(CBitmap* bitmap) {
    return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
  }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
  int DrawText(const CString& text, RECT* rect, UINT format) {
    return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
  }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Shapes, edges and frames.
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  void FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
  void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
  // edge: EDGE_* / BDR_*; flags: BF_*.
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  // A one-pixel frame: top and left edges in top_left, bottom and right in bottom_right.
  void Draw3dRect(const RECT* rect, COLORREF top_left, COLORREF bottom_right);
  void Draw3dRect(int x, int y, int width, int height, COLORREF top_left, COLORREF bottom_right);
  // A bitmap, icon or text drawn as a state (DST_*, DSS_*: greyed, disabled...).
  BOOL DrawState(CPoint at, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);
  BOOL DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, static_cast<UINT>(text.GetLength()), nullptr);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int swidth, int sheight,
                  DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, swidth, sheight, rop);
  }

  // Gradients and transparent copies (msimg32).
  BOOL GradientFill(TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, DWORD mode) {
    return ::GradientFill(m_hDC, vertices, vertex_count, mesh, mesh_count, mode);
  }
  // rect filled from `from` to `to`, top to bottom (vertical) or left to right.
  BOOL FillGradient(const RECT& rect, COLORREF from, COLORREF to, BOOL vertical);
  // Copies source's rectangle, stretched to the destination, leaving out the pixels of transparent.
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int swidth, int sheight,
                      UINT transparent) {
    return ::TransparentBlt(m_hDC, x, y, width, height, source->m_hDC, sx, sy, swidth, sheight, transparent);
  }

  // Clipping and regions.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  int SelectClipRgn(CRgn* region, int mode) {
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
  }
  int GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }
  int ExcludeClipRect(const RECT* rect) {
    return ::ExcludeClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
  }
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }

 protected:
  bool owned_ = true;
};

// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  HWND hwnd_;
};

// GetDC / GetWindowDC, released in the destructor; HWND_DESKTOP (or a null window) is the screen.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  explicit CClientDC(HWND window);
  ~CClientDC() override;

 private:
  HWND hwnd_;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  explicit CWindowDC(HWND window);
  ~CWindowDC() override;

 private:
  HWND hwnd_;
};

// A memory DC, in one of two forms. Holding: compatible with `like`, with a bitmap the caller keeps selected for the
// object's life. Double buffer: drawing goes into a bitmap of its own at the target's coordinates and is copied to the
// target's area in one transfer when the object ends; the area is the target's clip box unless given, and the bitmap
// covers everything from the origin to the area's far corner, clipped to the area. A printing target is drawn on
// directly.
class CMemDC : public CDC {
 public:
  CMemDC(HDC like, HBITMAP bitmap);
  explicit CMemDC(CDC* target, const RECT& area = {});
  ~CMemDC() override;
  // Whether the DC was made and the bitmap (its own, or the caller's) is selected in it.
  bool HoldsBitmap() const { return m_hDC && previous_; }

 private:
  CDC* target_ = nullptr;  // the double buffer's
  CRect area_;
  CBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  bool memory_ = true;
};

// An object selected into a DC for the holder's life; the one it replaced goes back at the end. A null object
// selects nothing. Declare the object before the selection, so that it is deselected before it is deleted.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
  ScopedSelection(HDC dc, const CGdiObject& object) : ScopedSelection(dc, object.m_hObject) {}
  ~ScopedSelection() {
    if (previous_) ::SelectObject(dc_, previous_);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A palette selected into a DC and realised for the holder's life; the one it replaced goes back at the end. A null
// palette selects nothing. Declare the palette before the selection, so that it is deselected before it is deleted.
class ScopedPalette {
 public:
  ScopedPalette(HDC dc, HPALETTE palette)
      : dc_(dc), previous_(palette ? ::SelectPalette(dc, palette, FALSE) : nullptr) {
    if (previous_) ::RealizePalette(dc_);
  }
  ~ScopedPalette() {
    if (previous_) ::SelectPalette(dc_, previous_, FALSE);
  }
  ScopedPalette(const ScopedPalette&) = delete;
  ScopedPalette& operator=(const ScopedPalette&) = delete;

 private:
  HDC dc_;
  HPALETTE previous_;
};

// The DC's state (selections, colours, modes, clipping) saved for the holder's life and restored at its end. Objects
// selected while it is held must outlive it: declare them before it.
class ScopedSavedDC {
 public:
  explicit ScopedSavedDC(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  ~ScopedSavedDC() {
    if (saved_) ::RestoreDC(dc_, saved_);
  }
  ScopedSavedDC(const ScopedSavedDC&) = delete;
  ScopedSavedDC& operator=(const ScopedSavedDC&) = delete;

 private:
  HDC dc_;
  int saved_;
};
