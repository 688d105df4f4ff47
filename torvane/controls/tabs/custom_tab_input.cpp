// The custom tab control's input: presses, hot and auto-repeating buttons, dragging tabs, the label editor.
#include "torvane/controls/tabs/custom_tab_ctrl.h"

#include <memory>

using custom_tab::kButtonAbsent;
using custom_tab::kButtonClose;
using custom_tab::kButtonFirst;
using custom_tab::kButtonHot;
using custom_tab::kButtonLast;
using custom_tab::kButtonNext;
using custom_tab::kButtonNormal;
using custom_tab::kButtonPressed;
using custom_tab::kButtonPrevious;
using custom_tab::TabButton;
using custom_tab::TabHitNone;

namespace {

constexpr UINT kEditId = 1;

struct ButtonKind {
  TabButton button;
  int hit;
  int mode;
};
// The table ties each button to its hit code and to the layout mode it triggers. kButtonClose has
// to stay last: OnTimer stops its search there, so an entry placed after it would never
// auto-repeat.
constexpr ButtonKind kButtons[] = {
    {kButtonFirst, custom_tab::TabHitFirst, custom_tab::TabLayoutFirst},
    {kButtonPrevious, custom_tab::TabHitPrevious, custom_tab::TabLayoutScrollLeft},
    {kButtonNext, custom_tab::TabHitNext, custom_tab::TabLayoutScrollRight},
    {kButtonLast, custom_tab::TabHitLast, custom_tab::TabLayoutLast},
    {kButtonClose, custom_tab::TabHitClose, custom_tab::TabLayoutRecompute},
};

// The casts to short keep the sign: while the mouse is captured, a point left of or above the
// window has negative coordinates, which plain LOWORD and HIWORD would turn into large positive
// ones.
CPoint PointOf(LPARAM lparam) { return CPoint(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))); }

}  // namespace

int CCustomTabCtrl::HitTest(int x, int y) const { return m_geometry.HitTest(m_tabs, x, y); }

BOOL CCustomTabCtrl::PreTranslateMessage(MSG* msg) {
  if ((Styles() & TabItemTips) && m_ctrlToolTip.m_hWnd &&
      (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP)) {
    m_ctrlToolTip.RelayEvent(msg);
  }
  return CWnd::PreTranslateMessage(msg);
}

void CCustomTabCtrl::OnLButtonDown(UINT flags, CPoint point) {
  const int hit = HitTest(point.x, point.y);
  NotifyParent(hit, NM_CLICK, point);
  ProcessLButtonDown(flags, hit, point);
  Default();
}

// Shared by the single and the double click. A button acts at once on the press; a tab may arm a
// drag and then is highlighted or selected. The return value is the hit as it was before any
// layout change made here.
int CCustomTabCtrl::ProcessLButtonDown(UINT flags, int hit, CPoint point) {
  // With the capture, moves and the release still arrive when the pointer leaves the window;
  // OnLButtonUp gives it back.
  SetCapture();
  if (hit == TabHitNone) {
    m_nPressedPart = TabHitNone;
    return hit;
  }
  for (const ButtonKind& kind : kButtons) {
    if (kind.hit != hit) continue;
    m_nPressedPart = hit;
    m_geometry.buttons[kind.button] = kButtonPressed;
    RecalcLayout(kind.mode, m_tabs.selection);
    Invalidate(FALSE);
    if (kind.button != kButtonClose) {
      // The timer ticks about every 100 ms but OnTimer wants 250 ms between steps. After a press
      // at 0 the ticks at 100 and 200 do nothing, the one at 300 scrolls, and the next step comes
      // at 600.
      m_dwLastRepeatTime = m_tickCount();
      SetTimer(IDT_TAB_REPEAT, 100);
    }
    return hit;
  }
  const bool ctrl = (flags & MK_CONTROL) != 0;
  const DWORD styles = Styles();
  // A drag needs both its style and its cursor. It is only armed here: the drop target stays
  // TabHitNone until the 300 ms timer fires, so a short click moves nothing.
  if (((styles & TabDragReorder) && !ctrl && m_hCursorMove) || ((styles & TabDragDuplicate) && ctrl && m_hCursorCopy)) {
    m_nPressedPart = hit;
    m_nDropTarget = TabHitNone;
    SetTimer(IDT_TAB_DRAG, 300);
  } else {
    m_nPressedPart = TabHitNone;
  }
  if ((styles & TabCtrlClickHighlight) && ctrl) {
    HighlightItem(hit, TRUE, TRUE);
  } else {
    // Compared before SetCurSel, which may change the selection; the parent is then told the
    // resulting selection rather than the hit.
    const bool changed = hit != m_tabs.selection;
    SetCurSel(hit, TRUE, ctrl);
    if (changed) NotifyParent(m_tabs.selection, TabNotifySelChanged, point);
  }
  for (int i = 0; i < m_tabs.Count(); ++i) {
    if (m_tabs.items[static_cast<size_t>(i)].highlight_changed) NotifyParent(i, TabNotifyHighlightChanged, point);
  }
  return hit;
}

// The second press selects like a first one and may arm a drag, so the pressed part is cleared
// before editing; a drag timer that still fires then finds no tab and stops. The point is tested
// again because selecting can shift the layout, and the editor should open only if the same tab is
// still under the pointer.
void CCustomTabCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  const int hit = ProcessLButtonDown(flags, HitTest(point.x, point.y), point);
  if (hit >= 0) {
    m_nPressedPart = TabHitNone;
    if (HitTest(point.x, point.y) == hit) EditLabel(hit);
  }
  if (!m_hWnd) return;
  NotifyParent(HitTest(point.x, point.y), NM_DBLCLK, point);
  Default();
}

void CCustomTabCtrl::SetButtonsNormal() {
  for (const ButtonKind& kind : kButtons) {
    // kButtonAbsent must survive a reset, as it marks a button the layout does not show.
    if (m_geometry.buttons[kind.button] != kButtonAbsent) m_geometry.buttons[kind.button] = kButtonNormal;
  }
}

void CCustomTabCtrl::OnLButtonUp(UINT flags, CPoint) {
  if (m_geometry.ButtonCount() > 0) {
    SetButtonsNormal();
    Invalidate(FALSE);
    KillTimer(IDT_TAB_REPEAT);
  }
  if (m_nPressedPart >= 0) {
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const HCURSOR cursor = ::GetCursor();
    // The cursor tells whether a drag is running, since OnTimer sets it once the drag starts. It
    // must also agree with Ctrl at the release: with the move cursor showing and Ctrl held,
    // neither branch runs and the tab stays put.
    if (cursor && cursor == m_hCursorCopy && ctrl) {
      CopyItem(m_nPressedPart, m_nDropTarget);
    } else if (cursor && cursor == m_hCursorMove && !ctrl) {
      MoveItem(m_nPressedPart, m_nDropTarget);
    }
  }
  KillTimer(IDT_TAB_DRAG);
  // Cleared only now because the copy and the move above read both values.
  m_nPressedPart = TabHitNone;
  m_nDropTarget = TabHitNone;
  ::ReleaseCapture();
}

void CCustomTabCtrl::OnRButtonDown(UINT, CPoint point) {
  NotifyParent(HitTest(point.x, point.y), NM_RCLICK, point);
  Default();
}

LRESULT CCustomTabCtrl::OnRButtonDblClk(WPARAM, LPARAM lparam) {
  const CPoint point = PointOf(lparam);
  NotifyParent(HitTest(point.x, point.y), NM_RDBLCLK, point);
  return Default();
}

void CCustomTabCtrl::OnMouseMove(UINT flags, CPoint point) {
  // Windows drops a leave request once it has been delivered, so it is renewed on each move.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
  const int hit = HitTest(point.x, point.y);
  for (const ButtonKind& kind : kButtons) {
    int& state = m_geometry.buttons[kind.button];
    if (state == kButtonAbsent) continue;
    // Sliding off a held button makes it normal, which pauses the auto-repeat, as OnTimer steps
    // only pressed buttons; sliding back presses it again. While the left button or another part
    // is held, no button turns hot.
    if (hit != kind.hit) {
      state = kButtonNormal;
    } else if (m_nPressedPart == kind.hit) {
      state = kButtonPressed;
    } else {
      state = (m_nPressedPart != TabHitNone || (flags & MK_LBUTTON)) ? kButtonNormal : kButtonHot;
    }
    Invalidate(FALSE);
  }
  // Past this point a tab is being dragged: OnTimer has given m_nDropTarget a tab index.
  if (m_nPressedPart < 0 || m_nDropTarget < 0 || m_tabs.Count() == 0) return;
  // The drop target moves by at most one place per mouse message.
  const int count = m_tabs.Count();
  // The target can be one past the end: with 5 tabs and t = 4, a move to the right stores 5. It is
  // brought back to 4 here before it indexes the items.
  m_nDropTarget = std::min(m_nDropTarget, count - 1);
  // A quarter of the height widens the text box into a zone where the target stays. With a height
  // of 20 and text from 40 to 100, x from 35 to 104 changes nothing, 105 goes to the next tab and
  // 34 to the previous one.
  const int t = m_nDropTarget, next = std::min(t + 1, count - 1), quarter = m_geometry.height / 4;
  CRect client;
  GetClientRect(&client);
  const custom_tab::Box& text = m_tabs.items[static_cast<size_t>(t)].text_box;
  if (point.x < client.right) {
    if (point.x >= text.right + quarter) {
      m_nDropTarget = t + 1;
      RecalcLayout(custom_tab::TabLayoutEnsureVisible, next);
      Invalidate(FALSE);
    } else if (point.x < text.left - quarter) {
      if (t > 0) m_nDropTarget = t - 1;
      RecalcLayout(custom_tab::TabLayoutEnsureVisible, m_nDropTarget);
      Invalidate(FALSE);
    }
  } else {
    // Beyond the right edge the tabs also scroll, so that hidden ones can be reached.
    m_nDropTarget = t + 1;
    RecalcLayout(custom_tab::TabLayoutScrollRight, next);
    Invalidate(FALSE);
  }
}

void CCustomTabCtrl::OnMouseLeave() {
  if (m_geometry.buttons[kButtonFirst] || m_geometry.buttons[kButtonPrevious] || m_geometry.buttons[kButtonClose]) {
    SetButtonsNormal();
    Invalidate(FALSE);
    KillTimer(IDT_TAB_REPEAT);
  }
}

void CCustomTabCtrl::OnTimer(UINT_PTR id) {
  Default();
  if (id == IDT_TAB_REPEAT) {
    const DWORD now = m_tickCount();
    for (const ButtonKind& kind : kButtons) {
      if (kind.button == kButtonClose) break;
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x100 it
      // gives 272.
      if (m_geometry.buttons[kind.button] != kButtonPressed || now - m_dwLastRepeatTime < 250) continue;
      RecalcLayout(kind.mode, m_tabs.selection);
      Invalidate(FALSE);
      m_dwLastRepeatTime = now;
      break;
    }
  } else if (id == IDT_TAB_DRAG) {
    // One id serves two phases: the 300 ms wait, then a 10 ms tick while dragging. Killing it
    // first means the early return leaves no timer behind.
    KillTimer(IDT_TAB_DRAG);
    if (m_nPressedPart < 0) return;
    if (m_nDropTarget == TabHitNone) m_nDropTarget = m_nPressedPart;
    SetTimer(IDT_TAB_DRAG, 10);
    // Ctrl is read on each tick, so pressing or releasing it in mid-drag switches between copy and
    // move. If the styles do not allow the new kind, the drag is given up.
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const DWORD styles = Styles();
    if ((styles & TabDragDuplicate) && ctrl && m_hCursorCopy) {
      ::SetCursor(m_hCursorCopy);
    } else if ((styles & TabDragReorder) && !ctrl && m_hCursorMove) {
      ::SetCursor(m_hCursorMove);
    } else {
      KillTimer(IDT_TAB_DRAG);
      m_nPressedPart = TabHitNone;
      ::ReleaseCapture();
    }
    Invalidate(FALSE);
  }
}

void CCustomTabCtrl::OnDestroy() {
  // Set first, so that EndLabelEdit skips the layout and EditLabel's loop ends.
  m_destroyed = true;
  KillTimer(IDT_TAB_REPEAT);
  KillTimer(IDT_TAB_DRAG);
  Default();
}

// The label editor.

void CCustomTabCtrl::OnEditUpdate() {
  if (!m_ctrlEdit.m_hWnd || !m_tabs.Valid(m_tabs.selection)) return;
  // The tab takes the unfinished text so that the layout can follow the typing; this is why
  // EndLabelEdit needs the old label to undo it.
  m_tabs.items[static_cast<size_t>(m_tabs.selection)].text = m_ctrlEdit.GetWindowText().str();
  RecalcLayout(custom_tab::TabLayoutEditing, m_tabs.selection);
  Invalidate(FALSE);
}

bool CCustomTabCtrl::ParentAcceptsRename(int index) { return NotifyParent(index, TabNotifyRenameEnd) == 0; }

void CCustomTabCtrl::EndLabelEdit(bool keep, int index, const CString& old_label) {
  if (m_tabs.Valid(index)) {
    // The text has to be read before the edit box is destroyed. If the box is already gone, the
    // old label returns even when keep is true.
    m_tabs.items[static_cast<size_t>(index)].text =
        keep && m_ctrlEdit.m_hWnd ? m_ctrlEdit.GetWindowText().str() : old_label.str();
  }
  if (m_ctrlEdit.m_hWnd) m_ctrlEdit.DestroyWindow();
  if (m_hWnd && !m_destroyed) {
    RecalcLayout(custom_tab::TabLayoutFit, keep ? index : m_tabs.selection);
    Invalidate(FALSE);
  }
}

// Runs its own message loop and returns when the edit is over. A result of 0 does not tell a kept
// label from a cancelled one, nor from an edit box that could not be created.
int CCustomTabCtrl::EditLabel(int index) {
  if (!m_tabs.Valid(index)) return custom_tab::TabErrBadIndex;
  if (!(Styles() & TabInPlaceRename)) return custom_tab::TabErrRenameOff;
  if (index != m_tabs.selection) return custom_tab::TabErrNotSelected;
  if (m_editing) return custom_tab::TabErrAlreadyEditing;

  const CString old_label(m_tabs.items[static_cast<size_t>(index)].text);
  if (!m_ctrlEdit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, kEditId)) return 0;
  m_editing = true;
  PlaceLabelEdit(index);
  m_ctrlEdit.SetFont(&m_fontSelected);
  m_ctrlEdit.SendMessage(EM_LIMITTEXT, custom_tab::kMaxLabel);
  m_ctrlEdit.SetWindowText(old_label);
  m_ctrlEdit.SetFocus();
  // A click that led here captured the mouse for the tab control; without the release the edit box
  // would get no mouse messages.
  m_ctrlEdit.SetSel(0, -1);
  ::ReleaseCapture();

  const HWND self = m_hWnd;
  // The loop also ends when the control goes (its window or the object) and when the program is asked to quit.
  auto alive = std::make_shared<bool>(true);
  // This frame holds the flag too, so it can still be read once the object and its members are
  // gone.
  m_alive = alive;
  MSG msg;
  bool ended = false;
  while (!ended) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // This loop has taken WM_QUIT out of the queue, so it is posted again for the outer loop.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      if (*alive) EndLabelEdit(false, index, old_label);
      break;
    }
    const HWND editor = *alive ? m_ctrlEdit.m_hWnd : nullptr;
    bool dispatch = true;
    // If the parent refuses the name, the message is swallowed and editing goes on. Otherwise the
    // text is kept, and dispatch_click decides whether the message that ended the edit still takes
    // effect.
    auto commit = [&](bool dispatch_click) {
      if (!ParentAcceptsRename(index)) {
        dispatch = false;
        return;
      }
      EndLabelEdit(true, index, old_label);
      dispatch = dispatch_click;
      ended = true;
    };
    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          EndLabelEdit(false, index, old_label);
          dispatch = false;
          ended = true;
        } else if (msg.wParam == VK_RETURN) {
          commit(false);
        }
        break;
      case WM_SYSKEYDOWN:
        if (msg.wParam == VK_F4) dispatch = false;
        break;
      case WM_LBUTTONDOWN:
        // A click in the edit box goes through, and one on the edited tab is swallowed. One
        // elsewhere on the control commits and is dispatched, so it can select another tab; one in
        // another window only commits.
        if (msg.hwnd == editor) break;
        if (msg.hwnd == self) {
          const CPoint point = PointOf(msg.lParam);
          if (HitTest(point.x, point.y) == index) {
            dispatch = false;
          } else {
            commit(true);
          }
        } else {
          commit(false);
        }
        break;
      case WM_NCLBUTTONDOWN:
        commit(true);
        break;
      case WM_LBUTTONUP:
        // Also swallows the release that belongs to the double click which opened the editor.
        dispatch = msg.hwnd == editor;
        break;
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        dispatch = false;
        break;
      default:
        break;
    }
    if (dispatch) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // A dispatched message can destroy the window or the object, so the flag is tested before any
    // member is used.
    if (!*alive || !::IsWindow(self)) break;
    if (m_destroyed || !m_ctrlEdit.m_hWnd) ended = true;
  }
  if (*alive) {
    m_editing = false;
    m_alive.reset();
  }
  return 0;
}
