// The caption bar: its caption set through the update handler of 0xE801, repainted only when it changes, and its
// height following the wrapped caption.
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/bars/info_bar.h"

namespace {

// Plays the frame window: the bar asks it for the caption through the command map, and a test
// could change `caption` between two updates.
class Owner : public CWnd {
 public:
  const WCHAR* caption = L"Sending the spring letter";
  void OnUpdateCaption(CCmdUI* update) { update->SetText(caption); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Owner, CWnd)
  ON_UPDATE_COMMAND_UI(CExtInfoBar::kCaptionCommand, OnUpdateCaption)
END_MESSAGE_MAP()

class InfoBar : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(bar.Create(&owner));
    bar.MoveWindow(0, 0, 300, 40);
  }
  void TearDown() override {
    bar.DestroyWindow();
    owner.DestroyWindow();
  }
  // Asks without erasing, so the question leaves the pending paint as it was.
  bool NeedsPaint() {
    RECT r{};
    return ::GetUpdateRect(bar.m_hWnd, &r, FALSE);
  }
  Owner owner;
  CExtInfoBar bar;
};

TEST_F(InfoBar, TheOwnersUpdateHandlerSetsTheCaptionAndOnlyAChangeRepaints) {
  EXPECT_TRUE(bar.m_strCaption.IsEmpty());
  EXPECT_TRUE(bar.GetExStyle() & WS_EX_CLIENTEDGE);
  ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_NOFRAME);
  // The paint left over from creation was validated just before; otherwise `NeedsPaint` would be
  // true without a new caption.
  bar.OnUpdateCmdUI(&owner, FALSE);
  EXPECT_EQ(bar.m_strCaption, CString(L"Sending the spring letter"));
  EXPECT_TRUE(NeedsPaint());
  ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_NOFRAME);
  // Shows that the change's own repaint is gone, so the next check sees the second update alone.
  ASSERT_FALSE(NeedsPaint());
  bar.OnUpdateCmdUI(&owner, FALSE);
  EXPECT_FALSE(NeedsPaint()) << "the same caption again";
}

TEST_F(InfoBar, ItsHeightFollowsTheWrappedCaption) {
  bar.m_nAvailableWidth = 300;
  bar.m_strCaption = L"Short";
  const CSize one_line = bar.CalcFixedLayout(TRUE, TRUE);
  // The width a stretched bar reports, whatever its caption.
  EXPECT_EQ(one_line.cx, 32767);
  bar.m_nAvailableWidth = 60;
  bar.m_strCaption = L"A caption long enough to wrap over several lines";
  const CSize wrapped = bar.CalcFixedLayout(TRUE, TRUE);
  // The 5 pixels are border, not text. With a one-line height of 18 the text takes 13, and the
  // wrapped caption must exceed 26.
  EXPECT_GT(wrapped.cy, 2 * (one_line.cy - 5)) << "several lines plus the bottom border";
  EXPECT_GE(one_line.cy, 5 + 10);
}

}  // namespace
