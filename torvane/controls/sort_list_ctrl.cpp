/*
 * Runs a report list in one of two ways. In the ordinary one, AddItemTexts gives a row a heap
 * record with copies of its texts; the record's address is the row's item data and is also kept in
 * m_records, and a heading click compares these records. With owner rows, m_order maps item
 * positions to the owner's row numbers, the display and find handlers fetch texts through it, and
 * a click reorders it. Columns should exist before rows are added, because a row's texts are cut
 * to the column count.
 */
#include "torvane/controls/sort_list_ctrl.h"

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

constexpr WCHAR kCommaMark[] = L"<~*~>";

// The sort logic holds char16_t text; WCHAR is also 16 bits on Windows, so the casts change no
// data.
int CompareWithSystem(const char16_t* first, const char16_t* second) {
  return ::lstrcmpW(reinterpret_cast<const WCHAR*>(first), reinterpret_cast<const WCHAR*>(second));
}

std::u16string ToU16(const WCHAR* text) { return CString(text).str(); }

// The width text's leading number, as the C library reads it (the blank after the comma is skipped).
int WidthOf(const CString& text) { return sort_list::LeadingNumber(text.str()); }

}  // namespace

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
  ON_NOTIFY_REFLECT_EX(LVN_GETDISPINFOW, OnGetDispInfo)
  ON_NOTIFY_REFLECT_EX(LVN_ODFINDITEMW, OnFindItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSortListCtrl::CSortListCtrl() { m_alignments.fill(LVCFMT_CENTER); }

CSortListCtrl::~CSortListCtrl() {
  // Rows of a list whose window never got WM_DESTROY through this object.
  for (sort_list::SortRowData* record : m_records) delete record;
}

void CSortListCtrl::AddColumn(const WCHAR* heading, int width) {
  m_headings.emplace_back(heading ? heading : L"");
  m_widths.push_back(width <= 0 ? 32 : width);
}

BOOL CSortListCtrl::CreateColumns() {
  CString text;
  for (size_t i = 0; i < m_headings.size(); ++i) {
    CString heading = m_headings[i];
    // A comma in the heading would end it early when the text is split, so "Size, KB" with width
    // 80 is written as "Size<~*~> KB, 80;" and changed back before insertion. A semicolon needs no
    // mark, as it is looked for only after the comma.
    heading.Replace(L",", kCommaMark);
    text += CString::Formatted(L"%s, %d;", heading.GetString(), m_widths[i]);
  }
  return InsertColumnsFromText(text);
}

BOOL CSortListCtrl::InsertColumnsFromText(const WCHAR* column_text) {
  const CString text(column_text ? column_text : L"");
  int at = 0;
  while (at < text.GetLength() && m_columnCount < kMaxColumns) {
    // In "Name, 120;Size, 80" the first round finds the comma at 4 and the semicolon at 9, and
    // goes on at 10. The second finds no semicolon, takes the width up to the end of the text and
    // stops. Text without a further comma ends the loop and still counts as success.
    const int comma = text.Find(L',', at);
    if (comma < 0) break;
    CString heading = text.Mid(at, comma - at);
    const int semicolon = text.Find(L';', comma + 1);
    const int width_end = semicolon < 0 ? text.GetLength() : semicolon;
    const int width = WidthOf(text.Mid(comma + 1, width_end - comma - 1));
    heading.Replace(kCommaMark, L",");
    // m_alignments is one entry shorter than kMaxColumns, so the last possible column, index 999,
    // takes the centred default.
    const int format =
        m_columnCount < static_cast<int>(m_alignments.size()) ? m_alignments[m_columnCount] : LVCFMT_CENTER;
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<WCHAR*>(heading.GetString());
    if (InsertColumn(m_columnCount, &column) < 0) return FALSE;
    ++m_columnCount;
    if (semicolon < 0) break;
    at = semicolon + 1;
  }
  return TRUE;
}

void CSortListCtrl::DeleteAllColumns() {
  CHeaderCtrl* header = GetHeaderCtrl();
  const int count = header ? header->GetItemCount() : 0;
  for (int column = count - 1; column >= 0; --column) DeleteColumn(column);
  m_headings.clear();
  m_widths.clear();
  m_columnCount = 0;
}

int CSortListCtrl::AddItemTexts(const WCHAR* const* texts, int count) {
  static constexpr WCHAR kMissing[] = L"-";
  auto text_at = [&](int column) {
    const WCHAR* text = column < count ? texts[column] : nullptr;
    return text ? text : kMissing;
  };
  const int columns = m_columnCount > 0 ? m_columnCount : 1;
  const int row = CListCtrl::InsertItem(GetItemCount(), text_at(0));
  if (row < 0) return -1;
  std::vector<std::u16string> copies;
  copies.reserve(static_cast<size_t>(columns));
  copies.push_back(ToU16(text_at(0)));
  for (int column = 1; column < columns; ++column) {
    CListCtrl::SetItemText(row, column, text_at(column));
    copies.push_back(ToU16(text_at(column)));
  }
  auto record = std::make_unique<sort_list::SortRowData>(std::move(copies));
  // Until the row holds the address, the unique_ptr owns the record. If this fails, the row is
  // taken out again and the record is freed on return.
  if (!SetItemData(row, reinterpret_cast<DWORD_PTR>(record.get()))) {
    CListCtrl::DeleteItem(row);
    return -1;
  }
  m_records.insert(record.release());
  return row;
}

sort_list::SortRowData* CSortListCtrl::Record(int row) const {
  return row >= 0 && row < GetItemCount() ? RecordOf(static_cast<LPARAM>(GetItemData(row))) : nullptr;
}

sort_list::SortRowData* CSortListCtrl::RecordOf(LPARAM data) const {
  // Only records this control made: an owner may have put a value of its own into a row's item data.
  auto* record = reinterpret_cast<sort_list::SortRowData*>(data);
  return record && m_records.count(record) ? record : nullptr;
}

const sort_list::SortRowData* CSortListCtrl::RowData(int row) const { return Record(row); }

BOOL CSortListCtrl::SetItemText(int row, int column, const WCHAR* text) {
  if (!CListCtrl::SetItemText(row, column, text)) return FALSE;
  // Sorting reads the record and not the control, so the copy follows once the control has
  // accepted the text.
  if (auto* record = Record(row)) record->SetText(column, ToU16(text));
  return TRUE;
}

void CSortListCtrl::FreeItemData(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  sort_list::SortRowData* record = Record(row);
  if (!record) return;
  m_records.erase(record);
  delete record;
  // The row itself stays. A dead address left here could later match a new record allocated at the
  // same place, and RecordOf would accept it for the wrong row.
  SetItemData(row, 0);
}

void CSortListCtrl::FreeAllItemData() {
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row) FreeItemData(row);
}

BOOL CSortListCtrl::DeleteItem(int row) {
  // The record goes first: once the row is gone, the same index means the next row.
  FreeItemData(row);
  return CListCtrl::DeleteItem(row);
}

BOOL CSortListCtrl::DeleteAllItems() {
  FreeAllItemData();
  return CListCtrl::DeleteAllItems();
}

std::uint32_t CSortListCtrl::GetRowUserData(int row) const {
  const auto* record = RowData(row);
  return record ? record->user_data : 0;
}

BOOL CSortListCtrl::SetRowUserData(int row, std::uint32_t value) {
  auto* record = Record(row);
  if (!record) return FALSE;
  record->user_data = value;
  return TRUE;
}

int CSortListCtrl::FindItemByData(std::uint32_t value) const {
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row) {
    // The first match wins. Looking for 0 also finds rows that have no record, since those report
    // 0.
    if (GetRowUserData(row) == value) return row;
  }
  return -1;
}

int CSortListCtrl::FindItemText(const WCHAR* text, int column) const {
  if (column > m_columnCount || !text) return -1;
  const int count = GetItemCount();
  for (int row = 0; row < count; ++row) {
    if (::lstrcmpiW(GetItemText(row, column), text) == 0) return row;
  }
  return -1;
}

int CSortListCtrl::GetSelectedItems(std::vector<int>& rows) const {
  rows.clear();
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) rows.push_back(row);
  return static_cast<int>(rows.size());
}

int CALLBACK CSortListCtrl::CompareRows(LPARAM first, LPARAM second, LPARAM self) {
  const auto* list = reinterpret_cast<const CSortListCtrl*>(self);
  // SortItems passes the rows' item data, which RecordOf turns into null for values that are not
  // this control's records. Column and direction come from the list, so OnColumnClick sets them
  // before it sorts.
  return sort_list::CompareRows(list->RecordOf(first), list->RecordOf(second), list->m_sortColumn, list->m_ascending != FALSE,
                                CompareWithSystem);
}

void CSortListCtrl::OnColumnClick(NMHDR* header, LRESULT* result) {
  const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
  m_ascending = column != m_sortColumn ? TRUE : !m_ascending;
  m_sortColumn = column;
  if (HasOwnerRows()) {
    SortOwnerRows();
  } else {
    SortItems(&CSortListCtrl::CompareRows, reinterpret_cast<DWORD_PTR>(this));
  }
  *result = 0;
}

void CSortListCtrl::OnDestroy() {
  // The rows can still be read while WM_DESTROY is handled; later their item data would be out of
  // reach.
  FreeAllItemData();
  CListCtrl::OnDestroy();
}

// Owner data.

void CSortListCtrl::SetOwnerRows(const SortListRows* rows) {
  // The old numbers are dropped before the pointer changes, so the new owner is not asked for rows
  // of the old one. ClearOwnerRows itself leaves the pointer alone, and the control stays in owner
  // mode with an empty order.
  ClearOwnerRows();
  m_ownerRows = rows;
}

void CSortListCtrl::ClearOwnerRows() {
  m_order.clear();
  if (::IsWindow(m_hWnd)) SetItemCountEx(0, 0);
}

void CSortListCtrl::AppendOwnerRows(const std::vector<std::uint32_t>& rows) {
  m_order.insert(m_order.end(), rows.begin(), rows.end());
}

void CSortListCtrl::ShowOwnerRows() {
  if (::IsWindow(m_hWnd)) SetItemCountEx(static_cast<int>(m_order.size()), LVSICF_NOSCROLL);
}

BOOL CSortListCtrl::OnGetDispInfo(NMHDR* header, LRESULT* result) {
  if (!HasOwnerRows()) return FALSE;  // the owner's, for items it gave no text
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
  *result = 0;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return TRUE;
  // ClearOwnerRows empties m_order before it tells the control, so an item can be asked for that
  // has no entry here. It gets an empty text.
  if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_order.size()) {
    item.pszText[0] = 0;
    return TRUE;
  }
  const std::u16string text = m_ownerRows->CellText(m_order[static_cast<size_t>(item.iItem)], item.iSubItem);
  ::lstrcpynW(item.pszText, reinterpret_cast<const WCHAR*>(text.c_str()), item.cchTextMax);
  return TRUE;
}

// Typing in the list finds the next row whose first cell starts with the letters typed.
BOOL CSortListCtrl::OnFindItem(NMHDR* header, LRESULT* result) {
  if (!HasOwnerRows()) return FALSE;
  const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(header);
  *result = -1;
  if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return TRUE;
  const int wanted = ::lstrlenW(find->lvfi.psz);
  const bool partial = (find->lvfi.flags & LVFI_PARTIAL) != 0;
  const int count = static_cast<int>(m_order.size());
  const int start = find->iStart >= 0 && find->iStart < count ? find->iStart : 0;
  // With 5 rows and a start of 3, wrapping visits 3, 4, 0, 1, 2 and otherwise just 3 and 4. An
  // empty list gives 0 steps, so the modulo by count is not reached.
  const int steps = (find->lvfi.flags & LVFI_WRAP) ? count : count - start;
  for (int step = 0; step < steps; ++step) {
    const int item = (start + step) % count;
    const std::u16string text = m_ownerRows->CellText(m_order[static_cast<size_t>(item)], 0);
    const int length = static_cast<int>(text.size());
    // The comparison below reads as many characters as were typed, which a shorter cell text does
    // not have.
    if (partial && length < wanted) continue;
    if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const WCHAR*>(text.c_str()),
                         partial ? wanted : length, find->lvfi.psz, wanted) == CSTR_EQUAL) {
      *result = item;
      return TRUE;
    }
  }
  return TRUE;
}

void CSortListCtrl::SortOwnerRows() {
  const size_t count = m_order.size();
  // Each text once, for the comparisons to take: the list is not asked for any.
  std::vector<std::u16string> texts(count);
  for (size_t i = 0; i < count; ++i) texts[i] = m_ownerRows->CellText(m_order[i], m_sortColumn);
  const std::vector<std::uint32_t> sorted = sort_list::SortedPositions(texts, m_ascending != FALSE, CompareWithSystem);
  texts = {};

  std::vector<bool> selected(count);
  // The control keeps selection and focus by position, so they are noted before m_order changes
  // and set again afterwards at the new positions.
  for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0 && static_cast<size_t>(item) < count;
       item = GetNextItem(item, LVNI_SELECTED)) {
    selected[static_cast<size_t>(item)] = true;
  }
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  std::vector<std::uint32_t> order(count);
  // sorted[i] is the old position of the item that moves to i. With m_order {7, 3, 9} and texts b,
  // c, a it is {2, 0, 1}, and the new order is {9, 7, 3}.
  for (size_t i = 0; i < count; ++i) order[i] = m_order[sorted[i]];
  m_order.swap(order);

  SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (size_t i = 0; i < count; ++i) {
    UINT state = selected[sorted[i]] ? LVIS_SELECTED : 0;
    if (static_cast<int>(sorted[i]) == focused) state |= LVIS_FOCUSED;
    if (state) SetItemState(static_cast<int>(i), state, state);
  }
  // The item count is the same, so the control has to be told that its cells show other texts now.
  Invalidate(FALSE);
}
