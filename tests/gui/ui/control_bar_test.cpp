// Control bars in a window: RepositionBars lays the toolbar and status bar along the edges and hands the rest to the
// left-over child; update handlers set the toolbar's button states through the update objects; status panes.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/ui/control_bar.h"

#include <string>
#include <vector>

namespace {

constexpr UINT kSend = 32846, kPause = 32847, kResend = 32950, kPreview = 32864, kOrphan = 32999;
constexpr UINT kLeftOver = 1500;
constexpr UINT kReadyPane = 1000, kClockPane = 1001;

// The update rules of a few job commands, as a main window would have them.
class Owner : public CWnd {
 public:
  BOOL send_enabled = TRUE;
  // 0 is clear, 1 checked and 2 indeterminate, as SetCheck takes it.
  int pause_check = 0;
  std::vector<std::string> ran;

 protected:
  void OnUpdateSend(CCmdUI* ui) { ui->Enable(send_enabled); }
  void OnUpdatePause(CCmdUI* ui) { ui->SetCheck(pause_check); }
  void OnSend() { ran.push_back("send"); }
  void OnPreview() { ran.push_back("preview"); }
  void OnUpdateReady(CCmdUI* ui) { ui->SetText(L"Sending"); }
  DECLARE_MESSAGE_MAP()
};

// The gaps in this map matter to the tests: kPause has an update handler but no command handler,
// kPreview the reverse, and kResend and kOrphan have neither. That decides whether a button
// without an update handler may be disabled.
BEGIN_MESSAGE_MAP(Owner, CWnd)
  ON_UPDATE_COMMAND_UI(kSend, OnUpdateSend)
  ON_UPDATE_COMMAND_UI(kPause, OnUpdatePause)
  ON_COMMAND(kSend, OnSend)
  ON_COMMAND(kPreview, OnPreview)
  ON_UPDATE_COMMAND_UI(kReadyPane, OnUpdateReady)
END_MESSAGE_MAP()

class Bars : public testing::Test {
 protected:
  // The owner comes first because the other windows are created as its children. The filler's 10
  // by 10 size is provisional: RepositionBars later finds it by the id kLeftOver and sizes it.
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0));
    ASSERT_TRUE(toolbar.CreateEx(&owner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    const UINT buttons[] = {kSend, kPause, ID_SEPARATOR, kResend, kPreview, kOrphan};
    ASSERT_TRUE(toolbar.SetButtons(buttons, 6));
    toolbar.SetSizes(CSize(40, 38), CSize(16, 16));
    ASSERT_TRUE(status.Create(&owner));
    ASSERT_TRUE(filler.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &owner, kLeftOver));
  }
  // Destroying the owner takes its child windows with it, while the wrapper members are still
  // alive.
  void TearDown() override {
    owner.DestroyWindow();
    DeleteTempObjects();
  }
  // GetWindowRect answers in screen coordinates; converting to the owner's client area makes the
  // result comparable with GetClientRect and with what RepositionBars returns.
  CRect ChildRect(const CWnd& child) const {
    CRect rect;
    child.GetWindowRect(&rect);
    owner.ScreenToClient(&rect);
    return rect;
  }
  int State(UINT id) { return toolbar.GetToolBarCtrl().GetState(id); }

  Owner owner;
  CToolBar toolbar;
  CStatusBar status;
  CWnd filler;
};

TEST_F(Bars, RepositionBarsDocksTheBarsAndGivesTheRestToTheLeftOverWindow) {
  CRect client;
  owner.GetClientRect(&client);
  const CRect rest = owner.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOver);
  const CRect top = ChildRect(toolbar), bottom = ChildRect(status);
  EXPECT_EQ(top.TopLeft(), client.TopLeft());
  EXPECT_EQ(top.Width(), client.Width());
  EXPECT_GE(top.Height(), 38) << "as tall as its buttons";
  EXPECT_EQ(bottom.bottom, client.bottom);
  EXPECT_EQ(bottom.Width(), client.Width());
  EXPECT_GT(bottom.Height(), 0);
  EXPECT_EQ(rest, CRect(client.left, top.bottom, client.right, bottom.top));
  EXPECT_EQ(ChildRect(filler), rest);

  // A query moves nothing; a hidden bar takes no room.
  toolbar.ShowWindow(SW_HIDE);
  CRect queried;
  const CRect answer =
      owner.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOver, CWnd::reposQuery, &queried);
  EXPECT_EQ(queried, answer);
  // The status bar has not moved, so its earlier top still bounds the answer, while the upper edge
  // rises to the client's top.
  EXPECT_EQ(queried, CRect(client.left, client.top, client.right, bottom.top));
  EXPECT_EQ(ChildRect(filler), rest);

  // A taller minimum height is kept by the status bar's layout.
  status.GetStatusBarCtrl().SendMessage(SB_SETMINHEIGHT, 40);
  // The new minimum is checked after another real layout, which also has to bring the filler's
  // lower edge up to the taller bar.
  owner.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOver);
  EXPECT_GE(ChildRect(status).Height(), 40);
  EXPECT_EQ(ChildRect(filler).bottom, ChildRect(status).top);
}

TEST_F(Bars, UpdateHandlersSetTheToolbarButtonStates) {
  // The last six fields are the expected button states. A pause_check of 2 makes the button
  // indeterminate and not checked, so pause_checked and pause_greyed are not both true in these
  // cases.
  struct Case {
    BOOL send_enabled;
    int pause_check;
    BOOL disable_unhandled;
    bool send, pause_checked, pause_greyed, resend, preview, orphan;  // enabled / checked / indeterminate
  } cases[] = {
      {TRUE, 0, FALSE, true, false, false, true, true, true},
      {FALSE, 1, FALSE, false, true, false, true, true, true},
      {TRUE, 2, FALSE, true, false, true, true, true, true},
      // Without an update handler, only a command that nothing handles is disabled.
      {TRUE, 0, TRUE, true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Button states stay in the control from case to case, and no update handler sets these two,
    // so they are enabled by hand; otherwise a case that disables them would spoil one placed
    // after it.
    toolbar.GetToolBarCtrl().SendMessage(TB_ENABLEBUTTON, kResend, TRUE);
    toolbar.GetToolBarCtrl().SendMessage(TB_ENABLEBUTTON, kOrphan, TRUE);
    owner.send_enabled = c.send_enabled;
    owner.pause_check = c.pause_check;
    // The message is sent directly, so the update runs inside this call without an idle loop; its
    // first parameter says whether commands without a handler are disabled.
    toolbar.SendMessage(WM_IDLEUPDATECMDUI, c.disable_unhandled);
    CToolBarCtrl& control = toolbar.GetToolBarCtrl();
    const std::string what = "send " + std::to_string(c.send_enabled) + " pause " + std::to_string(c.pause_check) +
                             " disable " + std::to_string(c.disable_unhandled);
    EXPECT_EQ(!!control.IsButtonEnabled(kSend), c.send) << what;
    EXPECT_EQ(!!control.IsButtonChecked(kPause), c.pause_checked) << what;
    EXPECT_EQ(!!control.SendMessage(TB_ISBUTTONINDETERMINATE, kPause), c.pause_greyed) << what;
    EXPECT_EQ(!!control.IsButtonEnabled(kResend), c.resend) << what;
    EXPECT_EQ(!!control.IsButtonEnabled(kPreview), c.preview) << what;
    EXPECT_EQ(!!control.IsButtonEnabled(kOrphan), c.orphan) << what;
  }
}

TEST_F(Bars, ToolbarButtonsCarryTheirIdsTextsAndClicksReachTheOwner) {
  EXPECT_EQ(toolbar.GetCount(), 6);
  // The separator holds a place of its own at index 2, which puts kResend at 3 and kPreview at 4.
  EXPECT_EQ(toolbar.GetToolBarCtrl().CommandToIndex(kResend), 3);
  EXPECT_EQ(toolbar.GetItemID(2), ID_SEPARATOR);
  UINT id = 0, style = 0;
  int image = -1;
  // Images are numbered over the real buttons: kSend 0, kPause 1, kResend 2, kPreview 3, although
  // kPreview sits at index 4.
  toolbar.GetButtonInfo(4, id, style, image);
  EXPECT_EQ(id, kPreview);
  EXPECT_EQ(image, 3) << "separators take no image";
  toolbar.SetButtonInfo(4, kPreview, BTNS_BUTTON | BTNS_AUTOSIZE, 7);
  toolbar.GetButtonInfo(4, id, style, image);
  EXPECT_EQ(image, 7);
  EXPECT_TRUE(toolbar.SetButtonText(0, L"Send"));
  EXPECT_EQ(toolbar.GetButtonText(0), L"Send");
  // A hidden button keeps its index, so index 3 is still valid and gives an empty rectangle.
  toolbar.GetToolBarCtrl().HideButton(kResend);
  CRect hidden;
  toolbar.GetItemRect(3, &hidden);
  EXPECT_TRUE(hidden.IsRectEmpty());

  // The toolbar tells its parent of a click with its own window as the control: the command reaches the owner's map.
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(kSend, BN_CLICKED), reinterpret_cast<LPARAM>(toolbar.m_hWnd));
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(kPreview, BN_CLICKED), reinterpret_cast<LPARAM>(toolbar.m_hWnd));
  EXPECT_EQ(owner.ran, (std::vector<std::string>{"send", "preview"}));
}

TEST_F(Bars, StatusPanesKeepIdsTextsWidthsAndUpdates) {
  const UINT indicators[] = {1111, kReadyPane, kClockPane};
  ASSERT_TRUE(status.SetIndicators(indicators, 3));
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.CommandToIndex(kClockPane), 2);
  EXPECT_EQ(status.CommandToIndex(4242), -1);
  status.SetPaneInfo(0, 1111, SBPS_NORMAL, 20);
  status.SetPaneInfo(1, kReadyPane, SBPS_STRETCH, 0);
  status.SetPaneInfo(2, kClockPane, SBPS_NORMAL, 120);
  // The stretching width depends on the bar's size, so the layout has to run before the pane
  // rectangles are measured.
  owner.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kLeftOver);
  EXPECT_TRUE(status.SetPaneText(1, L" Ready."));
  EXPECT_EQ(status.GetPaneText(1), L" Ready.");
  // GetPaneText asks the bar object, this asks the control itself; both must agree while the pane
  // is enabled.
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(1), L" Ready.");
  // Three panes have the indexes 0 to 2, so 3 is refused.
  EXPECT_FALSE(status.SetPaneText(3, L"none"));

  // The stretching pane takes what the fixed ones leave.
  CRect bar, first, second, third;
  status.GetClientRect(&bar);
  status.GetItemRect(0, &first);
  status.GetItemRect(1, &second);
  status.GetItemRect(2, &third);
  EXPECT_LT(first.Width(), second.Width());
  // The 120 given is not the whole drawn width: the pane comes out a little wider, by less than
  // 20.
  EXPECT_GT(third.Width(), 120);
  EXPECT_LT(third.Width(), 140);
  EXPECT_GE(third.right, bar.right - 2 * GetSystemMetrics(SM_CXEDGE));
  UINT id = 0, style = 0;
  int width = 0;
  status.GetPaneInfo(2, id, style, width);
  EXPECT_EQ(id, kClockPane);
  EXPECT_EQ(width, 120);

  // Update handlers write pane texts; a disabled pane shows nothing but keeps its text.
  status.SendMessage(WM_IDLEUPDATECMDUI, FALSE);
  EXPECT_EQ(status.GetPaneText(1), L"Sending");
  status.SetPaneText(2, L"12:00");
  status.SetPaneStyle(2, SBPS_DISABLED);
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(2), L"");
  EXPECT_EQ(status.GetPaneText(2), L"12:00");
}

}  // namespace
