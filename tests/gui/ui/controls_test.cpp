// The standard control wrappers on real controls: owner drawing reached by reflection, combo and list boxes with
// their data and data exchange.
#include "tests/gui/support/host_window.h"
#include "tests/gui/ui/test_dialogs.h"

#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"

#include <vector>

namespace {

constexpr UINT kButtonId = 600;

using Host = HostWindowTest;

// Remembers what it was asked to paint.
class PaintedButton : public CButton {
 public:
  std::vector<DRAWITEMSTRUCT> draws;
  void DrawItem(LPDRAWITEMSTRUCT item) override { draws.push_back(*item); }
};

// Names the reflected message in its map as well: each paint still reaches DrawItem once.
class MappedButton : public PaintedButton {
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MappedButton, PaintedButton)
  ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

TEST_F(Host, AnOwnerDrawnButtonPaintsItselfThroughItsParentsDrawItem) {
  PaintedButton button;
  ASSERT_TRUE(button.Create(L"Go", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &host, kButtonId));
  button.draws.clear();
  // A real paint: the button asks its parent, whose map knows nothing of it.
  host.ShowWindow(SW_SHOWNA);
  button.RedrawWindow();
  ASSERT_FALSE(button.draws.empty());
  const DRAWITEMSTRUCT& item = button.draws.back();
  EXPECT_EQ(item.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(item.CtlID, kButtonId);
  EXPECT_EQ(item.hwndItem, button.m_hWnd);
  EXPECT_EQ(item.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(CRect(item.rcItem), CRect(0, 0, 80, 30));

  MappedButton mapped;
  ASSERT_TRUE(mapped.Create(L"Map", WS_VISIBLE | BS_OWNERDRAW, CRect(100, 10, 180, 40), &host, kButtonId + 1));
  mapped.draws.clear();
  DRAWITEMSTRUCT sent{ODT_BUTTON, kButtonId + 1, 0, ODA_DRAWENTIRE, 0, mapped.m_hWnd, nullptr, {0, 0, 80, 30}, 0};
  EXPECT_EQ(host.SendMessage(WM_DRAWITEM, kButtonId + 1, reinterpret_cast<LPARAM>(&sent)), TRUE);
  EXPECT_EQ(mapped.draws.size(), 1u);
}

TEST_F(Host, ComboAndListBoxesKeepTheirItems) {
  CComboBox combo;
  CListBox list;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 120), &host, 1));
  ASSERT_TRUE(ui::CreateControl(list, L"LISTBOX", L"", WS_VISIBLE, CRect(0, 130, 100, 250), &host, 2));
  struct Item {
    const WCHAR* text;
    DWORD_PTR data;
  };
  const Item items[] = {{L"pear", 30}, {L"apple", 10}, {L"fig", 20}};
  for (const Item& item : items) {
    combo.SetItemData(combo.AddString(item.text), item.data);
    list.AddString(item.text);
  }
  // The combo sorts; the list keeps the order of insertion.
  const Item sorted[] = {{L"apple", 10}, {L"fig", 20}, {L"pear", 30}};
  ASSERT_EQ(combo.GetCount(), 3);
  ASSERT_EQ(list.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(combo.GetLBText(i), sorted[i].text);
    EXPECT_EQ(combo.GetItemData(i), sorted[i].data);
    EXPECT_EQ(list.GetText(i), items[i].text);
  }
  EXPECT_EQ(combo.GetLBText(7), L"") << "no such item";
  EXPECT_EQ(list.GetText(7), L"") << "no such item";
  EXPECT_EQ(combo.FindStringExact(-1, L"FIG"), 1);
  EXPECT_EQ(combo.SelectString(-1, L"pe"), 2);
  EXPECT_EQ(combo.GetCurSel(), 2);

  EXPECT_EQ(list.GetCurSel(), LB_ERR) << "nothing selected yet";
  list.SetCurSel(2);
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(list.DeleteString(0), 2) << "the items left";
  EXPECT_EQ(list.GetText(0), L"apple");
  EXPECT_EQ(list.GetCurSel(), 1) << "the selection moves up with its item";
}

// A pane whose combo and list boxes are bound to members, the combos exchanged with values.
class ListsPane : public CDialog {
 public:
  CComboBox pick;
  CListBox choices;
  int pick_index = -1;
  CString editable;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_PICK, pick);
    DDX_Control(dx, IDC_CHOICES, choices);
    DDX_CBIndex(dx, IDC_PICK, pick_index);
    DDX_CBString(dx, IDC_PICK_EDITABLE, editable);
  }
};

TEST_F(Host, ComboValuesGoBothWaysThroughDataExchange) {
  ListsPane pane;
  ASSERT_TRUE(pane.Create(IDD_LISTS, &host));
  ASSERT_TRUE(pane.UpdateData(TRUE));  // binds the controls
  ASSERT_NE(pane.pick.m_hWnd, nullptr);
  for (const WCHAR* text : {L"SMTP relay", L"Direct", L"Pickup"}) {
    pane.pick.AddString(text);
    SendDlgItemMessageW(pane.m_hWnd, IDC_PICK_EDITABLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  struct Case {
    int pick;
    const WCHAR* editable;
    CString shown_editable;  // what the editable combo shows after the exchange to the controls
  } cases[] = {
      {1, L"Pickup", L"Pickup"},
      {0, L"Dir", L"Direct"},             // the first item that starts with the text is selected
      {2, L"not listed", L"not listed"},  // kept as typed text
      {-1, L"", L""},
  };
  for (const Case& c : cases) {
    pane.pick_index = c.pick, pane.editable = c.editable;
    ASSERT_TRUE(pane.UpdateData(FALSE));
    EXPECT_EQ(pane.pick.GetCurSel(), c.pick);
    CString shown;
    pane.GetDlgItemText(IDC_PICK_EDITABLE, shown);
    EXPECT_EQ(shown, c.shown_editable) << c.editable;
    pane.pick_index = 99, pane.editable = L"stale";
    ASSERT_TRUE(pane.UpdateData(TRUE));
    EXPECT_EQ(pane.pick_index, c.pick);
    EXPECT_EQ(pane.editable, c.shown_editable);
  }
}

TEST_F(Host, EditWrapperReplacesTheSelection) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 300, 100), &host, 3));
  edit.SetWindowText(L"first line\r\nsecond\r\n");
  edit.SetSel(6, 10);
  edit.ReplaceSel(L"row");
  EXPECT_EQ(edit.GetWindowText(), L"first row\r\nsecond\r\n");
}

}  // namespace
