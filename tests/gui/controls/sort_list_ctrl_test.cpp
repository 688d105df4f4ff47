// The sortable list on a real list view: queued columns, rows with their own copies, sorting by heading clicks
// (through the header, as a user clicks), finding rows and freeing the records.
#include "torvane/controls/sort_list_ctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gui/support/host_window.h"

namespace {

class SortList : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only. Without this check the
    // list would be created on a host that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 480, 280), &host, 700));
  }
  void CreateColumns(std::initializer_list<const WCHAR*> headings) {
    // Each heading is queued with a width of 80 and one call then creates them all.
    for (const WCHAR* heading : headings) list.AddColumn(heading, 80);
    ASSERT_TRUE(list.CreateColumns());
  }
  std::vector<CString> Column(int column) const {
    std::vector<CString> texts;
    // Texts are read from top to bottom as the list view shows them, so the result follows the
    // current sort order.
    for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column));
    return texts;
  }
  // A click on a heading, through the header control.
  void ClickHeading(int column) {
    CHeaderCtrl* header = list.GetHeaderCtrl();
    RECT rect{};
    ASSERT_TRUE(header->GetItemRect(column, &rect));
    // The middle of the heading keeps clear of the dividers, where a press would start resizing a
    // column instead of clicking it.
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    header->SendMessage(WM_LBUTTONUP, 0, at);
  }
  CString Heading(int column) const {
    WCHAR text[64] = {};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    info.pszText = text;
    // The list view writes into the local buffer, so a heading over 63 characters would come back
    // cut. The returned CString holds its own copy.
    info.cchTextMax = 64;
    list.GetColumn(column, &info);
    return text;
  }

  CSortListCtrl list;
};

TEST_F(SortList, QueuedColumnsAreCreatedWithWidthsAndCommasInHeadings) {
  list.AddColumn(L"Name", 120);
  // InsertColumnsFromText separates text and width by a comma; a heading queued here must keep its
  // comma as part of the text.
  list.AddColumn(L"Sent, failed", 0);
  list.AddColumn(L"Date", -5);
  ASSERT_TRUE(list.CreateColumns());
  EXPECT_EQ(list.GetColumnCountCreated(), 3);
  EXPECT_EQ(Heading(1), CString(L"Sent, failed"));
  // Widths of 0 and below are replaced by 32; a positive width is taken as given.
  const int widths[] = {120, 32, 32};
  for (int column = 0; column < 3; ++column) EXPECT_EQ(list.GetColumnWidth(column), widths[column]) << column;

  // The queue stays: a second call adds the same columns behind.
  ASSERT_TRUE(list.CreateColumns());
  // The three queued columns are created a second time, behind the first three, so index 4 is the
  // second heading again.
  EXPECT_EQ(list.GetColumnCount(), 6);
  EXPECT_EQ(Heading(4), CString(L"Sent, failed"));

  // Deleting the columns has to empty the queue too; otherwise the next CreateColumns would bring
  // the three old ones back before "Only".
  list.DeleteAllColumns();
  EXPECT_EQ(list.GetColumnCount(), 0);
  EXPECT_EQ(list.GetColumnCountCreated(), 0);
  list.AddColumn(L"Only", 70);
  ASSERT_TRUE(list.CreateColumns());
  EXPECT_EQ(list.GetColumnCount(), 1);
  EXPECT_EQ(list.GetColumnWidth(0), 70) << "not the width of a column deleted";
}

TEST_F(SortList, ColumnFormatsComeFromTheAlignmentTable) {
  // Entry 1 of the table belongs to column 1 and is set before the columns are created. The
  // untouched entries give centred columns.
  list.m_alignments[1] = LVCFMT_LEFT;
  CreateColumns({L"A", L"B", L"C"});
  const int expected[] = {LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_CENTER};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNW info{};
    info.mask = LVCF_FMT;
    list.GetColumn(column, &info);
    // The mask leaves the alignment bits alone, so other format flags cannot disturb the
    // comparison.
    EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, expected[column]) << column;
  }
}

TEST_F(SortList, AtMostAThousandColumns) {
  CString text;
  // Each "x, 10;" is one column with its heading and width. The five beyond the limit are dropped
  // and the call still succeeds.
  for (int i = 0; i < 1005; ++i) text += L"x, 10;";
  ASSERT_TRUE(list.InsertColumnsFromText(text));
  EXPECT_EQ(list.GetColumnCountCreated(), 1000);
  LVCOLUMNW info{};
  info.mask = LVCF_FMT;
  // Index 999 is the last column allowed; its centring shows that the alignment table reaches that
  // far.
  list.GetColumn(999, &info);
  EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
}

TEST_F(SortList, RowsKeepCopiesAndShowADashForMissingTexts) {
  CreateColumns({L"Name", L"City", L"Sent"});
  // A null text with a proper pointer type, so that AddItem takes it as a text that is missing.
  const WCHAR* none = nullptr;
  EXPECT_EQ(list.AddItem(L"Ann", none, L"3"), 0);
  EXPECT_EQ(list.AddItem(CString(L"Bo"), L"Oslo"), 1);  // fewer texts than columns
  EXPECT_EQ(Column(1), (std::vector<CString>{L"-", L"Oslo"}));
  EXPECT_EQ(Column(2), (std::vector<CString>{L"3", L"-"}));
  ASSERT_NE(list.RowData(0), nullptr);
  EXPECT_EQ(list.RowData(0)->Text(1), u"-");
  // The dash is stored in the record as well, so the row has one copy per column even where no
  // text was given.
  EXPECT_EQ(list.RowData(0)->TextCount(), 3);

  EXPECT_TRUE(list.SetItemText(1, 2, L"40"));
  // SetItemText changes the record along with the cell, since a record left at the old text would
  // no longer match what is shown.
  EXPECT_EQ(list.RowData(1)->Text(2), u"40");
  EXPECT_FALSE(list.SetItemText(7, 0, L"no row"));
}

// A column added after the rows: the rows know they have no copy for it; setting, sorting and freeing stay in bounds
// (under a checked heap this used to read and free past the copies).
TEST_F(SortList, AColumnAddedAfterTheRowsIsSafe) {
  CreateColumns({L"Name"});
  list.AddItem(L"b");
  list.AddItem(L"a");
  list.AddColumn(L"Late", 50);
  ASSERT_TRUE(list.CreateColumns());
  // The queue still holds "Name", so the second call adds "Name" again and then "Late": 1 + 2 = 3
  // columns, with "Late" at index 2.
  ASSERT_EQ(list.GetColumnCountCreated(), 3);
  EXPECT_TRUE(list.SetItemText(0, 2, L"shown"));
  EXPECT_EQ(list.GetItemText(0, 2), CString(L"shown"));
  // The new text lives in the list view alone; the record keeps the one copy it was made with. Its
  // own count, not the number of columns, has to bound later accesses.
  EXPECT_EQ(list.RowData(0)->TextCount(), 1);
  ClickHeading(2);
  EXPECT_EQ(list.GetSortColumn(), 2);
  EXPECT_EQ(list.GetItemCount(), 2);
  // One row goes singly and the other through DeleteAllItems, so both ways of freeing a record run
  // with fewer copies than columns.
  list.DeleteItem(0);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(SortList, HeadingClicksSortAscendingThenReverse) {
  CreateColumns({L"Name", L"Sent", L"Date"});
  list.AddItem(L"bea", L"7", L"09/03/2009");
  list.AddItem(L"Adam", L"100", L"10/02/2009");
  list.AddItem(L"carl", L"12", L"01/01/2010");
  list.AddItem(L"Dora", L"", L"31/12/2008");
  // The steps build on each other: a click on another heading starts ascending, a second on the
  // same one reverses. "Sent" sorts by number, as text would put 100 before 12 before 7, and an
  // empty cell comes first. Dates read day first: 10/02/2009 is in February and so precedes
  // 09/03/2009.
  struct Step {
    int column;
    bool ascending;
    std::vector<CString> names;
  } steps[] = {
      {1, true, {L"Dora", L"bea", L"carl", L"Adam"}},
      {1, false, {L"Adam", L"carl", L"bea", L"Dora"}},
      {2, true, {L"Dora", L"Adam", L"bea", L"carl"}},
      {0, true, {L"Adam", L"bea", L"carl", L"Dora"}},  // the system's comparison ignores case first
      {0, false, {L"Dora", L"carl", L"bea", L"Adam"}},
      {0, true, {L"Adam", L"bea", L"carl", L"Dora"}},
  };
  for (const Step& step : steps) {
    ClickHeading(step.column);
    EXPECT_EQ(list.GetSortColumn(), step.column);
    EXPECT_EQ(list.IsSortAscending() != FALSE, step.ascending);
    EXPECT_EQ(Column(0), step.names) << "column " << step.column << (step.ascending ? " ascending" : " descending");
  }
}

TEST_F(SortList, FindsRowsByDataAndText) {
  CreateColumns({L"Name", L"Mail"});
  list.AddItem(L"Ann", L"ANN@EXAMPLE.ORG");
  list.AddItem(L"Bo", L"bo@example.org");
  list.InsertItem(2, L"no record");  // added around the control, with a value of the owner's own
  // The base class call sets the raw item value, past the control's records. The control must
  // recognise that 0x12345 is no record of its own and must not follow it as a pointer.
  list.CListCtrl::SetItemData(2, 0x12345);
  EXPECT_TRUE(list.SetRowUserData(1, 77));
  EXPECT_FALSE(list.SetRowUserData(2, 5));
  EXPECT_EQ(list.FindItemByData(77), 1);
  // Row 0 was never given a value and answers to 0, so a search for 0 finds it first. The row
  // without a record reads as 0 too, but lies further down.
  EXPECT_EQ(list.FindItemByData(0), 0);
  EXPECT_EQ(list.FindItemByData(5), -1);
  EXPECT_EQ(list.GetRowUserData(2), 0u);
  EXPECT_EQ(list.FindItemText(L"ann@example.org", 1), 0);
  EXPECT_EQ(list.FindItemText(L"BO", 0), 1);
  EXPECT_EQ(list.FindItemText(L"nobody", 0), -1);
  // Column 3 does not exist, which gives -1 as for a text that is not found.
  EXPECT_EQ(list.FindItemText(L"Ann", 3), -1);
  ClickHeading(0);  // sorted with it as a row of empty texts
  const int foreign = list.FindItemText(L"no record", 0);
  ASSERT_GE(foreign, 0);
  // Sorting moves the row, so it is looked up by its text first; its value must come through the
  // sort unchanged.
  EXPECT_EQ(list.GetItemData(foreign), 0x12345u);
  list.DeleteItem(foreign);  // its value is not freed as a record
  EXPECT_EQ(list.GetItemCount(), 2);
}

TEST_F(SortList, SelectedRowsInAscendingOrder) {
  CreateColumns({L"Name"});
  for (const WCHAR* name : {L"a", L"b", L"c", L"d"}) list.AddItem(name);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // The vector starts with other values to show that the call replaces its contents instead of
  // adding to them.
  std::vector<int> rows{9, 9, 9};
  EXPECT_EQ(list.GetSelectedItems(rows), 2);
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  // Index -1 addresses all rows at once, here to take the selection away.
  list.SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedItems(rows), 0);
  EXPECT_TRUE(rows.empty());
}

// Rows kept by their owner, one text per column; counts the texts asked for.
class OwnerRows : public SortListRows {
 public:
  std::u16string CellText(std::uint32_t row, int column) const override {
    ++asked;
    // The row is the owner's own number, not the position in the list, and is used unchecked:
    // asking for a row the owner has let go would read past the vector.
    return rows[row][static_cast<size_t>(column)];
  }
  std::vector<std::vector<std::u16string>> rows;
  mutable long asked = 0;
};

class OwnerDataSortList : public SortList {
 protected:
  void SetUp() override {
    // SortList::SetUp is passed over on purpose. It would create the list without LVS_OWNERDATA, a
    // style that has to be given at creation.
    HostWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 480, 280), &host, 701));
    CreateColumns({L"Name", L"Sent", L"Date"});
    owner.rows = {{u"bea", u"7", u"09/03/2009"},
                  {u"Adam", u"100", u"10/02/2009"},
                  {u"carl", u"12", u"01/01/2010"},
                  {u"Dora", u"", u"31/12/2008"},
                  {u"left out", u"1", u"01/01/2000"}};
    // The owner is set first, then the row numbers are handed over in two portions, and
    // ShowOwnerRows comes last. Row 4 is held back to show that the list knows only what it was
    // given.
    list.SetOwnerRows(&owner);
    list.AppendOwnerRows({0, 1, 2});
    list.AppendOwnerRows({3});
    list.ShowOwnerRows();
  }
  std::vector<CString> Selected() const {
    std::vector<CString> names;
    // Starting at -1 includes row 0 in the search; each further call begins after the row just
    // found, and -1 ends the walk.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
      names.push_back(list.GetItemText(row, 0));
    }
    return names;
  }
  OwnerRows owner;
};

TEST_F(OwnerDataSortList, ShowsTheOwnersRowsInItsOrderAndSortsThemAsRowsItHolds) {
  ASSERT_EQ(list.GetItemCount(), 4) << "row 4 was never handed over";
  EXPECT_EQ(Column(2), (std::vector<CString>{L"09/03/2009", L"10/02/2009", L"01/01/2010", L"31/12/2008"}));
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  // The same clicks and orders as on a list holding its rows.
  struct Step {
    int column;
    bool ascending;
    std::vector<CString> names;
  } steps[] = {
      {1, true, {L"Dora", L"bea", L"carl", L"Adam"}},
      {1, false, {L"Adam", L"carl", L"bea", L"Dora"}},
      {2, true, {L"Dora", L"Adam", L"bea", L"carl"}},
      {0, true, {L"Adam", L"bea", L"carl", L"Dora"}},
      {0, false, {L"Dora", L"carl", L"bea", L"Adam"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "column " << step.column << (step.ascending ? " ascending" : " descending"));
    // The count is taken anew in each step, because the cell reads after the check ask the owner
    // for texts as well.
    const long asked_before = owner.asked;
    ClickHeading(step.column);
    EXPECT_EQ(owner.asked - asked_before, 4) << "each row's text read once, not once per comparison";
    EXPECT_EQ(list.GetSortColumn(), step.column);
    EXPECT_EQ(list.IsSortAscending() != FALSE, step.ascending);
    EXPECT_EQ(Column(0), step.names);
    // The position of carl is looked up in the expected order and its date read there: a sort that
    // moved only the first column would show another row's date.
    EXPECT_EQ(list.GetItemText(static_cast<int>(std::find(step.names.begin(), step.names.end(), CString(L"carl")) -
                                                 step.names.begin()),
                               2),
              CString(L"01/01/2010"))
        << "the other cells go with their row";
    // The selected names come in view order, which changes with each step, so they are sorted
    // before they are compared.
    std::vector<CString> selected = Selected();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<CString>{L"Adam", L"Dora"})) << "the selection stays on its rows";
    EXPECT_EQ(list.GetItemText(list.GetNextItem(-1, LVNI_FOCUSED), 0), CString(L"Adam"));
  }
  // The last order, Dora, carl, bea, Adam, written as the owner's row numbers.
  EXPECT_EQ(list.OwnerOrder(), (std::vector<std::uint32_t>{3, 2, 0, 1}));
}

TEST_F(OwnerDataSortList, TypingFindsARowByItsFirstCellWhereverTheSortPutIt) {
  ClickHeading(1);  // Dora, bea, carl, Adam
  // Searching begins after the start row, so "d" from 1 sees only carl and Adam and fails, while
  // wrapping finds Dora at 0. Case is ignored, but "Ad" needs LVFI_PARTIAL to match Adam. "left"
  // fails because its row was not handed over.
  const struct {
    UINT flags;
    const WCHAR* text;
    int start;
    int found;
  } cases[] = {
      {LVFI_STRING, L"ADAM", -1, 3},
      {LVFI_STRING | LVFI_PARTIAL, L"c", -1, 2},
      {LVFI_STRING | LVFI_PARTIAL, L"d", 1, -1},
      {LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, L"d", 1, 0},
      {LVFI_STRING, L"Ad", -1, -1},
      {LVFI_STRING | LVFI_PARTIAL, L"left", -1, -1},
  };
  for (const auto& c : cases) {
    LVFINDINFOW find{};
    find.flags = c.flags;
    find.psz = c.text;
    EXPECT_EQ(list.FindItem(&find, c.start), c.found) << CString(c.text).ToUtf8() << " from " << c.start;
  }
}

TEST_F(OwnerDataSortList, ClearedRowsAreNeitherShownNorAskedFor) {
  list.ClearOwnerRows();
  EXPECT_EQ(list.GetItemCount(), 0);
  // With the vector empty, a single CellText call would index out of range, so the click and the
  // repaint below show that the list no longer asks.
  owner.rows.clear();  // the owner lets its rows go
  ClickHeading(0);
  EXPECT_EQ(list.GetItemCount(), 0);
  // Carries out the pending repaint now, while the owner has no rows, instead of leaving it for
  // later.
  list.UpdateWindow();
  EXPECT_EQ(list.GetSortColumn(), 0);
}

}  // namespace
