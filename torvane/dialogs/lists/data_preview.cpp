/*
 * Reads the first rows of a recipients source into plain data and then puts them into a list and
 * two field combos. ReadDataPreview works on the record alone, and ShowDataPreview turns its
 * result into columns, combo entries and rows; FillDataPreview runs both in one go on the calling
 * thread. Showing only adds, so a preview that is to be replaced must go through ClearDataPreview
 * first.
 */
#include "torvane/dialogs/lists/data_preview.h"

#include "torvane/core/program/settings.h"
#include "torvane/core/recipients/recipient_reader.h"

namespace {

constexpr int kPreviewColumnWidth = 60;
constexpr int kTextColumn = 0;

// Finds the entry that is the column name whole (in any case, as the reader matches it): a stored field must not
// turn into another column that merely begins with it.
int FindField(CComboBox& combo, const std::string& column) {
  return column.empty() ? -1 : combo.FindStringExact(-1, CString::FromUtf8(column));
}

}  // namespace

void ClearDataPreview(const DataPreviewControls& controls) {
  controls.rows.DeleteAllItems();
  controls.rows.DeleteAllColumns();
  controls.address_field.ResetContent();
  controls.name_field.ResetContent();
}

// Only -1 means no bound; other negative values become 0. So 50 stays 50 and -5 gives 0, which
// shows the columns without rows.
int DataPreviewLimit() {
  const int limit = torvane::ReadSetting(torvane::kSettingDataPreviewMax);
  return limit == -1 ? -1 : limit < 0 ? 0 : limit;
}

DataPreviewRead ReadDataPreview(torvane::RecipientsListRecord& record, int limit) {
  DataPreviewRead read;
  // A failed open is still followed by a close, and the caller gets a result without columns or
  // rows.
  if (!torvane::OpenRecipientSource(record, torvane::SourceTotal::kSkip)) {
    torvane::CloseRecipientSource(record);
    return read;
  }
  read.columns = record.column_names;
  // Keeps text_columns exactly as long as columns, because ShowDataPreview indexes both with the
  // same i. A column for which the source gave no kind counts as not text.
  for (size_t i = 0; i < read.columns.size(); ++i) {
    read.text_columns.push_back(i < record.column_kinds.size() && record.column_kinds[i] == kTextColumn);
  }
  if (!read.columns.empty()) {
    for (int shown = 0; limit == -1 || shown < limit; ++shown) {
      // The end is tested before reading, so an empty source gives no rows. A record that cannot
      // be read ends the loop too, and the rows gathered so far are kept.
      if (torvane::RecipientSourceAtEnd(record) || !torvane::ReadRecipientRecord(record)) break;
      torvane::NextRecipientRecord(record);
      read.rows.push_back(record.values);
    }
  }
  torvane::CloseRecipientSource(record);
  return read;
}

void ShowDataPreview(const DataPreviewRead& read, const std::string& address, const std::string& name,
                     const DataPreviewControls& controls) {
  for (size_t i = 0; i < read.columns.size(); ++i) {
    const CString column = CString::FromUtf8(read.columns[i]);
    controls.rows.AddColumn(column, kPreviewColumnWidth);
    if (read.text_columns[i]) {
      controls.address_field.AddString(column);
      controls.name_field.AddString(column);
    }
  }
  // No stored address field, or one the source no longer has: the first column is proposed when it holds text.
  int chosen_address = FindField(controls.address_field, address);
  // The combo holds text columns only. If columns[0] is a number, this search also gives -1 and
  // the combo is left without a selection.
  if (chosen_address < 0 && !read.columns.empty()) chosen_address = FindField(controls.address_field, read.columns[0]);
  controls.address_field.SetCurSel(chosen_address);
  controls.name_field.SetCurSel(FindField(controls.name_field, name));
  controls.rows.CreateColumns();

  std::vector<CString> cells;
  std::vector<const WCHAR*> texts;
  for (const std::vector<std::string>& row : read.rows) {
    cells.clear();
    texts.clear();
    for (const std::string& value : row) cells.push_back(CString::FromUtf8(value));
    // A second pass, once cells has stopped growing: a later push_back could move the strings and
    // leave the pointers in texts dangling.
    for (const CString& cell : cells) texts.push_back(cell.GetString());
    controls.rows.AddItemTexts(texts.data(), static_cast<int>(texts.size()));
  }
}

void FillDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls) {
  ShowDataPreview(ReadDataPreview(record, DataPreviewLimit()), record.FieldEmail, record.FieldName, controls);
}

// Reads the selections, not the stored names, so a name that matched no column comes back empty.
void TakeChosenFields(const DataPreviewControls& controls, CString& address, CString& name) {
  const int chosen_address = controls.address_field.GetCurSel();
  address = chosen_address >= 0 ? controls.address_field.GetLBText(chosen_address) : CString();
  const int chosen_name = controls.name_field.GetCurSel();
  name = chosen_name >= 0 ? controls.name_field.GetLBText(chosen_name) : CString();
}
