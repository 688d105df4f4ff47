// The main window's chrome: status bar, toolbar, task bar, panes and tabs, and the menu icon cache.
#include "tests/gui/main/main_window_fixture.h"

#include "platform/ui/menu.h"
#include "torvane/controls/menus/menu_items.h"
#include "tests/gui/support/test_files.h"

#include <regex>

namespace {

using gui_test::MainWindow;

// Opens the real main window through the fixture and checks what surrounds its content: status
// bar, toolbar, panes, task bar and the cache of menu images. Tests that need a stored account,
// list or job write it before the window opens, then send the messages a user's action would cause
// and read styles, rectangles and texts back. Three tests need no window: they call the toolbar's
// record and width code and the clock text directly. The clock's shape is checked by one shared
// helper, both in the status bar and alone.
bool LooksLikeClock(const CString& text) {
  // The whole text must match, so a missing leading blank or anything trailing fails. Only the
  // digits' places are checked, not whether they make a real date.
  return std::regex_match(text.ToUtf8(), std::regex(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
}

TEST_F(MainWindow, StatusBarHoldsTheLedTheTextAndATickingClock) {
  StoreAccountAndList();
  // Stored before the window opens, so that the ready text below can name this job's number.
  const int job = StoreJob("One", torvane::kJobComposing);
  Open();
  CTorvaneStatusBar& status = dialog.Chrome().m_wndStatusBar;
  ASSERT_TRUE(status.m_hWnd);
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetItemID(0), 1111u);
  EXPECT_EQ(status.GetItemID(1), 1000u);
  EXPECT_EQ(status.GetItemID(2), 1001u);
  EXPECT_EQ(::GetParent(status.Led().m_hWnd), status.m_hWnd);
  EXPECT_EQ(status.Led().m_bBlinking, 1);
  EXPECT_EQ(status.GetPaneText(1), CString::Formatted(L"Ready. [Job=%d]", job));
  EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_STRETCH);

  const CString clock = status.GetPaneText(2);
  EXPECT_TRUE(LooksLikeClock(clock)) << clock.ToUtf8();
  // The clock shows whole seconds, so its text must change within about one second; 2500 ms leaves
  // room for a late tick. Messages have to be pumped meanwhile, or no timer would be handled.
  EXPECT_TRUE(gui_test::PumpUntil([&] { return status.GetPaneText(2) != clock; }, 2500));
  EXPECT_TRUE(LooksLikeClock(status.GetPaneText(2)));

  // The status bar sits at the bottom of the client area.
  CRect client, bar;
  dialog.GetClientRect(&client);
  status.GetWindowRect(&bar);
  // The bar's rectangle comes in screen coordinates and must be converted before it is compared
  // with the client area.
  dialog.ScreenToClient(&bar);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_GE(bar.Height(), 24);
}

TEST_F(MainWindow, ToolbarButtonsInOrderEachWithItsOwnImage) {
  Open();
  CToolBar& toolbar = dialog.Chrome().m_wndToolbar;
  // The position in this table is also the image number: Accounts is at 7 because the separator at
  // 6 uses up a slot. A command added here moves the image of those after it.
  const UINT expected[] = {ID_JOB_NEW,        ID_JOB_SEND,         ID_JOB_RESEND, ID_JOB_PAUSE,      ID_JOB_PREVIEW,
                           ID_JOB_REPORT,     ID_SEPARATOR,        ID_TOOLS_ACCOUNTS, ID_TOOLS_RECIPIENTS,
                           ID_SEPARATOR,      ID_TOOLS_POP3,       ID_TOOLS_EXCLUSION, ID_SEPARATOR, ID_MAIN_EXIT};
  ASSERT_EQ(toolbar.GetCount(), static_cast<int>(std::size(expected)));
  // Separators take an image slot too, so button i shows image i.
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(toolbar.SendMessage(TB_GETIMAGELIST));
  EXPECT_EQ(ImageList_GetImageCount(images), toolbar.GetCount());
  int width = 0, height = 0;
  ImageList_GetIconSize(images, &width, &height);
  EXPECT_EQ(width, 32);
  for (int i = 0; i < toolbar.GetCount(); ++i) {
    UINT id = 0, style = 0;
    int image = 0;
    toolbar.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(toolbar.GetItemID(i), expected[i]) << i;
    // A separator is checked by its width of 10 pixels and not by its image number.
    if (expected[i] == ID_SEPARATOR) {
      CRect rect;
      toolbar.GetItemRect(i, &rect);
      EXPECT_EQ(rect.Width(), 10) << i;
    } else {
      EXPECT_EQ(image, i);
    }
  }
  EXPECT_EQ(toolbar.GetButtonText(0), L"New");
  EXPECT_EQ(toolbar.GetButtonText(10), L"Inboxes");
  // With no job stored Resend is hidden, yet it still counts as a button and keeps its position 2,
  // so the positions after it do not shift.
  EXPECT_TRUE(toolbar.SendMessage(TB_ISBUTTONHIDDEN, ID_JOB_RESEND));
  // Labels are never cut: each button is at least as wide as its label.
  HDC dc = ::GetDC(toolbar.m_hWnd);
  // The label must be measured in the toolbar's own font; a fresh device context holds another one
  // and would give a different width.
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(toolbar.SendMessage(WM_GETFONT)));
  for (int i : {0, 8, 11}) {
    const CString label = toolbar.GetButtonText(i);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, label, label.GetLength(), &extent);
    CRect rect;
    toolbar.GetItemRect(i, &rect);
    EXPECT_GT(rect.Width(), extent.cx) << label.ToUtf8();
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(toolbar.m_hWnd, dc);
}

TEST_F(MainWindow, TabsAndTheTaskBarCaptionSwitchThePanes) {
  Open();
  // Reads the pane's own style bit, which tells whether the pane was switched on whatever the
  // state of its parents.
  auto visible = [&](CTorvaneDlg::Pane pane) { return (dialog.PaneWindow(pane)->GetStyle() & WS_VISIBLE) != 0; };
  ASSERT_TRUE(dialog.PaneWindow(CTorvaneDlg::kPreviewPane) && dialog.PaneWindow(CTorvaneDlg::kLogPane));
  EXPECT_TRUE(visible(CTorvaneDlg::kPreviewPane));
  EXPECT_FALSE(visible(CTorvaneDlg::kReportPane));
  // The preview is showing at the start, so beginning with tab 2 makes each case a real change of
  // pane. The last case brings the preview back for the task bar's part below.
  struct Case {
    int tab;
    bool preview, report, log;
  } cases[] = {{2, false, false, true}, {1, false, true, false}, {0, true, false, false}};
  for (const Case& c : cases) {
    // As a click on a tab: the selection moves and the window hears of it.
    dialog.PaneTabs().SetCurSel(c.tab, TRUE);
    // The header lives on the stack, which is enough because SendMessage returns only after the
    // window has handled it.
    NMHDR changed{dialog.PaneTabs().m_hWnd, IDC_PANE_TABS, TabNotifySelChanged};
    dialog.SendMessage(WM_NOTIFY, IDC_PANE_TABS, reinterpret_cast<LPARAM>(&changed));
    EXPECT_EQ(visible(CTorvaneDlg::kPreviewPane), c.preview) << c.tab;
    EXPECT_EQ(visible(CTorvaneDlg::kReportPane), c.report) << c.tab;
    EXPECT_EQ(visible(CTorvaneDlg::kLogPane), c.log) << c.tab;
  }
  // The task bar's item flag picks preview (0) or log (1).
  OutlookItem& item = *dialog.Chrome().m_wndTaskBar.Items().front();
  // The command carries no pane number, so the flag must be set on the window's own item, held
  // here by reference, before the command is sent.
  item.user_value = 1;
  dialog.SendMessage(WM_COMMAND, ID_PANE_SWITCH);
  EXPECT_FALSE(visible(CTorvaneDlg::kPreviewPane));
  EXPECT_TRUE(visible(CTorvaneDlg::kLogPane));
  item.user_value = 0;
  dialog.SendMessage(WM_COMMAND, ID_PANE_SWITCH);
  EXPECT_TRUE(visible(CTorvaneDlg::kPreviewPane));
  EXPECT_FALSE(visible(CTorvaneDlg::kLogPane));
}

TEST_F(MainWindow, PanesAndTaskBarStretchWithTheWindow) {
  Open();
  CWnd* preview = dialog.PaneWindow(CTorvaneDlg::kPreviewPane);
  CRect pane_before, task_before, window;
  preview->GetWindowRect(&pane_before);
  dialog.Chrome().m_wndTaskBar.GetWindowRect(&task_before);
  dialog.GetWindowRect(&window);
  // The position arguments are ignored because of SWP_NOMOVE. The pane has to take both the 80 and
  // the 50 pixels, the task bar just the 50 in height.
  dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 80, window.Height() + 50, SWP_NOMOVE | SWP_NOZORDER);
  CRect pane_after, task_after;
  preview->GetWindowRect(&pane_after);
  dialog.Chrome().m_wndTaskBar.GetWindowRect(&task_after);
  EXPECT_EQ(pane_after.Width(), pane_before.Width() + 80);
  EXPECT_EQ(pane_after.Height(), pane_before.Height() + 50);
  EXPECT_EQ(task_after.Width(), task_before.Width());
  EXPECT_EQ(task_after.Height(), task_before.Height() + 50);
}

TEST(TorvaneToolBar, IconFilesResolveAgainstTheProgramFolderAndLongTextsAreCut) {
  CTorvaneToolBar toolbar;
  // Away from the program folder, so the relative name is not found where the program was started.
  WCHAR started_in[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, started_in);
  gui_test::TempFolder elsewhere("torvane-chrome");
  ASSERT_TRUE(::SetCurrentDirectoryW(CString::FromUtf8(elsewhere.path())));
  // The doubled forward slash must come out as a single backslash in the stored path. The path is
  // resolved during this call, so the old directory can be restored right after it.
  toolbar.AddButton(1, L"icons//send.ico", L"Send");
  ::SetCurrentDirectoryW(started_in);
  // Null file and text are allowed: the record keeps command 0 and empty texts.
  toolbar.AddButton(0, nullptr, nullptr);
  const CString long_text(L'x', 100);
  // 305 characters in all, cut to 254 in the record, as the 100 characters of the label are cut to
  // 63.
  const CString long_path = CString(L"/") + CString(L'p', 300) + L".ico";
  toolbar.AddButton(2, long_path, long_text);
  const std::vector<ToolbarButtonRecord>& buttons = toolbar.Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  const CString expected = toolbar.ProgramFolder() + L"\\icons\\send.ico";
  EXPECT_EQ(CString(buttons[0].icon_file), expected);
  EXPECT_TRUE(::GetFileAttributesW(buttons[0].icon_file) != INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(buttons[1].command_id, 0);
  EXPECT_EQ(CString(buttons[1].icon_file), L"");
  EXPECT_EQ(CString(buttons[2].text).GetLength(), 63);
  EXPECT_EQ(CString(buttons[2].icon_file).GetLength(), 254);
}

TEST(TorvaneToolBar, ButtonWidthsByLabelModeAndImageSize) {
  // Read from the system, since the border's width is a setting and not a constant.
  const int b = ::GetSystemMetrics(SM_CXBORDER);
  struct Case {
    const WCHAR* text;
    // In mode 1 an empty label leaves the image's width to decide: 32 + 12 = 44, then a border and
    // 14. The amount added last depends on the image size: 14 for 32, 10 for 24 and 5 for 16.
    int size, mode, width;
  } cases[] = {
      {L"", 32, 1, 44 + b + 14},  // a label narrower than the image takes the image's width and 12
      {L"", 24, 1, 36 + b + 10},
      {L"", 16, 1, 28 + b + 5},
      {L"", 20, 1, 32},            // other sizes below 32 add nothing
      {L"", 16, 0, 24},            // label to the right: the image and 8
      {L"", 0, 0, b},
      {L"", 16, 2, b + 16 + 14},
      {L"", 16, 7, b},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeasureToolbarButton(nullptr, c.text, c.size, c.mode), c.width) << c.size << " " << c.mode;
  }
  // A label wider than the image: its width, two borders and 14.
  const WCHAR* wide = L"A rather long toolbar label";
  // Mode 7 takes no account of the image and returns the label's extent plus one border, so taking
  // the border off leaves the extent.
  const int plain = MeasureToolbarButton(nullptr, wide, 0, 7) - b;  // the label's own extent
  ASSERT_GT(plain, 32);
  EXPECT_EQ(MeasureToolbarButton(nullptr, wide, 32, 1), plain + 2 * b + 14);
}

TEST(TorvaneStatusBar, TheClockReadsTheLocalTimeWithALeadingBlank) {
  EXPECT_TRUE(LooksLikeClock(CTorvaneStatusBar::ClockText())) << CTorvaneStatusBar::ClockText().ToUtf8();
}

TEST_F(MainWindow, MenuIconCacheKeepsOneImagePerCommand) {
  Open();  // fills the cache from the program index file
  CIconCache& cache = dialog.MenuIcons();
  const int count = cache.images.GetImageCount();
  ASSERT_GT(count, 0);
  // Keys, texts and images run in parallel: the index Find returns must fit all three, so their
  // counts have to stay equal.
  EXPECT_EQ(cache.keys.size(), cache.texts.size());
  EXPECT_EQ(static_cast<int>(cache.keys.size()), count);
  const int send = cache.Find(ID_JOB_SEND);
  ASSERT_GE(send, 0);
  // The missing file proves that the key is looked up first; a load attempted here could not have
  // returned the known image.
  EXPECT_EQ(cache.Add(L"/no/such/file.ico", ID_JOB_SEND), send);  // known key: its image, nothing loaded
  EXPECT_EQ(cache.images.GetImageCount(), count);
  // A failed load must leave no key behind, or the keys would outnumber the images and later
  // indexes would point at the wrong one.
  EXPECT_EQ(cache.Add(L"/no/such/file.ico", 40001), -1);
  EXPECT_EQ(cache.Find(40001), -1);
  // Without a file the key is the program's icon resource.
  const int program = cache.Add(nullptr, IDR_MAINFRAME);
  ASSERT_GE(program, 0);
  EXPECT_EQ(cache.texts[program], L"101");
  EXPECT_EQ(cache.Add(nullptr, IDR_MAINFRAME), program);
  // Of the four calls to Add only the first with the program's icon added an image.
  EXPECT_EQ(cache.images.GetImageCount(), count + 1);
}

TEST_F(MainWindow, MenuCommandsLoseTheWindowsImagesWithTheWindow) {
  Open();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // This menu is not attached to the window, so it outlives the window and its record can still be
  // asked for afterwards.
  menu.AppendMenu(MF_STRING, ID_JOB_SEND, L"Send");
  const HIMAGELIST images = dialog.MenuIcons().images.m_hImageList;
  EXPECT_EQ(torvane::GetMenuItemRecord(menu.m_hMenu, ID_JOB_SEND, false).image.image_list, images);
  dialog.DestroyWindow();
  // The record held the same image list handle as the window's cache. Left in place, it would have
  // the menu draw from a list that went with the window.
  EXPECT_EQ(torvane::GetMenuItemRecord(menu.m_hMenu, ID_JOB_SEND, false).image.image_list, nullptr);
}

}  // namespace
