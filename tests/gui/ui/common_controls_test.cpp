// Tabs, up-down and tooltips on real controls.
#include "tests/gui/support/host_window.h"

#include "platform/ui/common_controls.h"

#include <vector>

namespace {

using CommonControls = HostWindowTest;

TEST_F(CommonControls, TabsKeepTheirItemsAndSelection) {
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 800));
  const WCHAR* texts[] = {L"Preview", L"Report", L"Log"};
  for (int i = 0; i < 3; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // TCITEMW declares pszText as non-const because the same structure also receives text;
    // inserting an item only reads it.
    item.pszText = const_cast<WCHAR*>(texts[i]);
    EXPECT_EQ(tabs.InsertItem(i, &item), i);
  }
  ASSERT_EQ(tabs.GetItemCount(), 3);
  tabs.SetCurSel(2);
  EXPECT_EQ(tabs.GetCurSel(), 2);
  CRect first, second;
  ASSERT_TRUE(tabs.GetItemRect(0, &first));
  ASSERT_TRUE(tabs.GetItemRect(1, &second));
  // Without a real width, the side by side check below could pass on empty rectangles.
  EXPECT_GT(first.Width(), 0);
  EXPECT_EQ(second.left, first.right) << "side by side";
  // Three tabs have the indexes 0 to 2, so 5 must be refused and not clamped to the last tab.
  EXPECT_FALSE(tabs.GetItemRect(5, &first));
  EXPECT_TRUE(tabs.DeleteItem(0));
  EXPECT_EQ(tabs.GetItemCount(), 2);
  EXPECT_FALSE(tabs.DeleteItem(5));
}

TEST_F(CommonControls, UpDownClampsToItsRangeAndWritesItsBuddy) {
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE | ES_NUMBER, CRect(0, 0, 60, 20), &host, 801));
  CSpinButtonCtrl spin;
  // UDS_SETBUDDYINT makes the control write its position into the buddy's text, which is what the
  // loop below reads.
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(60, 0, 76, 20), &host, 802));
  spin.SetBuddy(&buddy);
  spin.SetRange32(1, 64);
  struct Case {
    // Within the range 1 to 64, 8 stays as it is, 100 ends at 64 and -5 at 1.
    int set, pos;
  } cases[] = {{8, 8}, {100, 64}, {-5, 1}};
  for (const Case& c : cases) {
    spin.SendMessage(UDM_SETPOS32, 0, c.set);
    EXPECT_EQ(buddy.GetWindowText(), CString::Formatted(L"%d", c.pos)) << c.set;
  }
}

TEST_F(CommonControls, TooltipsKnowTheirToolsAndTexts) {
  CButton button;
  ASSERT_TRUE(button.Create(L"Go", WS_VISIBLE, CRect(10, 10, 80, 40), &host, 803));
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP));
  // A tooltip is a popup window, so the host is its owner and not a parent that would clip it.
  EXPECT_FALSE(tips.GetStyle() & WS_CHILD);
  ASSERT_TRUE(tips.AddTool(&button, L"Send the job"));
  // This tool is an area of the host, not a window of its own, so its text is found by the host
  // together with the id 7.
  ASSERT_TRUE(tips.AddTool(&host, L"Area", CRect(100, 100, 150, 150), 7));
  EXPECT_EQ(tips.SendMessage(TTM_GETTOOLCOUNT), 2);
  EXPECT_EQ(tips.GetText(&button), L"Send the job");
  EXPECT_EQ(tips.GetText(&host, 7), L"Area");
  tips.UpdateTipText(L"Send now", &button);
  EXPECT_EQ(tips.GetText(&button), L"Send now");
  // What a PreTranslateMessage hands on.
  MSG move{button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), GetTickCount(), {15, 15}};
  tips.RelayEvent(&move);
  tips.DelTool(&button);
  // Only the button's tool was removed, so the host's area remains.
  EXPECT_EQ(tips.SendMessage(TTM_GETTOOLCOUNT), 1);
  tips.DestroyWindow();
}

}  // namespace
