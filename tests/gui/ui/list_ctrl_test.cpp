// The list view wrapper on a real list view: columns and header, items with sub-items and data, states and the
// selection walk, image lists, extended styles and sorting through the comparison callback.
#include "tests/gui/support/host_window.h"

#include "platform/ui/list_ctrl.h"

#include <cstdlib>
#include <vector>

namespace {

// The row of the first item with that data, or -1.
int RowOf(const CListCtrl& list, LPARAM data) {
  // LVFI_PARAM searches by item data alone, whatever the texts. It leads to one particular row
  // because Fill gives each row different data.
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = data;
  return list.FindItem(&find);
}

class ListView : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    // A failed ASSERT in the base class only leaves that function, so the failure has to be asked
    // for here before host is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 480, 280), &host, 700));
    ASSERT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120), 0);
    ASSERT_EQ(list.InsertColumn(1, L"Sent", LVCFMT_RIGHT, 60), 1);
    ASSERT_EQ(list.InsertColumn(2, L"Address"), 2);
  }
  // Rows of (name, sent, address) with data = the row's number.
  void Fill() {
    struct Row {
      const WCHAR* name;
      const WCHAR* sent;
      const WCHAR* address;
    } rows[] = {{L"Zoë", L"12", L"zoe@example.org"},
                {L"adam", L"3", L"adam@example.org"},
                {L"Émile", L"100", L"emile@example.org"},
                {L"bea", L"7", L"bea@example.org"}};
    for (int i = 0; i < 4; ++i) {
      // Appending at the current count keeps the table's order. The assertion below holds only if
      // the list was empty before.
      const int item = list.InsertItem(list.GetItemCount(), rows[i].name);
      ASSERT_EQ(item, i);
      list.SetItemText(item, 1, rows[i].sent);
      list.SetItemText(item, 2, rows[i].address);
      // Data counts from 1 while rows count from 0, so after a sort data - 1 still leads to the
      // original row.
      list.SetItemData(item, static_cast<DWORD_PTR>(i + 1));
    }
  }
  // Reads the column from top to bottom as the list stands now, which is how the sorting test sees
  // the new order.
  std::vector<CString> Column(int sub_item) const {
    std::vector<CString> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, sub_item));
    return texts;
  }

  CListCtrl list;
};

TEST_F(ListView, ColumnsAreTheHeadersItems) {
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 3);
  WCHAR text[32] = {};
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = text;
  // The size is in characters, not bytes.
  item.cchTextMax = 32;
  ASSERT_TRUE(header->GetItem(1, &item));
  EXPECT_EQ(CString(text), L"Sent");
  EXPECT_TRUE(item.fmt & HDF_RIGHT);

  EXPECT_TRUE(list.DeleteColumn(2));
  EXPECT_EQ(list.GetColumnCount(), 2);
}

TEST_F(ListView, ItemsKeepTextsDataAndStates) {
  Fill();
  ASSERT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(Column(0), (std::vector<CString>{L"Zoë", L"adam", L"Émile", L"bea"}));
  EXPECT_EQ(list.GetItemText(2, 2), L"emile@example.org");
  EXPECT_EQ(list.GetItemText(9, 0), L"") << "no such item";
  EXPECT_EQ(list.GetItemData(3), 4u);
  // Data 3 was given to the third row, which has index 2.
  EXPECT_EQ(RowOf(list, 3), 2);
  EXPECT_EQ(RowOf(list, 99), -1);

  // A text longer than the first buffer the wrapper tries comes back whole.
  const CString long_text(L'x', 700);
  list.SetItemText(1, 2, long_text);
  EXPECT_EQ(list.GetItemText(1, 2), long_text);

  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 2u);
  std::vector<int> walked;
  // The search begins after the index it is given: -1 takes in row 0, and passing the row just
  // found moves on to the next. A result of -1 ends the walk.
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) walked.push_back(i);
  EXPECT_EQ(walked, (std::vector<int>{1, 3}));

  list.SelectOnly(2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
  // No row has the index -1, so the call only clears the selection.
  list.SelectOnly(-1);
  EXPECT_EQ(list.GetSelectedCount(), 0u);

  // The rows below move up and take their data along: the new row 0 is adam, with data 2.
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemData(0), 2u);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListView, ExtendedStylesAndImages) {
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
  Fill();

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4));
  // A predefined system icon is shared, so the test does not destroy it.
  HICON icon = LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_APPLICATION));
  images.Add(icon);
  images.Add(icon);
  // The call answers with the image list used before, and there was none.
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->m_hImageList, images.m_hImageList);
  auto image = [&](int item) {
    LVITEMW info{};
    info.mask = LVIF_IMAGE;
    info.iItem = item;
    // A failed read gives -1, which cannot be mistaken for the image indexes 0 and 1 expected
    // below.
    return list.GetItem(&info) ? info.iImage : -1;
  };
  EXPECT_TRUE(list.SetItemImage(2, 0, 1));
  EXPECT_EQ(image(2), 1);
  const int added = list.InsertItem(4, L"with image", 0);
  EXPECT_EQ(image(added), 0);
  list.SetImageList(nullptr, LVSIL_SMALL);  // the list does not own it: ours is destroyed by its wrapper
}

// Sorts by the number in a column, read back through the list (the data is the row's original number).
struct SortContext {
  CListCtrl* list;
  int column;
  bool ascending;
};

// Text that does not start with a number counts as 0.
int Number(const CString& text) { return std::atoi(text.ToUtf8().c_str()); }

// SortItems passes the data of two items, not their positions, so RowOf has to find each row
// before its text can be read.
int CALLBACK CompareByNumber(LPARAM first, LPARAM second, LPARAM context) {
  const auto* sort = reinterpret_cast<const SortContext*>(context);
  const int a = Number(sort->list->GetItemText(RowOf(*sort->list, first), sort->column));
  const int b = Number(sort->list->GetItemText(RowOf(*sort->list, second), sort->column));
  // The sign of the difference sets the order: 3 and 12 give -9 when ascending, so adam goes
  // before Zoë. The subtraction relies on small numbers, as in Fill; values near the limits of int
  // could overflow.
  return sort->ascending ? a - b : b - a;
}

// SortItemsEx passes the indexes of the two items, so the texts are read directly, without a
// search by data.
int CALLBACK CompareByIndexText(LPARAM first, LPARAM second, LPARAM context) {
  const auto* sort = reinterpret_cast<const SortContext*>(context);
  const CString a = sort->list->GetItemText(static_cast<int>(first), sort->column);
  const CString b = sort->list->GetItemText(static_cast<int>(second), sort->column);
  // Swapping the operands reverses the order and still gives 0 for equal texts.
  return sort->ascending ? a.CompareNoCase(b) : b.CompareNoCase(a);
}

TEST_F(ListView, SortingCallsTheComparisonWithItemDataOrIndexes) {
  Fill();
  struct Case {
    int column;
    bool ascending;
    bool by_index;
    // The first column as expected after the sort. Column 1 ascending follows 3, 7, 12, 100;
    // compared as text, 100 and 12 would come before 3.
    std::vector<CString> names;
  } cases[] = {
      {1, true, false, {L"adam", L"bea", L"Zoë", L"Émile"}},
      {1, false, false, {L"Émile", L"Zoë", L"bea", L"adam"}},
      {2, true, true, {L"adam", L"bea", L"Émile", L"Zoë"}},
      {2, false, true, {L"Zoë", L"Émile", L"bea", L"adam"}},
  };
  // The cases share one list, so each starts from the order the previous one left, and the result
  // must not depend on it.
  for (const Case& c : cases) {
    // The context may live on the stack because the sort and its callbacks are finished when the
    // call returns.
    SortContext context{&list, c.column, c.ascending};
    const BOOL sorted = c.by_index ? list.SortItemsEx(CompareByIndexText, reinterpret_cast<DWORD_PTR>(&context))
                                   : list.SortItems(CompareByNumber, reinterpret_cast<DWORD_PTR>(&context));
    EXPECT_TRUE(sorted);
    EXPECT_EQ(Column(0), c.names) << "column " << c.column << (c.ascending ? " up" : " down");
    // Data and sub-items travel with their rows.
    const WCHAR* addresses[] = {L"zoe@example.org", L"adam@example.org", L"emile@example.org", L"bea@example.org"};
    // After the first case row 0 is adam with data 2, and addresses[2 - 1] is adam's address.
    for (int i = 0; i < list.GetItemCount(); ++i) {
      EXPECT_EQ(list.GetItemText(i, 2), addresses[list.GetItemData(i) - 1]);
    }
  }
}

}  // namespace
