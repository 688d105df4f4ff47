// CToolBar and CStatusBar: the two control bars over their common controls.
#include "platform/ui/control_bar.h"

#include "platform/ui/gdi.h"
#include "platform/ui/win_app.h"

#include <algorithm>
#include <iterator>

namespace {

// Space around a status pane's text, in SM_CXEDGE units.
constexpr int kPaneEdges = 3;

// The struct starts zeroed, so an index the control refuses reads as command 0 with style 0.
TBBUTTON ButtonAt(const CWnd& toolbar, int index) {
  TBBUTTON button{};
  toolbar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
  return button;
}

// The update object of a status bar pane: its text, enabled state and pop-out look.
class StatusCmdUI : public CCmdUI {
 public:
  CStatusBar* bar = nullptr;
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    // The pane keeps its text: while disabled it is shown empty, and enabling it sends the text
    // again through UpdateAllPanes.
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
  }
  void SetCheck(int check) override {
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
  }
  void SetText(const WCHAR* text) override { bar->SetPaneText(static_cast<int>(m_nIndex), text); }
};

}  // namespace

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrl_style, DWORD style, CRect borders, UINT id) {
  SetBorders(borders.left, borders.top, borders.right, borders.bottom);
  // The control sets up its tooltips at creation, so the bar's style has to reach the control
  // style before CreateBar.
  if (style & CBRS_TOOLTIPS) ctrl_style |= TBSTYLE_TOOLTIPS;
  if (!CreateBar(TOOLBARCLASSNAMEW, ctrl_style, style, parent, id)) return FALSE;
  // The control must know the size of TBBUTTON before SetButtons adds the first button.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() {
  control_.m_hWnd = m_hWnd;
  return control_;
}

// Replaces all buttons. Images are numbered over the commands alone: the ids A, ID_SEPARATOR, B
// give A image 0 and B image 1. Null ids make count separators, and a count of 0 leaves the
// toolbar empty and succeeds.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  while (GetCount() > 0) SendMessage(TB_DELETEBUTTON, 0);
  if (count <= 0) return TRUE;
  std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON& button = buttons[static_cast<size_t>(i)];
    button.fsState = TBSTATE_ENABLED;
    if (ids && ids[i] != ID_SEPARATOR) {
      button.idCommand = static_cast<int>(ids[i]);
      button.iBitmap = image++;
      button.fsStyle = BTNS_BUTTON;
    } else {
      button.fsStyle = BTNS_SEP;
    }
  }
  return static_cast<BOOL>(
      SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data())));
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  // TBIF_BYINDEX makes the control take index as a position, not a command id. What the mask
  // leaves out, such as state and text, stays as it was.
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE;
  info.idCommand = static_cast<int>(id);
  info.fsStyle = static_cast<BYTE>(style);
  // A separator's "image" is its width.
  if (style & BTNS_SEP) {
    info.dwMask |= TBIF_SIZE;
    info.cx = static_cast<WORD>(image);
  } else {
    info.dwMask |= TBIF_IMAGE;
    info.iImage = image;
  }
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  const TBBUTTON button = ButtonAt(*this, index);
  id = static_cast<UINT>(button.idCommand);
  style = button.fsStyle;
  image = button.iBitmap;
}

UINT CToolBar::GetItemID(int index) const {
  const TBBUTTON button = ButtonAt(*this, index);
  // SetButtonInfo can give a separator a command id, so the style decides.
  return (button.fsStyle & BTNS_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

BOOL CToolBar::SetButtonText(int index, const WCHAR* text) {
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = const_cast<WCHAR*>(text);
  return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)));
}

CString CToolBar::GetButtonText(int index) const {
  WCHAR buffer[256] = {};
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = buffer;
  info.cchText = static_cast<int>(std::size(buffer));
  if (SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)) < 0) return CString();
  return CString(buffer);
}

void CToolBar::SetSizes(CSize button, CSize image) {
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  // The buttons' extent as the toolbar has laid them out (hidden ones have empty rectangles).
  CRect extent;
  for (int i = 0, count = GetCount(); i < count; ++i) {
    CRect item;
    GetItemRect(i, &item);
    if (!item.IsRectEmpty()) extent.UnionRect(extent, item);
  }
  if (extent.IsRectEmpty()) {
    const auto size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    extent.SetRect(0, 0, LOWORD(size), HIWORD(size));
  }
  CRect inside;
  CalcInsideRect(inside, horizontal);
  // The right and bottom edges are used instead of the extent's size, so space before the first
  // button counts. Insetting an empty rectangle by the borders makes its size negative, so
  // subtracting it adds them: borders of 6 on each side give -12, and buttons ending at 100 need
  // 112.
  const int width = extent.right - inside.Width(), height = extent.bottom - inside.Height();
  if (horizontal) return {stretch ? ui::kStretchedBar : width, height};
  return {width, stretch ? ui::kStretchedBar : height};
}

// Lets the target update the buttons in turn through one state object, whose id, index and flag
// are therefore set afresh for each. A button that no update handler took is disabled only when
// the caller asks for it and the target has no handler for the command itself.
void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) {
  CToolCmdUI state;
  state.m_pOther = this;
  for (int i = 0, count = GetCount(); i < count; ++i) {
    const TBBUTTON button = ButtonAt(*this, i);
    if (button.fsStyle & BTNS_SEP) continue;
    state.m_nID = static_cast<UINT>(button.idCommand);
    state.m_nIndex = static_cast<UINT>(i);
    state.m_bEnableChanged = FALSE;
    const BOOL handled = state.DoUpdate(target);
    if (!handled && disable_if_no_handler && !ui::HasCommandHandler(target, state.m_nID)) state.Enable(FALSE);
  }
}

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
  ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrl_style, DWORD style, UINT id) {
  return CreateBar(STATUSCLASSNAMEW, ctrl_style, style, parent, id);
}

CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() {
  control_.m_hWnd = m_hWnd;
  return control_;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || count > 255) return FALSE;  // the control's limit of parts
  panes_.assign(static_cast<size_t>(count), Pane{});
  {
    // Widths are measured in the control's own font. The block gives the device context back
    // before the panes are laid out.
    CClientDC dc(this);
    const ScopedSelection font(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    for (int i = 0; i < count; ++i) {
      Pane& pane = panes_[static_cast<size_t>(i)];
      pane.id = ids ? ids[i] : ID_SEPARATOR;
      // The string resource fixes the pane's width until SetPaneInfo changes it: a longer text
      // given to SetPaneText later gets no more room.
      if (pane.id != ID_SEPARATOR && pane.text.LoadString(pane.id)) pane.width = dc.GetTextExtent(pane.text).cx;
      if (pane.id == ID_SEPARATOR && i == 0) pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
    }
  }
  UpdateAllPanes(TRUE, TRUE);
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  const auto it = std::find_if(panes_.begin(), panes_.end(), [id](const Pane& pane) { return pane.id == id; });
  return it == panes_.end() ? -1 : static_cast<int>(it - panes_.begin());
}

UINT CStatusBar::GetItemID(int index) const { return ValidIndex(index) ? panes_[static_cast<size_t>(index)].id : 0; }

void CStatusBar::GetItemRect(int index, RECT* rect) const {
  SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  // A bad index leaves the three outputs untouched, so callers should set them first.
  if (!ValidIndex(index)) return;
  const Pane& pane = panes_[static_cast<size_t>(index)];
  id = pane.id, style = pane.style, width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (!ValidIndex(index)) return;
  Pane& pane = panes_[static_cast<size_t>(index)];
  pane.id = id, pane.style = style, pane.width = width;
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return ValidIndex(index) ? panes_[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  // StatusCmdUI comes here with each Enable and SetCheck; stopping at an equal style spares the
  // control a full refresh.
  if (!ValidIndex(index) || panes_[static_cast<size_t>(index)].style == style) return;
  panes_[static_cast<size_t>(index)].style = style;
  UpdateAllPanes(TRUE, TRUE);
}

CString CStatusBar::GetPaneText(int index) const {
  return ValidIndex(index) ? panes_[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, const WCHAR* text, BOOL update) {
  if (!ValidIndex(index)) return FALSE;
  Pane& pane = panes_[static_cast<size_t>(index)];
  if (pane.text == CString(text)) return TRUE;
  pane.text = text;
  // The part index takes the low byte of the message's first parameter and the look flags lie
  // above it: pane 2 with SBT_POPOUT (0x0200) gives 0x0202. The limit of 255 panes in
  // SetIndicators keeps each index within that byte.
  const UINT look = pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
  SendMessage(SB_SETTEXTW, static_cast<WPARAM>(index) | look,
              reinterpret_cast<LPARAM>((pane.style & SBPS_DISABLED) ? L"" : pane.text.GetString()));
  if (update) UpdateWindow();
  return TRUE;
}

void CStatusBar::UpdateAllPanes(BOOL update_rects, BOOL update_text) {
  if (update_rects && !panes_.empty()) {
    // Fixed panes take their width and margins; the stretching pane (the first one that has the style) the rest.
    CRect client;
    GetClientRect(&client);
    const int margins = kPaneEdges * GetSystemMetrics(SM_CXEDGE);
    int fixed = 0;
    size_t stretching = panes_.size();
    for (size_t i = 0; i < panes_.size(); ++i) {
      if ((panes_[i].style & SBPS_STRETCH) && stretching == panes_.size()) {
        stretching = i;
      } else {
        fixed += panes_[i].width + margins;
      }
    }
    // The control wants right edges, not widths. With a client width of 400, margins of 6, a
    // stretching first pane and two panes of 40 and 30, fixed is 46 + 36 = 82, the first pane gets
    // 318, and the edges are 318, 364 and 400.
    std::vector<int> right_edges(panes_.size());
    int right = 0;
    for (size_t i = 0; i < panes_.size(); ++i) {
      const int extent = panes_[i].width + margins;
      // In a narrow window the stretching pane keeps its own width and margins, and the panes
      // after it run past the right edge.
      right += i == stretching ? std::max(extent, client.Width() - fixed) : extent;
      right_edges[i] = right;
    }
    SendMessage(SB_SETPARTS, right_edges.size(), reinterpret_cast<LPARAM>(right_edges.data()));
  }
  // This follows the parts, since a text can only go to a part that exists. The look flags travel
  // with the text, so a changed style needs this step too.
  if (update_text) {
    for (size_t i = 0; i < panes_.size(); ++i) {
      const Pane& pane = panes_[i];
      const UINT look = pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
      SendMessage(SB_SETTEXTW, i | look,
                  reinterpret_cast<LPARAM>((pane.style & SBPS_DISABLED) ? L"" : pane.text.GetString()));
    }
  }
}

void CStatusBar::OnSize(UINT, int, int) {
  // The control takes its new size first, then the edges are computed from the new client width.
  // The texts have not changed.
  Default();
  UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM height, LPARAM) {
  // Kept for CalcFixedLayout, then passed on to the control.
  min_height_ = static_cast<int>(height);
  return Default();
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  TEXTMETRICW metrics{};
  {
    CClientDC dc(this);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    const ScopedSelection selection(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    dc.GetTextMetrics(&metrics);
  }
  int horizontal_border = 0, vertical_border = 0, spacing = 0;
  GetStatusBarCtrl().GetBorders(horizontal_border, vertical_border, spacing);
  // The minimum bounds the text part and the borders come on top: a text height of 16, edges of 2,
  // a minimum of 0 and a vertical border of 2 give 20 + 4 = 24.
  const int height =
      std::max<int>(metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE), min_height_) + 2 * vertical_border;
  int width = 0;
  for (const Pane& pane : panes_) width += pane.width + kPaneEdges * GetSystemMetrics(SM_CXEDGE);
  CRect inside;
  CalcInsideRect(inside, horizontal);
  return {stretch ? ui::kStretchedBar : width - inside.Width(), height - inside.Height()};
}

void CStatusBar::OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) {
  StatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  for (int i = 0; i < GetCount(); ++i) {
    state.m_nID = panes_[static_cast<size_t>(i)].id;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.m_nIndex = static_cast<UINT>(i);
    // Unlike in the toolbar, a handler for the command itself does not keep the pane enabled; only
    // an update handler does.
    if (!state.DoUpdate(target) && disable_if_no_handler) state.Enable(FALSE);
  }
}
