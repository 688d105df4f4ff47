// The folder bar with 0, 1, 3 and 50 folders: stacking, selection (with its slide-in ending on any height), the
// commands and messages of clicked items as the owner's update handlers decide, window items, a bar too narrow to
// use, and its golden image.
#include "tests/gui/support/canvas.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/bars/outlook2_ctrl.h"

#include <utility>
#include <vector>

namespace {

// Runs a real bar window inside an owner window and checks pixels painted into memory, state read
// back from the bar, and messages that reach the owner. Commands and item messages must arrive
// while a click is being handled, so the host records them at once; folder messages are posted and
// wait in the queue until a test fetches them. Tests paint before they read the rectangle of a
// button or item, since the layout they click on has to exist first.
constexpr UINT kFolderMessage = WM_APP + 1, kItemMessage = WM_APP + 2;
constexpr UINT kButton = 500, kRadioOn = 501, kRadioOff = 502, kCheck = 503, kLink = 504;

// The bar's owner and the application's main window: records the commands and item messages it gets, and turns
// kRadioOn on in its update handler.
class FolderHost : public CWnd {
 public:
  // Keeps the command id from the low word and reports the command as handled.
  BOOL OnCommand(WPARAM wparam, LPARAM) override {
    received.emplace_back(WM_COMMAND, LOWORD(wparam));
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Packs both parameters into one number, wparam above the low eight bits: 0 and 3 give 3. The
    // packing is unambiguous while lparam stays below 256.
    if (message == kItemMessage) received.emplace_back(kItemMessage, static_cast<UINT>(wparam << 8 | lparam));
    return CWnd::WindowProc(message, wparam, lparam);
  }
  void OnUpdateRadioOn(CCmdUI* update) { update->SetCheck(1); }
  void OnUpdateEnable(CCmdUI* update) { update->Enable(TRUE); }
  std::vector<std::pair<UINT, UINT>> received;
  DECLARE_MESSAGE_MAP()
};

// kButton, kCheck and kLink have no update handler here, yet the click test expects their commands
// to arrive.
BEGIN_MESSAGE_MAP(FolderHost, CWnd)
  ON_UPDATE_COMMAND_UI(kRadioOn, OnUpdateRadioOn)
  ON_UPDATE_COMMAND_UI(kRadioOff, OnUpdateEnable)
END_MESSAGE_MAP()

class FolderBarTest : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on both
  // windows. The two message numbers must be set on the bar, as the host and PostedFolders() look
  // for exactly these.
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"folder host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 500), nullptr, 0));
    ASSERT_TRUE(bar.Create(&host));
    bar.MoveWindow(0, 0, 200, 400);
    bar.m_nFolderMessage = kFolderMessage;
    bar.m_nItemMessage = kItemMessage;
  }
  // Destroying the host also destroys the bar's window, its child, while both C++ objects still
  // exist.
  void TearDown() override {
    host.DestroyWindow();
    DeleteTempObjects();
  }
  void AddFolders(int count) {
    for (int i = 0; i < count; ++i) {
      bar.AddFolder(CString::Formatted(L"Folder %d", i),
                    LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_INFORMATION)));
    }
  }
  // Paints the bar as WM_PAINT would, into memory.
  std::unique_ptr<gui_test::Canvas> Paint() {
    CRect client;
    bar.GetClientRect(&client);
    // The odd fill colour makes a pixel the bar leaves unpainted differ from the system colours
    // the tests expect.
    auto canvas = std::make_unique<gui_test::Canvas>(client.Width(), client.Height(), RGB(1, 2, 3));
    bar.DrawPicture(&canvas->dc);
    return canvas;
  }
  // Both messages are sent, not posted, so the click has been handled in full when this returns.
  // The point is in the bar's client coordinates.
  void Click(CPoint at) {
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // The folder messages posted to the host since the last call.
  std::vector<WPARAM> PostedFolders() {
    // The filter takes one message number for one window and removes what it finds, so other
    // messages stay queued and a second call returns an empty list.
    std::vector<WPARAM> folders;
    MSG msg;
    while (PeekMessageW(&msg, host, kFolderMessage, kFolderMessage, PM_REMOVE)) folders.push_back(msg.wParam);
    return folders;
  }
  FolderHost host;
  CExtOutlook2Ctrl bar;
};

// With no folders, index 0 is already out of range: selecting fails and adding below it returns
// -1. The click at y 390 lands where a single folder's button would be, between 377 and 399.
TEST_F(FolderBarTest, AnEmptyBarPaintsItsFrameAndIgnoresEverything) {
  auto canvas = Paint();
  EXPECT_EQ(canvas->At(0, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canvas->At(100, 200), GetSysColor(COLOR_WINDOW));
  EXPECT_FALSE(bar.SelectFolder(0));
  bar.OnFolderClick(0);
  Click(CPoint(100, 390));
  EXPECT_TRUE(host.received.empty());
  EXPECT_TRUE(PostedFolders().empty());
  EXPECT_EQ(bar.AddSubFolder(0, L"none"), -1);
  EXPECT_EQ(bar.AddItem(0, 0, L"none", nullptr, 0, 1), -1);
}

TEST_F(FolderBarTest, FoldersStackFromTheBottomLastLowestAsFarAsTheyFit) {
  // A button is 22 pixels high with a gap of 1, so folders repeat every 23 pixels. For 50 folders
  // the room is 375 pixels, and 375 / 23 gives 16 shown.
  struct Case {
    int folders, shown;
  } cases[] = {{1, 1}, {3, 3}, {50, (400 - 23 - 1 - 1) / 23}};
  for (const Case& c : cases) {
    CExtOutlook2Ctrl fresh;
    ASSERT_TRUE(fresh.Create(&host));
    fresh.MoveWindow(0, 0, 200, 400);
    for (int i = 0; i < c.folders; ++i) fresh.AddFolder(CString::Formatted(L"F%d", i), nullptr);
    gui_test::Canvas canvas(200, 400, 0);
    fresh.DrawPicture(&canvas.dc);
    int shown = 0;
    // A folder that does not fit has an empty button rectangle, so counting the others gives the
    // number shown.
    for (int i = 0; i < c.folders; ++i) shown += !fresh.GetFolder(i)->button.IsRectEmpty();
    EXPECT_EQ(shown, c.shown) << c.folders;
    const CRect lowest = fresh.GetFolder(c.folders - 1)->button;
    EXPECT_EQ(lowest.bottom, 399) << c.folders;
    EXPECT_EQ(lowest.Height(), 22) << c.folders;
    // The folders shown are the last ones: of 50 with 16 shown, the highest is index 34. Its top
    // is 399 - 22 - 23 * 15 = 32, and the content area ends at 31.
    const CRect highest = fresh.GetFolder(c.folders - c.shown)->button;
    EXPECT_EQ(highest.top, 399 - 22 - 23 * (c.shown - 1)) << c.folders;
    EXPECT_EQ(fresh.GetContentRect().bottom, highest.top - 1) << c.folders;
    fresh.DestroyWindow();
  }
}

TEST_F(FolderBarTest, ClickingAnotherFolderSelectsItAndPostsItsIndexOnce) {
  AddFolders(3);
  Paint();
  Click(bar.GetFolder(0)->button.CenterPoint());  // already selected
  EXPECT_TRUE(PostedFolders().empty());
  Click(bar.GetFolder(2)->button.CenterPoint());
  EXPECT_EQ(bar.GetSelectedFolder(), 2);
  EXPECT_EQ(PostedFolders(), std::vector<WPARAM>{2});
  // HitTest goes by position, not by selection: folder 1 is found although folder 2 is selected.
  EXPECT_EQ(bar.HitTest(bar.GetFolder(1)->button.left + 1, bar.GetFolder(1)->button.top + 1).folder, 1);
}

TEST_F(FolderBarTest, TheSlideInEndsOnAnyHeight) {
  AddFolders(50);
  // The heights select folders 0, 40, 24, 8 and 1 in turn. The first is the folder already
  // selected, and selecting it must still succeed. The test can pass only if SelectFolder()
  // returns even at a height of 1 pixel.
  for (int height : {400, 40, 24, 8, 1}) {
    bar.MoveWindow(0, 0, 200, height);
    Paint();
    EXPECT_TRUE(bar.SelectFolder(height % 50)) << height;
    EXPECT_EQ(bar.GetSelectedFolder(), height % 50);
  }
}

TEST_F(FolderBarTest, ClickedItemsSendTheirCommandsAsTheUpdateHandlersDecide) {
  AddFolders(1);
  ASSERT_EQ(bar.AddSubFolder(0, L"Tasks"), 0);
  bar.AddItem(0, 0, L"Button", nullptr, CExtOutlook2Ctrl::kCommandButton, kButton);
  bar.AddItem(0, 0, L"Radio on", nullptr, CExtOutlook2Ctrl::kRadioItem, kRadioOn);
  bar.AddItem(0, 0, L"Radio off", nullptr, CExtOutlook2Ctrl::kRadioItem, kRadioOff);
  bar.AddItem(0, 0, L"Check", nullptr, CExtOutlook2Ctrl::kCheckItem, kCheck);
  bar.AddItem(0, 0, L"Link", nullptr, CExtOutlook2Ctrl::kLink, kLink);
  Paint();
  // Reads the rectangle at the time of the call, so each click follows the current layout. It
  // needs the Paint() above.
  auto item_at = [&](int index) { return bar.GetFolder(0)->sub_folders[0]->items[index]->rect.CenterPoint(); };
  struct Case {
    int item;
    std::vector<std::pair<UINT, UINT>> received;
  } cases[] = {
      {0, {{WM_COMMAND, kButton}}},
      {1, {}},  // turned on by the owner: no command
      {2, {{WM_COMMAND, kRadioOff}}},
      {3, {{WM_COMMAND, kCheck}, {kItemMessage, 0 << 8 | 3}}},
      {4, {{WM_COMMAND, kLink}, {kItemMessage, 0 << 8 | 4}}},
  };
  // The list is cleared before each click, so a case sees its own messages alone. The clicked item
  // becomes the selected one even when no command is sent, as for item 1.
  for (const Case& c : cases) {
    host.received.clear();
    Click(item_at(c.item));
    EXPECT_EQ(host.received, c.received) << c.item;
    EXPECT_EQ(bar.GetFolder(0)->selected_item, c.item);
  }
  // Bit 0x2 is set on the radio item whose handler calls SetCheck(1). The other one holds exactly
  // 0x1 after its click, so the click itself does not turn it on.
  EXPECT_EQ(bar.GetFolder(0)->sub_folders[0]->items[1]->state & 0x2, 0x2);
  EXPECT_EQ(bar.GetFolder(0)->sub_folders[0]->items[2]->state, 0x1);
}

TEST_F(FolderBarTest, AWindowItemOfHeightMinusOneTakesTheRestOfTheContentArea) {
  AddFolders(2);
  bar.AddSubFolder(0, L"Top");
  bar.AddItem(0, 0, L"First", nullptr, CExtOutlook2Ctrl::kCommandButton, kButton);
  CWnd hosted;
  // Created without WS_VISIBLE, so the bit found later must come from the bar.
  hosted.CreateEx(0, nullptr, L"", WS_CHILD, CRect(0, 0, 5, 5), &bar, 77);
  bar.AddWindowItem(0, 0, hosted, -1);
  Paint();
  const CRect content = bar.GetContentRect();
  CRect placed;
  hosted.GetWindowRect(&placed);
  bar.ScreenToClient(&placed);
  // The window starts below the heading and the first item, is inset by 1 pixel at the left and
  // right, and reaches the bottom of the content area, which is 353 with two folders.
  EXPECT_EQ(placed, CRect(content.left + 1, content.top + 22 + 17, content.right - 1, content.bottom));
  // The style bit is read because IsWindowVisible also asks about the parents, and the host is not
  // shown.
  EXPECT_TRUE(hosted.GetStyle() & WS_VISIBLE);
  bar.OnFolderClick(1);  // another folder hides the window items
  EXPECT_FALSE(hosted.GetStyle() & WS_VISIBLE);
}

TEST_F(FolderBarTest, ABarFourPixelsWideIsPlainAndDeaf) {
  AddFolders(2);
  // Only the bar's own width value changes; its window stays 200 pixels wide. The click at y 390
  // would otherwise hit folder 1, the lowest button.
  bar.m_nWidth = 4;
  auto canvas = Paint();
  EXPECT_EQ(canvas->At(100, 390), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(canvas->At(100, 100), GetSysColor(COLOR_BTNFACE));
  Click(CPoint(100, 390));
  EXPECT_EQ(bar.GetSelectedFolder(), 0);
  EXPECT_TRUE(PostedFolders().empty());
}

TEST_F(FolderBarTest, TheBarLooksAsItsGoldenImage) {
  AddFolders(3);
  bar.AddSubFolder(1, L"Send");
  bar.AddItem(1, 0, L"Start the job", LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_WARNING)),
              CExtOutlook2Ctrl::kCommandButton, kButton);
  bar.AddItem(1, 0, L"Test mode", nullptr, CExtOutlook2Ctrl::kRadioItem, kRadioOn);
  bar.AddItem(1, 0, L"Log", nullptr, CExtOutlook2Ctrl::kCheckItem, kCheck);
  bar.AddSubFolder(1, L"");
  bar.AddItem(1, 1, L"Product page", nullptr, CExtOutlook2Ctrl::kLink, kLink);
  bar.AddItem(1, 1, L"Other page", nullptr, CExtOutlook2Ctrl::kLink, kLink + 1);
  Paint();
  // Folder 1 is opened after a first layout, and the link's rectangle is read without another
  // Paint(), so the click relies on OnFolderClick() having laid out the new folder. The final
  // picture shows the state after that click.
  bar.OnFolderClick(1);
  Click(bar.GetFolder(1)->sub_folders[1]->items[0]->rect.CenterPoint());
  EXPECT_TRUE(gui_test::MatchesGoldenImage(Paint()->ToImage(), "folder_bar", gui_test::kDialogTolerance));
}

}  // namespace
