/*
 * Sizes a caption band to its wrapped text and paints it, with the bitmap drawn over the right
 * end. The frame's size message supplies the width, the layout then measures the caption at that
 * width, and painting uses the same font so that the measured height fits. Caption changes come in
 * through the command-update pass and cause a repaint.
 */
#include "torvane/controls/bars/info_bar.h"

int CExtInfoBar::s_eraseCount = 0;

namespace {
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_WORDBREAK | DT_EXTERNALLEADING | DT_EDITCONTROL;
constexpr UINT kDrawFormat = DT_CENTER | DT_WORDBREAK | DT_EXTERNALLEADING | DT_EDITCONTROL | DT_END_ELLIPSIS;
}  // namespace

BEGIN_MESSAGE_MAP(CExtInfoBar, CControlBar)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParentMessage)
END_MESSAGE_MAP()

CExtInfoBar::CExtInfoBar() : m_crBackground(::GetSysColor(COLOR_BTNSHADOW)) { m_cyBottomBorder = 5; }

CExtInfoBar::~CExtInfoBar() = default;

BOOL CExtInfoBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(nullptr, 0, style, parent, id); }

void CExtInfoBar::SetBitmap(HBITMAP bitmap) {
  // The bar owns its bitmap, so the old one is deleted before the new handle is attached. A null
  // handle leaves both sizes at 0.
  m_bitmap.DeleteObject();
  m_bitmap.Attach(bitmap);
  BITMAP form{};
  m_nBitmapWidth = m_nBitmapHeight = 0;
  if (bitmap && ::GetObjectW(bitmap, sizeof form, &form)) m_nBitmapWidth = form.bmWidth, m_nBitmapHeight = form.bmHeight;
  if (m_hWnd) Invalidate();
}

int CExtInfoBar::OnCreate(LPCREATESTRUCTW) {
  if (Default() == -1) return -1;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  LOGFONTW look{};
  look.lfHeight = 15;
  look.lfCharSet = ANSI_CHARSET;
  look.lfPitchAndFamily = FF_SWISS;
  ::lstrcpyW(look.lfFaceName, L"Arial");
  m_font.CreateFontIndirect(&look);
  return 0;
}

LRESULT CExtInfoBar::OnSizeParentMessage(WPARAM wparam, LPARAM lparam) {
  const auto* layout = reinterpret_cast<const ui::SizeParentParams*>(lparam);
  // Stored before the base class handles the message, so that CalcFixedLayout can wrap the caption
  // to the new width.
  m_nAvailableWidth = layout->rect.right - layout->rect.left;
  return OnSizeParent(wparam, lparam);
}

CSize CExtInfoBar::CalcFixedLayout(BOOL, BOOL) {
  CRect adjust(0, 0, 0, 0);
  CalcInsideRect(adjust, TRUE);
  // CalcInsideRect shrinks an empty rectangle, so adjust.Width() is negative: insets of 6 on both
  // sides give -12, and 400 available pixels leave 388 for the text.
  CRect text(0, 0, m_nAvailableWidth + adjust.Width(), 0);
  if (m_hWnd) {
    CClientDC dc(this);
    const ScopedSelection font(dc, m_font);
    dc.DrawText(m_strCaption, &text, kMeasureFormat);
  }
  return CSize(ui::kStretchedBar, text.Height() + m_cyTopBorder + m_cyBottomBorder);
}

BOOL CExtInfoBar::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_crBackground);
  if (++s_eraseCount > 1) {
    Invalidate(TRUE);
    s_eraseCount = 0;
  }
  return TRUE;
}

void CExtInfoBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect inside = client;
  CalcInsideRect(inside, TRUE);
  CRect r(inside.left, client.top - 2, inside.right, client.bottom + 2);
  {
    const ScopedSelection font(dc, m_font);
    dc.SetTextColor(m_crText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strCaption, &r, kDrawFormat);
  }
  if (m_bitmap.m_hObject)
    dc.DrawState(CPoint(r.right - m_nBitmapWidth, (r.bottom - m_nBitmapHeight) / 2),
                 CSize(m_nBitmapWidth, m_nBitmapHeight), static_cast<HBITMAP>(m_bitmap), DST_BITMAP);
}

void CExtInfoBar::OnUpdateCmdUI(CWnd* target, BOOL) {
  CExtInfoBarCmdUI update(this);
  update.m_nID = kCaptionCommand;
  update.m_pOther = this;
  // The bar is asked first; the target gets the update only when the bar did not handle it.
  if (!update.DoUpdate(this) && target) update.DoUpdate(target);
}

void CExtInfoBarCmdUI::SetText(const WCHAR* text) {
  const CString caption = text ? text : L"";
  // Update handlers run again and again, so an equal caption must not cause a repaint.
  if (caption == bar_->m_strCaption) return;
  bar_->m_strCaption = caption;
  if (bar_->m_hWnd) bar_->Invalidate(TRUE);
}
