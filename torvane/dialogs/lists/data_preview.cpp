#include "torvane/dialogs/lists/data_preview.h"

#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/program/settings.h"

#include <vector>

namespace {

constexpr int kPreviewColumnWidth = 60;
constexpr int kTextColumn = 0;

}  // namespace

void ClearDataPreview(const DataPreviewControls& controls) {
  controls.rows.DeleteAllItems();
  controls.rows.DeleteAllColumns();
  controls.address_field.ResetContent();
  controls.name_field.ResetContent();
}

int DataPreviewLimit() {
  const int limit = torvane::ReadSetting(torvane::kSettingDataPreviewMax);
  return limit == -1 ? -1 : limit < 0 ? 0 : limit;
}

void FillDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls) {
  if (!torvane::OpenRecipientSource(record, torvane::SourceTotal::kSkip)) {
    torvane::CloseRecipientSource(record);
    return;
  }
  const size_t columns = record.column_names.size();
  for (size_t i = 0; i < columns; ++i) {
    const CString name = CString::FromUtf8(record.column_names[i]);
    controls.rows.AddColumn(name, kPreviewColumnWidth);
    // Numbers and dates are shown but cannot hold an address or a name.
    if (i < record.column_kinds.size() && record.column_kinds[i] == kTextColumn) {
      controls.address_field.AddString(name);
      controls.name_field.AddString(name);
    }
  }
  if (columns > 0) controls.address_field.SelectString(-1, CString::FromUtf8(record.column_names[0]));
  if (!record.FieldEmail.empty()) controls.address_field.SelectString(-1, CString::FromUtf8(record.FieldEmail));
  // An empty prefix would pick any entry: no name field stays none.
  if (!record.FieldName.empty()) controls.name_field.SelectString(-1, CString::FromUtf8(record.FieldName));
  controls.rows.CreateColumns();

  if (columns > 0) {
    const int limit = DataPreviewLimit();
    std::vector<CString> cells;
    std::vector<const WCHAR*> texts;
    for (int shown = 0; limit == -1 || shown < limit; ++shown) {
      if (torvane::RecipientSourceAtEnd(record) || !torvane::ReadRecipientRecord(record)) break;
      torvane::NextRecipientRecord(record);
      cells.clear();
      texts.clear();
      for (const std::string& value : record.values) cells.push_back(CString::FromUtf8(value));
      for (const CString& cell : cells) texts.push_back(cell.GetString());
      controls.rows.AddItemTexts(texts.data(), static_cast<int>(texts.size()));
    }
  }
  torvane::CloseRecipientSource(record);
}

void RefreshDataPreview(torvane::RecipientsListRecord& record, const DataPreviewControls& controls, CString& address,
                        CString& name) {
  ClearDataPreview(controls);
  FillDataPreview(record, controls);
  const int chosen_address = controls.address_field.GetCurSel();
  address = chosen_address >= 0 ? controls.address_field.GetLBText(chosen_address) : CString();
  const int chosen_name = controls.name_field.GetCurSel();
  name = chosen_name >= 0 ? controls.name_field.GetLBText(chosen_name) : CString();
}
