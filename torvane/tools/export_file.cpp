/*
 * Turns a table into comma-separated text, in two steps. CollectExportSource fills the choices
 * with headings and row counts; once the caller has set the column flags and the path,
 * WriteExportFile reads the source afresh and writes it. Row numbers are not kept between the two,
 * so a selection changed in the meantime is written as it stands then.
 */
#include "torvane/tools/export_file.h"

#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/tools/csv_text.h"
#include "torvane/tools/tool_support.h"
#include "platform/utf16.h"
#include "platform/win32/host_paths.h"
#include "platform/text_file.h"

#include <algorithm>

namespace torvane {
namespace {

constexpr int kMostHeadingCharacters = 255;
// Lines are gathered to about this size before they go to the writer.
constexpr size_t kLinesPerWrite = 64 * 1024;

}  // namespace

std::vector<CString> ListHeadings(const CListCtrl& list) {
  std::vector<CString> headings;
  CHeaderCtrl* header = list.m_hWnd ? list.GetHeaderCtrl() : nullptr;
  const int columns = header ? header->GetItemCount() : 0;
  for (int column = 0; column < columns; ++column) {
    // Zeroed for each column, so a heading that cannot be read still adds an empty text and the
    // later headings keep their column numbers.
    WCHAR text[kMostHeadingCharacters + 1] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kMostHeadingCharacters + 1;
    header->GetItem(column, &item);
    headings.emplace_back(text);
  }
  return headings;
}

std::vector<CString> ListExportSource::Headings() const {
  return list_ ? ListHeadings(*list_) : std::vector<CString>();
}

int ListExportSource::RowCount() const { return list_ && list_->m_hWnd ? list_->GetItemCount() : 0; }

std::vector<int> ListExportSource::SelectedRows() const {
  std::vector<int> rows;
  if (list_ && list_->m_hWnd) list_->GetSelectedItems(rows);
  // The header promises ascending order, whatever order the list hands the rows over in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The row's own copy, which the list keeps equal to what it shows, else the list's text.
std::string_view ListExportSource::Cell(int row, int column) {
  // list_ is not tested here: for a null list RowCount and SelectedRows give no rows, so the
  // writer has none to ask for.
  if (const sort_list::SortRowData* data = list_->RowData(row); data && column < data->TextCount()) {
    const std::u16string& text = data->Text(column);
    // The converter takes bytes, two for each UTF-16 unit: "abc" goes in as 6.
    cell_ = platform::Utf16LeToUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  } else {
    cell_ = list_->GetItemText(row, column).ToUtf8();
  }
  return cell_;
}

int CollectExportSource(ExportChoices& choices, const ExportSource& source) {
  choices.headings = source.Headings();
  // Flags left from an earlier export might not fit the new headings. While they are empty,
  // WriteExportFile writes nothing and returns 0.
  choices.column_flags.clear();
  if (choices.headings.empty()) return 0;
  choices.total_rows = source.RowCount();
  choices.selected_rows = static_cast<int>(source.SelectedRows().size());
  return static_cast<int>(choices.headings.size());
}

int CollectExportSource(ExportChoices& choices, const CSortListCtrl* list) {
  return CollectExportSource(choices, ListExportSource(list));
}

int WriteExportFile(ExportSource& source, const ExportChoices& choices) {
  std::vector<int> columns;
  for (size_t column = 0; column < choices.column_flags.size(); ++column) {
    // Flags 1, 0, 1 give the columns 0 and 2.
    if (choices.column_flags[column] == 1) columns.push_back(static_cast<int>(column));
  }
  const std::vector<CString> headings = source.Headings();
  // These tests come before Open, which replaces the file, so an export with nothing to write
  // leaves an existing file as it was.
  if (columns.empty() || headings.empty()) return 0;
  const std::string path = platform::win32::ToHostPath(choices.output_path);
  if (path.empty()) return 0;

  platform::CTextFileWrite file;
  if (!file.Open(path, false, platform::kTextUtf8)) return 0;
  std::string lines;
  auto end_line = [&] {
    lines += "\r\n";
    if (lines.size() < kLinesPerWrite) return;
    file.Write(lines);
    lines.clear();
  };
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) lines += ',';
    // The comma is added even when the heading is missing, so this line keeps as many fields as
    // the rows.
    if (columns[i] < static_cast<int>(headings.size())) AppendCsvField(lines, headings[columns[i]].ToUtf8());
  }
  end_line();

  auto write_row = [&](int row) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) lines += ',';
      AppendCsvField(lines, source.Cell(row, columns[i]));
    }
    end_line();
  };
  if (choices.selected_only == 1) {
    for (int row : source.SelectedRows()) write_row(row);
  } else {
    for (int row = 0, count = source.RowCount(); row < count; ++row) write_row(row);
  }
  // end_line writes only once 64 KiB have gathered; the rest, which for a small table is
  // everything, goes out here.
  file.Write(lines);
  file.Close();
  return file.Failed() ? 0 : 1;
}

int WriteExportFile(const CSortListCtrl* list, const ExportChoices& choices) {
  ListExportSource source(list);
  return WriteExportFile(source, choices);
}

}  // namespace torvane
