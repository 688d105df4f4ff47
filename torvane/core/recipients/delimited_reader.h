// Recipients from a delimited text file: one record per line, fields split at a separator text, double quotes
// around a field that holds the separator, "" for a quote inside one, and an optional header line of column names.
#pragma once

#include "platform/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

struct TextSourceRecord {
  std::string path;
  platform::CTextFileRead reader;  // so the file may be in any of the four encodings
  int has_header = 0;
  std::string separator = ",";
  std::vector<std::string> column_names;
  std::string line;  // the last line read, its room kept for the next
};

// 1 when the file can be opened and holds no character of value 0 (bytes, or 16-bit units after a UTF-16 mark)
// within its first `limit` bytes.
int IsTextFile(const std::string& path, std::uintmax_t limit = UINTMAX_MAX);

// The number of non-empty lines (a line of blanks counts) less `subtract`, never below 0; 0 when the file cannot
// be opened. Only shown to the user as the list's total.
int CountTextLines(const std::string& path, int subtract);

// About as many lines as CountTextLines counts, less `subtract`, from the file's size and the line breaks in a few
// samples spread over it (its head, middle and tail), without a pass over the file: room to reserve before reading a
// long list. Exact for a file the samples cover; 0 when the file cannot be opened.
int EstimateTextLines(const std::string& path, int subtract);

// Opens the file and sets the column names: the header line's fields, or Field#1 ... Field#n after the first
// record without a header. 1 when the file stands at its first data line; -1 when it cannot be opened.
int OpenDelimitedFile(TextSourceRecord& source, const std::string& path, int has_header);

// Reads the next non-blank line and splits it. Fields is cleared first and padded with empty fields up to the
// number of column names. Returns the number of fields found; -1 at the end or when no file is open.
int ReadRecord(TextSourceRecord& source, std::vector<std::string>* fields);

// The number of column names; copies them into names when given.
int GetColumnNames(std::vector<std::string>* names, const TextSourceRecord& source);

// Index of the separator that ends the field starting at start, or -1 when the field runs to the end of the line.
// A separator between a field's opening and closing quotes does not end it.
int FindFieldEnd(std::string_view line, std::string_view separator, int start);

}  // namespace torvane
