/*
 * Turns an owner-drawn drop-down list into a multiple choice, with each check kept as item data.
 * The list window is subclassed when it first asks for its colours; from then on its procedure
 * turns clicks and Space into toggles of the combo that dropped down last. A toggle marks the
 * cached text stale and notifies the parent, and the text is rebuilt when it is next drawn or
 * asked for.
 */
#include "torvane/controls/small/check_combo_box.h"

#include <algorithm>

#include "platform/ui/gdi.h"

// Shared by the lists of all instances, since a window procedure has no object of its own;
// OnDropDown says which combo is meant.
WNDPROC CCheckComboBox::s_listProc = nullptr;
CCheckComboBox* CCheckComboBox::s_droppedCombo = nullptr;

BEGIN_MESSAGE_MAP(CCheckComboBox, CComboBox)
  ON_MESSAGE(WM_CTLCOLORLISTBOX, OnCtlColorListBox)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

BOOL CCheckComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  style &= ~static_cast<DWORD>(0x000C);
  // CBS_HASSTRINGS keeps an entry's text apart from its item data, which is needed for the check.
  style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  return CComboBox::Create(style, rect, parent, id);
}

int CCheckComboBox::SetCheck(int index, BOOL check) {
  const int result = SetItemData(index, static_cast<DWORD_PTR>(check));
  if (result >= 0) {
    m_bTextValid = FALSE;
    Invalidate(FALSE);
  }
  return result;
}

void CCheckComboBox::RebuildText() {
  // SetCheck clears this flag, so several changes in a row cost one rebuild.
  if (m_bTextValid) return;
  WCHAR buffer[20] = {};
  ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer, 20);
  CString separator(buffer);
  if (separator.IsEmpty()) separator = L";";
  // Settings of "," and ", " both end as ", ", so checked entries A and C read "A, C".
  separator.TrimRight();
  separator += L" ";

  CString text;
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    if (!GetItemData(index)) continue;
    if (!text.IsEmpty()) text += separator;
    text += GetLBText(index);
  }
  m_strText = text;
  m_bTextValid = TRUE;
}

LRESULT CCheckComboBox::OnGetText(WPARAM wparam, LPARAM lparam) {
  RebuildText();
  auto* buffer = reinterpret_cast<WCHAR*>(lparam);
  const int size = static_cast<int>(wparam);
  // A buffer of no characters has no room even for the terminating zero.
  if (!buffer || size <= 0) return 0;
  // The size counts the terminating zero: "A, C" in a buffer of 3 gives "A," and returns 2.
  const int copied = std::min(m_strText.GetLength(), size - 1);
  std::copy_n(m_strText.GetString(), copied, buffer);
  buffer[copied] = 0;
  return copied;
}

LRESULT CCheckComboBox::OnGetTextLength(WPARAM, LPARAM) {
  RebuildText();
  return m_strText.GetLength();
}

LRESULT CCheckComboBox::OnCtlColorListBox(WPARAM, LPARAM lparam) {
  const HWND list = reinterpret_cast<HWND>(lparam);
  // The list is a window of its own, whose handle arrives with this message. It is hooked once,
  // and the old procedure is saved first because the new one forwards to it.
  if (!m_hListBox && list && list != m_hWnd) {
    m_hListBox = list;
    s_listProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(list, GWLP_WNDPROC));
    ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CCheckComboBox::CheckListProc));
  }
  return Default();
}

void CCheckComboBox::OnDropDown() { s_droppedCombo = this; }

void CCheckComboBox::Toggle(int index) {
  SetCheck(index, !GetCheck(index));
  // The list swallows the button release that would normally report a selection, so the parent is
  // told here by hand.
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

LRESULT CALLBACK CCheckComboBox::CheckListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  // Calls the saved procedure directly, so LB_GETCURSEL gives the real index here and not the -1
  // answered below.
  auto own = [&](UINT m, WPARAM w, LPARAM l) { return ::CallWindowProcW(s_listProc, list, m, w, l); };
  switch (message) {
    case WM_CHAR: {
      if (wparam != VK_SPACE) break;
      const int index = static_cast<int>(own(LB_GETCURSEL, 0, 0));
      RECT rect{};
      if (index >= 0 && own(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != LB_ERR) {
        ::InvalidateRect(list, &rect, FALSE);
        if (s_droppedCombo) s_droppedCombo->Toggle(index);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      return 0;  // the list stays open
    case LB_GETCURSEL:
      return -1;  // so closing the list takes no selection
    case WM_LBUTTONDOWN: {
      const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      RECT client{};
      ::GetClientRect(list, &client);
      const int height = static_cast<int>(own(LB_GETITEMHEIGHT, 0, 0));
      if (::PtInRect(&client, point) && height > 0) {
        // A first guess from equal heights: top index 3, y 40 and height 16 give 3 + 2 = 5. The
        // item's rectangle then confirms it, which rules out the empty space below the last entry.
        const int index = static_cast<int>(own(LB_GETTOPINDEX, 0, 0)) + point.y / height;
        RECT rect{};
        if (own(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
            ::PtInRect(&rect, point)) {
          ::InvalidateRect(list, &rect, FALSE);
          if (s_droppedCombo) s_droppedCombo->Toggle(index);
        }
      }
      // The click still goes to the list, which moves its highlight to the entry.
      break;
    }
    default:
      break;
  }
  return own(message, wparam, lparam);
}

void CCheckComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  TEXTMETRICW metrics{};
  {
    CClientDC dc(this);
    const ScopedSelection font(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    dc.GetTextMetrics(&metrics);
  }
  item->itemHeight = static_cast<UINT>(metrics.tmHeight + metrics.tmExternalLeading + 2);
  if (!m_bItemHeightSet) {
    m_bItemHeightSet = TRUE;
    // Index -1 is the closed field, which gets the entries' height. The flag makes this happen
    // once.
    SetItemHeight(-1, item->itemHeight);
  }
}

void CCheckComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  RECT text_rect = item->rcItem;
  CString text;
  // No item means the closed field with nothing selected, so it shows the joined text.
  if (static_cast<int>(item->itemID) < 0) {
    RebuildText();
    text = m_strText;
  } else {
    text = GetLBText(static_cast<int>(item->itemID));
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    RECT check_rect{0, item->rcItem.top + 1, metrics.tmHeight + metrics.tmExternalLeading + 6, item->rcItem.bottom - 1};
    // Text and highlight start right of the check box, which therefore keeps its own look when the
    // entry is selected.
    text_rect.left = check_rect.right;
    dc->SetBkColor(::GetSysColor(COLOR_WINDOW));
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawFrameControl(*dc, &check_rect, DFC_BUTTON, DFCS_BUTTONCHECK | (item->itemData ? DFCS_CHECKED : 0));
  }
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  dc->SetBkColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // Drawing an empty string with ETO_OPAQUE fills the rectangle with the background colour.
  dc->ExtTextOut(0, 0, ETO_OPAQUE, &text_rect, CString());
  CString shown = L" ";
  shown += text;
  dc->DrawText(shown, &text_rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  if ((item->itemState & ODS_FOCUS) && selected) dc->DrawFocusRect(&text_rect);
}
