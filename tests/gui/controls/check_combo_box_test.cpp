// The check combo on a real combo box: the shown text, the text requests, and toggling entries in the dropped list
// by click and by Space with one selection change per toggle.
#include "torvane/controls/small/check_combo_box.h"

#include "platform/ui/gdi.h"

#include <string>
#include <vector>

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/gtest_winelib.h"

namespace {

constexpr UINT kComboId = 710;

// Counts the selection changes the combo reports.
class Owner : public CWnd {
 public:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (LOWORD(wparam) == kComboId && HIWORD(wparam) == CBN_SELCHANGE) ++selection_changes;
    return CWnd::OnCommand(wparam, lparam);
  }
  int selection_changes = 0;
};

// The user's list separator, put back after the test.
class ListSeparator {
 public:
  ListSeparator() { ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, saved_, 20); }
  ~ListSeparator() { ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, saved_); }
  bool Set(const WCHAR* separator) { return ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator); }

 private:
  WCHAR saved_[20] = {};
};

class CheckCombo : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 200, 200), &owner, kComboId));
    for (const WCHAR* name : {L"Name", L"Email", L"City"}) ASSERT_GE(combo.AddString(name), 0);
  }
  void TearDown() override {
    owner.DestroyWindow();
    DeleteTempObjects();
  }
  CString Text() const {
    WCHAR buffer[64] = {};
    ::GetWindowTextW(combo, buffer, 64);
    return buffer;
  }
  // Drops the list and lets it paint, which is when the combo takes it over.
  HWND DropList() {
    combo.ShowDropDown(TRUE);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(combo, &info);
    ::RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return info.hwndList;
  }
  POINT ItemCentre(HWND list, int index) {
    RECT rect{};
    ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }

  Owner owner;
  CCheckComboBox combo;
};

TEST_F(CheckCombo, ShowsTheCheckedEntriesJoinedByTheListSeparator) {
  ListSeparator separator;
  EXPECT_EQ(Text(), CString(L""));
  EXPECT_EQ(combo.GetWindowTextLength(), 0) << "nothing checked";
  combo.SetCheck(0, TRUE);
  combo.SetCheck(2, TRUE);
  const struct {
    const WCHAR* separator;
    const WCHAR* shown;
  } cases[] = {{L",", L"Name, City"}, {L";", L"Name; City"}, {L" | ", L"Name | City"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(separator.Set(c.separator));
    combo.SetCheck(1, FALSE);  // marks the text for rebuilding
    EXPECT_EQ(Text(), CString(c.shown));
    EXPECT_EQ(combo.GetWindowTextLength(), CString(c.shown).GetLength());
  }
}

TEST_F(CheckCombo, TextRequestsNeverWritePastTheBuffer) {
  ListSeparator separator;
  ASSERT_TRUE(separator.Set(L","));
  combo.SetCheck(0, TRUE);
  combo.SetCheck(2, TRUE);
  const struct {
    WPARAM size;
    LRESULT copied;
    std::u16string text;
  } cases[] = {{0, 0, u"####"}, {1, 0, u""}, {5, 4, u"Name"}, {11, 10, u"Name, City"}, {64, 10, u"Name, City"}};
  for (const auto& c : cases) {
    WCHAR buffer[80];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.size;
    // Past the text: the zero (when there was room) and the untouched rest.
    const std::u16string written(reinterpret_cast<const char16_t*>(buffer), c.text.size());
    EXPECT_EQ(written, c.text) << c.size;
    if (c.size > 0) {
      EXPECT_EQ(buffer[c.copied], 0) << c.size;
    }
    EXPECT_EQ(buffer[c.size > 0 ? c.copied + 1 : 0], L'#') << c.size;
  }
  EXPECT_EQ(combo.SendMessage(WM_GETTEXT, 10, 0), 0) << "no buffer";
}

TEST_F(CheckCombo, ClicksAndSpaceToggleWithOneSelectionChangeEachAndTheListStaysOpen) {
  ListSeparator separator;
  ASSERT_TRUE(separator.Set(L","));
  const HWND list = DropList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(combo.GetListBox(), list) << "the list is taken over when it is first coloured";

  const POINT city = ItemCentre(list, 2);
  ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(city.x, city.y));
  ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(city.x, city.y));
  EXPECT_TRUE(combo.GetCheck(2));
  EXPECT_EQ(owner.selection_changes, 1);
  EXPECT_TRUE(combo.GetDroppedState());

  const POINT name = ItemCentre(list, 0);
  ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(name.x, name.y));
  ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(name.x, name.y));
  EXPECT_EQ(owner.selection_changes, 2);
  EXPECT_EQ(Text(), CString(L"Name, City"));

  // Below the last entry, inside the list: nothing.
  RECT client{};
  ::GetClientRect(list, &client);
  RECT last{};
  ::SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last));
  if (last.bottom + 2 < client.bottom) {
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, last.bottom + 2));
    ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(5, last.bottom + 2));
    EXPECT_EQ(owner.selection_changes, 2);
  }

  // Space toggles the entry under the keyboard cursor (the last one clicked): Name off again.
  ::SendMessageW(list, WM_CHAR, VK_SPACE, 0);
  EXPECT_FALSE(combo.GetCheck(0));
  EXPECT_EQ(owner.selection_changes, 3);
  EXPECT_TRUE(combo.GetDroppedState());
  EXPECT_EQ(Text(), CString(L"City"));

  // Closing keeps the checks, and the combo takes no selection from the list.
  combo.ShowDropDown(FALSE);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_TRUE(combo.GetCheck(2));
  EXPECT_FALSE(combo.GetCheck(0));
  EXPECT_EQ(Text(), CString(L"City"));
}

TEST_F(CheckCombo, EntriesAreAsHighAsTheFontAndSetCheckFailsOnABadIndex) {
  CClientDC dc(&combo);
  const HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(combo.SendMessage(WM_GETFONT)));
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  dc.SelectObject(old);
  EXPECT_EQ(combo.GetItemHeight(0), metrics.tmHeight + metrics.tmExternalLeading + 2);
  EXPECT_EQ(combo.SetCheck(7, TRUE), CB_ERR);
}

// The closed field and the entries (checked or not, selected, focused), drawn one under the other.
TEST_F(CheckCombo, ItsPartsLookAsTheirGoldenImage) {
  ListSeparator separator;
  ASSERT_TRUE(separator.Set(L","));
  combo.SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  combo.SetCheck(0, TRUE);
  combo.SetCheck(2, TRUE);
  const struct {
    int item;
    UINT state;
  } parts[] = {{-1, ODS_COMBOBOXEDIT}, {0, 0}, {1, ODS_SELECTED | ODS_FOCUS}, {2, ODS_SELECTED}, {1, 0}};
  constexpr int kWidth = 160, kHeight = 18;
  gui_test::Canvas canvas(kWidth, kHeight * 5, ::GetSysColor(COLOR_WINDOW));  // as the list erases itself
  const HGDIOBJ old = canvas.dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < 5; ++i) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(parts[i].item);
    item.itemState = parts[i].state;
    item.hwndItem = combo;
    item.hDC = canvas.dc;
    item.rcItem = CRect(0, i * kHeight, kWidth, (i + 1) * kHeight);
    item.itemData = parts[i].item >= 0 ? combo.GetItemData(parts[i].item) : 0;
    combo.DrawItem(&item);
  }
  canvas.dc.SelectObject(old);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(canvas.ToImage(), "check_combo_box", gui_test::kDialogTolerance));
}

}  // namespace
