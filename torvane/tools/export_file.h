// Writing a table to a comma-separated UTF-8 file: the ticked columns, all rows or the selected ones, a line of
// headings first. The rows come from an export source: a sortable list's own copies, or a report read as it is
// written.
#pragma once

#include "platform/ui/cstring.h"

#include <string>
#include <string_view>
#include <vector>

class CListCtrl;
class CSortListCtrl;

namespace torvane {

// What an export reads: the headings, the rows and their cells, one row at a time as the file is written.
class ExportSource {
 public:
  virtual ~ExportSource() = default;
  // One per column; none when there is nothing to export from.
  virtual std::vector<CString> Headings() const = 0;
  virtual int RowCount() const = 0;
  // The selected rows, in ascending order.
  virtual std::vector<int> SelectedRows() const = 0;
  // A cell's UTF-8 text, valid until the next call.
  virtual std::string_view Cell(int row, int column) = 0;
};

// The texts of a list's column headings.
std::vector<CString> ListHeadings(const CListCtrl& list);

// A sortable list as an export source.
class ListExportSource : public ExportSource {
 public:
  explicit ListExportSource(const CSortListCtrl* list) : list_(list) {}
  std::vector<CString> Headings() const override;
  int RowCount() const override;
  std::vector<int> SelectedRows() const override;
  std::string_view Cell(int row, int column) override;

 private:
  const CSortListCtrl* list_;
  std::string cell_;
};

// What the export wizard shows and chooses.
struct ExportChoices {
  int total_rows = 0;
  int selected_rows = 0;
  std::vector<CString> headings;  // one per column
  std::vector<int> column_flags;  // one per column: 1 written, 0 not
  int selected_only = 1;
  CString output_path;
};

// Takes the source's headings and row counts; the number of columns, 0 when there is nothing to export from.
int CollectExportSource(ExportChoices& choices, const ExportSource& source);
int CollectExportSource(ExportChoices& choices, const CSortListCtrl* list);

// Writes the file, replacing it: the UTF-8 mark, the headings line, then the rows (the selected ones, as selected now,
// when selected_only is 1), each with every ticked column, in comma-separated form. 1 when the file was written whole;
// 0 when there is nothing to export from or no ticked column, or the file cannot be created or written.
int WriteExportFile(ExportSource& source, const ExportChoices& choices);
int WriteExportFile(const CSortListCtrl* list, const ExportChoices& choices);

}  // namespace torvane
