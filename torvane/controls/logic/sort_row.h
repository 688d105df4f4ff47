// The sortable list's row record and its comparison. No window is involved, so the record and the comparison are
// plain C++ over UTF-16 texts and are tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "torvane/controls/logic/leading_number.h"

namespace sort_list {

// One row's own copy of its cell texts, one per column that existed when the row was added, and the owner's value.
// Every access is bounded by the count the record holds: a column added later reads as an empty text.
class SortRowData {
 public:
  explicit SortRowData(std::vector<std::u16string> texts) : texts_(std::move(texts)) {}

  int TextCount() const { return static_cast<int>(texts_.size()); }
  const std::u16string& Text(int column) const;
  // False when the row has no copy for that column.
  bool SetText(int column, std::u16string_view text);

  std::uint32_t user_data = 0;

 private:
  std::vector<std::u16string> texts_;
};

// Every character a decimal digit; the empty text counts as a number.
bool IsNumberText(std::u16string_view text);
// Exactly "dd/dd/dddd".
bool IsDateText(std::u16string_view text);
// Year (characters 7-10), then month (4-5), then day (1-2); the second text's fields are taken from the same
// positions whatever its form, and a field past the end of a short text reads as 0.
int CompareDateTexts(std::u16string_view first, std::u16string_view second);

// The system's text comparison (lstrcmpW in the program).
using TextCompare = int (*)(const char16_t* first, const char16_t* second);

// -1, 0 or 1: the kind of comparison (number, date, text) is decided by the first text alone; descending swaps the
// two texts after that.
int CompareCellTexts(const std::u16string& first, const std::u16string& second, bool ascending,
                     TextCompare compare_texts);

// CompareCellTexts on the rows' texts of that column. A row without a record compares as a row of empty texts.
int CompareRows(const SortRowData* first, const SortRowData* second, int column, bool ascending,
                TextCompare compare_texts);

// The order of a column's texts under CompareCellTexts, as positions into texts: sorted[i] is the position of the
// text that goes i-th. Texts that compare equal keep their order.
std::vector<std::uint32_t> SortedPositions(const std::vector<std::u16string>& texts, bool ascending,
                                           TextCompare compare_texts);

}  // namespace sort_list
