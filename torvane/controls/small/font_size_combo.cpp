/*
 * Matches point sizes to combo items by the number that starts each item's text.
 */
#include "torvane/controls/small/font_size_combo.h"

#include <algorithm>

#include "torvane/controls/logic/leading_number.h"

void CFontSizeCombo::FillSizes() {
  for (const WCHAR* size : {L"8", L"10", L"12", L"14", L"18", L"24", L"36"}) AddString(size);
}

void CFontSizeCombo::SelectSize(int points) {
  const int count = GetCount();
  for (int index = 0; index < count; ++index) {
    CString text = GetLBText(index);
    text.Trim();
    if (!text.IsEmpty() && sort_list::LeadingNumber(text.str()) == points) {
      SetCurSel(index);
      // A size that is not in the list leaves the selection as it was.
      return;
    }
  }
}

int CFontSizeCombo::GetSelectedSize() const {
  if (GetCount() <= 0) return -1;
  // With nothing selected GetCurSel gives -1, and the first item counts as selected.
  const int selected = std::max(GetCurSel(), 0);
  return sort_list::LeadingNumber(GetLBText(selected).str());
}
