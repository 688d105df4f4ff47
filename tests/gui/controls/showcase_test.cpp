// Not run by ctest: a window holding each control, left open for a few seconds so that it can be looked at on a
// display (run with --gtest_also_run_disabled_tests --gtest_filter='*Showcase*' under Xvfb and take a screenshot).
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/small/check_combo_box.h"
#include "torvane/controls/small/colour_picker.h"
#include "torvane/controls/tabs/custom_tab_ctrl.h"
#include "torvane/controls/small/font_preview_combo.h"
#include "torvane/controls/small/font_size_combo.h"
#include "torvane/controls/small/sort_list_ctrl.h"

namespace {

// The DISABLED_ prefix makes googletest skip the test unless it is asked to run such tests.
// Nothing checks the look; the assertions only stop it when a window cannot be created.
TEST(Showcase, DISABLED_EveryControlInOneWindow) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, L"Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420),
                              nullptr, 0));
  const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  CCustomTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(L"CCustomTabCtrl", L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 570, 32), &window, 1031));
  // The tab styles are added to the finished window, before the first tab goes in.
  tabs.ModifyStyle(0, TabButtonsWhenNeeded | TabEqualWidths | TabsOnTop);
  for (const WCHAR* label : {L"HTML Message", L"TEXT Message", L"Mail Settings", L"Job Property", L"Mailing Test"}) {
    tabs.InsertItem(-1, label);
  }
  tabs.SetCurSel(0);
  CSortListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 40, 570, 170), &window, 700));
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list.AddColumn(L"Job", 160);
  list.AddColumn(L"Sent", 80);
  list.AddColumn(L"Date", 100);
  // AddColumn only queues a column; this call creates them. The rows come afterwards because a row
  // keeps copies just for the columns that exist when it is added.
  list.CreateColumns();
  list.AddItem(L"Spring newsletter", L"1200", L"09/03/2009");
  list.AddItem(L"Price list", L"75", L"10/02/2009");
  list.AddItem(L"Invitation", L"310", L"01/01/2010");
  CFontPreviewCombo faces;
  // An owner-drawn combo box needs CBS_HASSTRINGS to keep the strings themselves, and CBS_SORT
  // then orders them. The rectangle's 200 pixels of height include the list that drops down.
  ASSERT_TRUE(faces.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_SORT |
                               CBS_HASSTRINGS,
                           CRect(10, 180, 200, 380), &window, 720));
  faces.SetFont(font);
  faces.AddStandardFonts();
  CFontSizeCombo sizes;
  ASSERT_TRUE(sizes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(210, 180, 260, 380), &window,
                           721));
  sizes.SetFont(font);
  sizes.FillSizes();
  sizes.SelectSize(12);
  CCheckComboBox columns;
  ASSERT_TRUE(columns.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(270, 180, 470, 380), &window, 710));
  columns.SetFont(font);
  for (const WCHAR* name : {L"Name", L"Email", L"City"}) columns.AddString(name);
  // Name and City are checked and Email is not, so the open list shows both states.
  columns.SetCheck(0, TRUE);
  columns.SetCheck(2, TRUE);
  CColourPicker colour;
  ASSERT_TRUE(colour.Create(L"", WS_CHILD | WS_VISIBLE, CRect(480, 180, 530, 202), &window, 2003));
  colour.SetColour(RGB(0, 0, 139));

  WCHAR seconds[8] = L"5";
  ::GetEnvironmentVariableW(L"TORVANE_SHOWCASE_SECONDS", seconds, 8);
  // Only the first character counts, as one digit: "5" keeps the window for 5000 ms, "30" for 3000
  // ms.
  const DWORD until = ::GetTickCount() + 1000 * static_cast<DWORD>(seconds[0] - L'0');
  MSG msg;
  // The controls paint and answer the mouse only while messages are dispatched, so the wait is a
  // loop that empties the queue and then sleeps 20 ms to spare the processor.
  while (::GetTickCount() < until) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(20);
  }
  // The controls were declared after the window and are destructed before it, so the windows are
  // destroyed here while every object still exists.
  window.DestroyWindow();
}

}  // namespace
