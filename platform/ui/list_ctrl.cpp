/*
 * Turns calls on a list view into LVM_* messages to its window. Most methods fill a zeroed LVITEMW
 * or LVCOLUMNW, whose mask tells the control which fields to read, and send it directly or through
 * the overloads that take the structure. The object caches no items, texts or columns: the control
 * holds them, and each query asks it again.
 */
#include "platform/ui/list_ctrl.h"

#include <algorithm>

int CListCtrl::InsertColumn(int column, const WCHAR* heading, int format, int width, int sub_item) {
  LVCOLUMNW info{};
  info.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
  info.fmt = format;
  info.pszText = const_cast<WCHAR*>(heading);
  info.iSubItem = sub_item == -1 ? column : sub_item;
  // The control ignores cx unless LVCF_WIDTH is set. Only -1 skips it, so a width of 0 is passed
  // on and makes a hidden column.
  if (width != -1) {
    info.mask |= LVCF_WIDTH;
    info.cx = width;
  }
  return InsertColumn(column, &info);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  // The header belongs to the list view: a temporary wrapper, unless the program bound one.
  return ui::TempControl<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

int CListCtrl::GetColumnCount() const {
  // Asks the header by its raw handle, so no temporary wrapper is made just to count.
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  return header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int CListCtrl::InsertItem(UINT mask, int item, const WCHAR* text, UINT state, UINT state_mask, int image, LPARAM data) {
  LVITEMW info{};
  // The caller's mask decides which of the values below count; those it does not name may be 0 or
  // null.
  info.mask = mask;
  info.iItem = item;
  info.pszText = const_cast<WCHAR*>(text);
  info.state = state;
  info.stateMask = state_mask;
  info.iImage = image;
  info.lParam = data;
  return InsertItem(&info);
}

CString CListCtrl::GetItemText(int item, int sub_item) const {
  // The list view copies at most the buffer's size less one: grow until the text fits with room to spare.
  LVITEMW info{};
  info.iSubItem = sub_item;
  CString text;
  for (int size = 256;; size *= 2) {
    info.cchTextMax = size;
    info.pszText = text.GetBuffer(size);
    const auto copied = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
    // A full buffer may mean a cut text. With size 256, a text of 255 characters returns 255,
    // which is not below 255, so it is read again with 512 although it was complete.
    if (copied < size - 1) {
      text.ReleaseBuffer(static_cast<int>(std::max<LRESULT>(copied, 0)));
      return text;
    }
  }
}

BOOL CListCtrl::SetItemText(int item, int sub_item, const WCHAR* text) {
  LVITEMW info{};
  info.iSubItem = sub_item;
  info.pszText = const_cast<WCHAR*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEMW info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  // A failed lookup and an item whose data is 0 give the same result.
  return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEMW info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  info.lParam = static_cast<LPARAM>(data);
  return SetItem(&info);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMW info{};
  info.state = state;
  // Only the bits in mask change, so state 0 with a mask clears exactly those bits.
  info.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::SetItemImage(int item, int sub_item, int image) {
  LVITEMW info{};
  info.mask = LVIF_IMAGE;
  info.iItem = item;
  info.iSubItem = sub_item;
  info.iImage = image;
  return SetItem(&info);
}

void CListCtrl::SelectOnly(int item) {
  // Index -1 clears both bits on the whole list first, so a negative item leaves nothing selected
  // or focused.
  SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (item < 0) return;
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The mark is the anchor from which a later Shift selection extends.
  SetSelectionMark(item);
  EnsureVisible(item, FALSE);
}

CImageList* CListCtrl::SetImageList(CImageList* images, int type) {
  const auto previous = SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(type),
                                    reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr));
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(previous));
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
  // The message reads the wanted part (an LVIR_* code) from left before it overwrites the
  // rectangle, so this must come before the send.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

