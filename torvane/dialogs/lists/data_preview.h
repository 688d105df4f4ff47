// The preview of a recipients list's source: its first rows in a list, one column per source column, and its text
// columns offered as the address and name fields. Shared by the new-list wizard's source pages and the list editors.
#pragma once

#include "platform/ui/controls.h"
#include "torvane/controls/sort_list_ctrl.h"
#include "torvane/core/store/recipients_list_file.h"

struct DataPreviewControls {
  CSortListCtrl& rows;
  CComboBox& address_field;
  CComboBox& name_field;
};

// Empties the list (rows and columns) and both field combos.
void ClearDataPreview(const DataPreviewControls& controls);

// Adds the source's columns and, up to the DataPreviewMax setting (50; -1 every row, 0 or below none), its first
// rows; selects the address and name fields the record names, else the first column as the address. Only the rows
// shown are read: the source's total is not counted. A source that cannot be opened adds nothing.
void FillDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls);

// Clears and fills the preview; the address and name fields become what it could select ("" for none), so that a
// field the source no longer has is not kept.
void RefreshDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls, CString& address,
                        CString& name);

// The number of rows DataPreviewMax allows; -1 for no bound.
int DataPreviewLimit();
