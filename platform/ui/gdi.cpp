#include "platform/ui/gdi.h"

#include "platform/ui/temp_objects.h"
#include "platform/ui/wnd.h"

namespace {

template <class T>
T* TempWrapper(HGDIOBJ handle) {
  if (!handle) return nullptr;
  // One pool for every GDI type: a handle is one object whatever wrapper type asked first.
  return static_cast<T*>(ui::detail::TempPool<CGdiObject>::Current().Get(handle, [handle] {
    auto object = std::make_unique<T>();
    object->AttachShared(handle);
    return object;
  }));
}

}  // namespace


BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  DeleteObject();
  m_hObject = object;
  owned_ = true;
  return TRUE;
}

BOOL CGdiObject::AttachShared(HGDIOBJ object) {
  if (!Attach(object)) return FALSE;
  owned_ = false;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL deleted = owned_ ? ::DeleteObject(m_hObject) : TRUE;
  m_hObject = nullptr;
  return deleted;
}

CFont* CFont::FromHandle(HFONT font) { return TempWrapper<CFont>(font); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return TempWrapper<CBrush>(brush); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TempWrapper<CBitmap>(bitmap); }
CRgn* CRgn::FromHandle(HRGN region) { return TempWrapper<CRgn>(region); }

BOOL CBitmap::LoadBitmap(UINT id) {
  return Attach(::LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  return ui::detail::TempPool<CDC>::Current().Get(dc, [dc] {
    auto object = std::make_unique<CDC>();
    object->Attach(dc);
    return object;
  });
}

BOOL CDC::Attach(HDC dc) {
  if (!dc) return FALSE;
  DeleteDC();
  m_hDC = dc;
  owned_ = false;  // attached DCs belong to whoever made them
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  DeleteDC();
  m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  owned_ = true;
  return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  const BOOL deleted = owned_ ? ::DeleteDC(m_hDC) : TRUE;
  m_hDC = nullptr;
  return deleted;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return TempWrapper<CGdiObject>(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

CSize CDC::GetTextExtent(const CString& text) const {
  SIZE size{};
  ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &size);
  return size;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  const COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

CPaintDC::CPaintDC(CWnd* wnd) : hwnd_(wnd->m_hWnd) { m_hDC = ::BeginPaint(hwnd_, &m_ps); owned_ = false; }
CPaintDC::~CPaintDC() {
  ::EndPaint(hwnd_, &m_ps);
  m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(hwnd_); owned_ = false; }
CClientDC::~CClientDC() {
  ::ReleaseDC(hwnd_, m_hDC);
  m_hDC = nullptr;
}

CClientDC::CClientDC(HWND window) : hwnd_(window) { m_hDC = ::GetDC(hwnd_); owned_ = false; }

CWindowDC::CWindowDC(CWnd* wnd) : hwnd_(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(hwnd_); owned_ = false; }
CWindowDC::CWindowDC(HWND window) : hwnd_(window) { m_hDC = ::GetWindowDC(hwnd_); owned_ = false; }
CWindowDC::~CWindowDC() {
  ::ReleaseDC(hwnd_, m_hDC);
  m_hDC = nullptr;
}

CMemDC::CMemDC(HDC like, HBITMAP bitmap) {
  m_hDC = ::CreateCompatibleDC(like);
  if (m_hDC) previous_ = SelectObject(bitmap);
}

CMemDC::CMemDC(CDC* target, const RECT& area) : target_(target), area_(area) {
  memory_ = target->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER;
  if (!memory_) {
    m_hDC = target->m_hDC;
    owned_ = false;
    return;
  }
  if (area_.IsRectEmpty()) target->GetClipBox(&area_);
  CreateCompatibleDC(target);
  bitmap_.CreateCompatibleBitmap(target, area_.right, area_.bottom);
  previous_ = SelectObject(bitmap_.m_hObject);
  if (area_.top > 0) ExcludeClipRect(CRect(0, 0, area_.right, area_.top));
  if (area_.left > 0) ExcludeClipRect(CRect(0, 0, area_.left, area_.bottom));
}

CMemDC::~CMemDC() {
  if (!memory_) {
    m_hDC = nullptr;
    return;
  }
  if (target_ && HoldsBitmap()) {
    target_->BitBlt(area_.left, area_.top, area_.Width(), area_.Height(), this, area_.left, area_.top, SRCCOPY);
  }
  if (previous_) SelectObject(previous_);
}
