// The preview of a recipients list's source: its first rows in a list, one column per source column, and its text
// columns offered as the address and name fields. Shared by the new-list wizard's source pages and the list editors.
// Reading the source and showing what was read are apart, so that the reading can run on a thread of its own.
#pragma once

#include "platform/ui/controls.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/core/store/recipients_list_file.h"

#include <string>
#include <vector>

struct DataPreviewControls {
  CSortListCtrl& rows;
  CComboBox& address_field;
  CComboBox& name_field;
};

// What a preview shows of a source: nothing when it could not be opened.
struct DataPreviewRead {
  std::vector<std::string> columns;
  std::vector<bool> text_columns;  // a number or a date is shown but cannot hold an address or a name
  std::vector<std::vector<std::string>> rows;
};

// Empties the list (rows and columns) and both field combos.
void ClearDataPreview(const DataPreviewControls& controls);

// Opens the source and reads its columns and up to limit rows (-1 every row); the source's total is not counted.
// Touches no window.
DataPreviewRead ReadDataPreview(torvane::RecipientsListRecord& record, int limit);

// Adds what was read; selects the address and name fields named (the whole name, in any case), else the first column
// as the address when it holds text, and no name.
void ShowDataPreview(const DataPreviewRead& read, const std::string& address, const std::string& name,
                     const DataPreviewControls& controls);

// Reads and shows at once, up to the DataPreviewMax setting (50; -1 every row, 0 or below none).
void FillDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls);

// The address and name fields the combos hold selected ("" for none), so that a field the source no longer has is
// not kept.
void TakeChosenFields(const DataPreviewControls& controls, CString& address, CString& name);

// The number of rows DataPreviewMax allows; -1 for no bound.
int DataPreviewLimit();
