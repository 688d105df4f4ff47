// Writing a sortable list to a comma-separated UTF-8 file: the ticked columns, all rows or the selected ones, a line
// of headings first.
#pragma once

#include "platform/ui/cstring.h"

#include <vector>

class CSortListCtrl;

namespace torvane {

// What the export wizard shows and chooses.
struct ExportChoices {
  int total_rows = 0;
  int selected_rows = 0;
  std::vector<CString> headings;  // one per list column
  std::vector<int> column_flags;  // one per column: 1 written, 0 not
  int selected_only = 1;
  CString output_path;
};

// Takes the list's headings and row counts; the number of columns, 0 when there is no list.
int CollectExportSource(ExportChoices& choices, const CSortListCtrl* list);

// Writes the file, replacing it: the UTF-8 mark, the headings line, then the rows (the selected ones, read from the list
// now, when selected_only is 1), each with every ticked column, in comma-separated form. 1 when the file was written
// whole; 0 when there is no list or no ticked column, or the file cannot be created or written.
int WriteExportFile(const CSortListCtrl* list, const ExportChoices& choices);

}  // namespace torvane
