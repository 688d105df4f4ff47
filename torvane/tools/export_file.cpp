#include "torvane/tools/export_file.h"

#include "torvane/controls/sort_list_ctrl.h"
#include "torvane/tools/csv_text.h"
#include "torvane/tools/tool_support.h"
#include "platform/utf16.h"
#include "velnor/text_file.h"

#include <algorithm>
#include <string>

namespace torvane {
namespace {

constexpr int kMostHeadingCharacters = 255;

std::vector<std::string> TickedCells(const std::vector<int>& flags, auto cell_text) {
  std::vector<std::string> cells;
  for (size_t column = 0; column < flags.size(); ++column) {
    if (flags[column] == 1) cells.push_back(cell_text(static_cast<int>(column)));
  }
  return cells;
}

// A cell's text: the row's own copy, which the list keeps equal to what it shows, else the list's text.
std::string CellText(const CSortListCtrl& list, int row, int column) {
  if (const sort_list::SortRowData* data = list.RowData(row); data && column < data->TextCount()) {
    const std::u16string& text = data->Text(column);
    return platform::Utf16LeToUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  }
  return list.GetItemText(row, column).ToUtf8();
}

}  // namespace

int CollectExportSource(ExportChoices& choices, const CSortListCtrl* list) {
  choices.headings.clear();
  choices.column_flags.clear();
  if (!list || !list->m_hWnd) return 0;
  choices.total_rows = list->GetItemCount();
  std::vector<int> selected;
  choices.selected_rows = list->GetSelectedItems(selected);
  CHeaderCtrl* header = list->GetHeaderCtrl();
  const int columns = header ? header->GetItemCount() : 0;
  for (int column = 0; column < columns; ++column) {
    WCHAR text[kMostHeadingCharacters + 1] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kMostHeadingCharacters + 1;
    header->GetItem(column, &item);
    choices.headings.emplace_back(text);
  }
  return static_cast<int>(choices.headings.size());
}

int WriteExportFile(const CSortListCtrl* list, const ExportChoices& choices) {
  if (!list || !list->m_hWnd || choices.column_flags.empty()) return 0;
  if (std::find(choices.column_flags.begin(), choices.column_flags.end(), 1) == choices.column_flags.end()) return 0;
  const std::string path = HostPath(choices.output_path);
  if (path.empty()) return 0;

  velnor::CTextFileWrite file;
  if (!file.Open(path, false, velnor::kTextUtf8)) return 0;
  file.Write(CsvLine(TickedCells(choices.column_flags, [&](int column) {
    return column < static_cast<int>(choices.headings.size()) ? choices.headings[column].ToUtf8() : std::string();
  })));

  std::vector<int> rows;
  if (choices.selected_only == 1) {
    list->GetSelectedItems(rows);
    std::sort(rows.begin(), rows.end());
  } else {
    rows.resize(static_cast<size_t>(list->GetItemCount()));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  }
  for (int row : rows) {
    file.Write(CsvLine(TickedCells(choices.column_flags, [&](int column) { return CellText(*list, row, column); })));
  }
  file.Close();
  return file.Failed() ? 0 : 1;
}

}  // namespace torvane
