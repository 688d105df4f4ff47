/*
 * Compares the cells of a sortable list and turns the results into an order. CompareRows fetches
 * both texts through SortRowData::Text and hands them to CompareCellTexts, which picks number,
 * date or text order; SortedPositions applies the same comparison to a whole column. Plain text
 * order comes from the function the caller passes in.
 */
#include "torvane/controls/logic/sort_row.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace sort_list {

namespace {

int Sign(std::int64_t difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// Characters [from, from + count) of a text, 1-based; whatever lies past the end is left out.
std::u16string_view Field(std::u16string_view text, size_t from, size_t count) {
  // Tested first because substr throws when its start lies past the end.
  if (from - 1 >= text.size()) return {};
  return text.substr(from - 1, count);
}

}  // namespace

const std::u16string& SortRowData::Text(int column) const {
  // Static because the method returns a reference, which has to outlive the call.
  static const std::u16string kNone;
  if (column < 0 || column >= TextCount()) return kNone;
  return texts_[static_cast<size_t>(column)];
}

bool SortRowData::SetText(int column, std::u16string_view text) {
  if (column < 0 || column >= TextCount()) return false;
  texts_[static_cast<size_t>(column)].assign(text);
  return true;
}

bool IsNumberText(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

bool IsDateText(std::u16string_view text) {
  if (text.size() != 10) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool slash_place = i == 2 || i == 5;
    if (slash_place ? text[i] != u'/' : !IsDigit(text[i])) return false;
  }
  return true;
}

int CompareDateTexts(std::u16string_view first, std::u16string_view second) {
  // Start and length of year, month and day: "03/12/2024" is read as 2024, 12, 3, and the first
  // field that differs decides.
  static constexpr std::pair<size_t, size_t> kFields[] = {{7, 4}, {4, 2}, {1, 2}};
  for (const auto& [from, count] : kFields) {
    const int order = Sign(static_cast<std::int64_t>(LeadingNumber(Field(first, from, count))) -
                           LeadingNumber(Field(second, from, count)));
    if (order != 0) return order;
  }
  return 0;
}

int CompareCellTexts(const std::u16string& first, const std::u16string& second, bool ascending,
                     TextCompare compare_texts) {
  const std::u16string* a = &first;
  const std::u16string* b = &second;
  // An empty first text takes this branch as 0. The second text gives whatever number it starts
  // with, so "12" against "9 kg" compares 12 with 9.
  if (IsNumberText(*a)) {
    std::int64_t x = LeadingNumber(*a), y = LeadingNumber(*b);
    if (!ascending) std::swap(x, y);
    return Sign(x - y);
  }
  // Tested before the swap because the first argument picks the kind; after it, a descending date
  // against "abc" would be compared as text.
  const bool date = IsDateText(*a);
  if (!ascending) std::swap(a, b);
  if (date) return CompareDateTexts(*a, *b);
  return Sign(compare_texts(a->c_str(), b->c_str()));
}

int CompareRows(const SortRowData* first, const SortRowData* second, int column, bool ascending,
                TextCompare compare_texts) {
  static const std::u16string kNoRecord;
  return CompareCellTexts(first ? first->Text(column) : kNoRecord, second ? second->Text(column) : kNoRecord,
                          ascending, compare_texts);
}

std::vector<std::uint32_t> SortedPositions(const std::vector<std::u16string>& texts, bool ascending,
                                           TextCompare compare_texts) {
  std::vector<std::uint32_t> sorted(texts.size());
  std::iota(sorted.begin(), sorted.end(), 0u);
  // Descending swaps the texts inside the comparison rather than reversing the result, so equal
  // texts keep their original order in both directions.
  std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t first, std::uint32_t second) {
    return CompareCellTexts(texts[first], texts[second], ascending, compare_texts) < 0;
  });
  return sorted;
}

}  // namespace sort_list
