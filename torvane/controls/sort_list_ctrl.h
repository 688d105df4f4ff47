// CSortListCtrl: the report-style list of the program. Columns are queued and created in one step, every row keeps
// its own copy of its cell texts, and a click on a heading sorts by that column (numbers, dd/mm/yyyy dates, text).
// A list made with LVS_OWNERDATA holds no rows at all: it shows rows its owner keeps, by their numbers, asks for
// their texts as it draws them, and sorts the numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/list_ctrl.h"
#include "torvane/controls/logic/sort_row.h"

// The rows an owner keeps for a list of owner data, by number.
class SortListRows {
 public:
  virtual ~SortListRows() = default;
  virtual std::u16string CellText(std::uint32_t row, int column) const = 0;
};

class CSortListCtrl : public CListCtrl {
 public:
  static constexpr int kMaxColumns = 1000;

  CSortListCtrl();
  ~CSortListCtrl() override;

  // Column formats by position (LVCFMT_*), set by owners before CreateColumns; all centred at first.
  std::array<int, kMaxColumns - 1> m_alignments;

  void AddColumn(const WCHAR* heading, int width);
  BOOL CreateColumns();
  // "heading, width;" per column; a comma inside a heading is written "<~*~>".
  BOOL InsertColumnsFromText(const WCHAR* column_text);
  void DeleteAllColumns();
  int GetColumnCountCreated() const { return m_columnCount; }

  // One text per column; a missing or null text shows "-". Returns the new row's index, or -1.
  template <class... Texts>
  int AddItem(const Texts&... texts) {
    const WCHAR* list[] = {TextOf(texts)..., nullptr};
    return AddItemTexts(list, static_cast<int>(sizeof...(Texts)));
  }
  int AddItemTexts(const WCHAR* const* texts, int count);
  BOOL SetItemText(int row, int column, const WCHAR* text);
  void FreeItemData(int row);
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();

  // The owner's value kept with a row (0 for a row without a record).
  std::uint32_t GetRowUserData(int row) const;
  BOOL SetRowUserData(int row, std::uint32_t value);
  int FindItemByData(std::uint32_t value) const;
  // Compared without regard to case with the list's current cell text.
  int FindItemText(const WCHAR* text, int column) const;
  int GetSelectedItems(std::vector<int>& rows) const;

  int GetSortColumn() const { return m_sortColumn; }
  BOOL IsSortAscending() const { return m_ascending; }
  // The record of a row added through AddItem, else null.
  const sort_list::SortRowData* RowData(int row) const;

  static int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM self);

  // Owner data. The list shows the owner's rows in the order given here, one item per row number; they stay the
  // owner's, and must outlive their showing (ClearOwnerRows or another SetOwnerRows ends it).
  void SetOwnerRows(const SortListRows* rows);
  void ClearOwnerRows();
  // Appended to the order; the list learns of them at the next ShowOwnerRows.
  void AppendOwnerRows(const std::vector<std::uint32_t>& rows);
  // Tells the list how many rows it shows now, leaving its scroll position.
  void ShowOwnerRows();
  // The row numbers in list order.
  const std::vector<std::uint32_t>& OwnerOrder() const { return m_order; }

 protected:
  void OnColumnClick(NMHDR* header, LRESULT* result);
  BOOL OnGetDispInfo(NMHDR* header, LRESULT* result);
  BOOL OnFindItem(NMHDR* header, LRESULT* result);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static const WCHAR* TextOf(const WCHAR* text) { return text; }
  static const WCHAR* TextOf(const CString& text) { return text.GetString(); }
  void FreeAllItemData();
  bool HasOwnerRows() const { return m_ownerRows != nullptr; }
  // Orders the owner's rows by the sort column; selection and focus stay on their rows.
  void SortOwnerRows();
  sort_list::SortRowData* Record(int row) const;
  sort_list::SortRowData* RecordOf(LPARAM data) const;

  int m_columnCount = 0;
  int m_sortColumn = -1;
  BOOL m_ascending = TRUE;
  std::vector<CString> m_headings;
  std::vector<int> m_widths;
  std::unordered_set<sort_list::SortRowData*> m_records;
  const SortListRows* m_ownerRows = nullptr;
  std::vector<std::uint32_t> m_order;
};
