// The list view (CListCtrl) and its header (CHeaderCtrl): items with sub-item texts, item data, states and images,
// columns, extended styles and sorting through a comparison callback.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/image_list.h"

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  BOOL GetItem(int index, HDITEMW* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, RECT* rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
};

class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return ui::CreateControl(*this, WC_LISTVIEWW, L"", style, rect, parent, id);
  }

  // Columns. width -1 leaves the column at its default width; sub_item -1 uses the column's index.
  int InsertColumn(int column, const WCHAR* heading, int format = LVCFMT_LEFT, int width = -1, int sub_item = -1);
  int InsertColumn(int column, const LVCOLUMNW* info) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
  }
  BOOL DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column)));
  }
  BOOL GetColumn(int column, LVCOLUMNW* info) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
  }
  int GetColumnWidth(int column) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
  }
  // The number of columns (the header's items; 0 outside report view without a header).
  int GetColumnCount() const;
  CHeaderCtrl* GetHeaderCtrl() const;

  // Items. Each insert returns the new item's index, or -1.
  int InsertItem(int item, const WCHAR* text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
  int InsertItem(int item, const WCHAR* text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
  }
  int InsertItem(UINT mask, int item, const WCHAR* text, UINT state, UINT state_mask, int image, LPARAM data);
  int InsertItem(const LVITEMW* info) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(info)));
  }
  BOOL DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // A list of owner data (LVS_OWNERDATA) has count items from now on; flags: LVSICF_NOSCROLL, LVSICF_NOINVALIDATEALL.
  BOOL SetItemCountEx(int count, DWORD flags) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)));
  }
  BOOL GetItem(LVITEMW* info) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(info)));
  }
  BOOL SetItem(const LVITEMW* info) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(info)));
  }
  CString GetItemText(int item, int sub_item) const;
  BOOL SetItemText(int item, int sub_item, const WCHAR* text);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
  }
  // item -1: every item.
  BOOL SetItemState(int item, UINT state, UINT mask);
  BOOL SetItemImage(int item, int sub_item, int image);
  int FindItem(const LVFINDINFOW* info, int start = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
  }

  // Selection and focus.
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  int GetNextItem(int item, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(flags, 0)));
  }
  // The selected item at pos; pos moves on to the next one (null after the last).
  int SetSelectionMark(int item) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, item)); }
  // Selects and focuses item alone and scrolls it into view.
  void SelectOnly(int item);

  // Styles, images, colours.
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  DWORD SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
  }
  // type: LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; the list's previous image list comes back (not owned).
  CImageList* SetImageList(CImageList* images, int type);
  CImageList* GetImageList(int type) const {
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(type))));
  }

  // Sorting: compare is called with two items' data and `data`; a negative result puts the first one first.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
  }
  // The same with the items' indexes instead of their data.
  BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMSEX, data, reinterpret_cast<LPARAM>(compare)));
  }

  // Geometry and hit testing.
  BOOL GetItemRect(int item, RECT* rect, UINT code) const;
  BOOL EnsureVisible(int item, BOOL partial_ok) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partial_ok));
  }
};
