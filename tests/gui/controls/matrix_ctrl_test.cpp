// The about box's animation: pages split at marker lines (empty pages skipped, an empty credits section shows no
// page), where the lines of a page go, the reveal of a line behind the cursor, and one frame at a fixed seed.
#include "tests/gui/support/canvas.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/gtest_winelib.h"

#include "torvane/controls/small/matrix_ctrl.h"

#include <vector>

namespace {

// A marker line is the marker text, a blank and the seconds its page is held.
CString Marker(const WCHAR* seconds) { return CString(JMatrixCtrl::kMarker) + L" " + seconds; }

class MatrixTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"about", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(matrix.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 1));
    // Makes the random parts repeatable, which the golden image needs.
    matrix.Seed(42);
  }
  void TearDown() override {
    // Destroys the matrix as well, since it is a child of this window.
    host.DestroyWindow();
    DeleteTempObjects();
  }
  void SetLines(const std::vector<CString>& lines) {
    for (const CString& line : lines) matrix.AddLine(line);
    matrix.SetPageLastLine(static_cast<int>(lines.size()));
  }
  // Sent straight to the handler, so a tick is complete on return and no real time passes.
  void Tick(JMatrixCtrl::Timer timer) { matrix.SendMessage(WM_TIMER, timer); }
  // Both line indexes are inclusive and leave out the marker; `hold` is in seconds.
  struct Page {
    int first, last, hold;
    bool operator==(const Page&) const = default;
  };
  Page NextPage() {
    matrix.NextPage();
    return {matrix.PageFirstLine(), matrix.PageLastLine(), matrix.PageHold()};
  }
  CWnd host;
  JMatrixCtrl matrix;
};

TEST_F(MatrixTest, AnEmptyCreditsSectionShowsNoPageAndOnlyTheRain) {
  for (auto lines : {std::vector<CString>{Marker(L"5")}, std::vector<CString>{Marker(L"3"), Marker(L"5")}}) {
    JMatrixCtrl fresh;
    ASSERT_TRUE(fresh.Create(WS_CHILD, CRect(0, 0, 200, 100), &host, 2));
    for (const CString& line : lines) fresh.AddLine(line);
    fresh.SetPageLastLine(static_cast<int>(lines.size()));
    for (int tick = 0; tick < 50; ++tick) {
      // The page timer is ticked too, so the control looks for a next page again and again and
      // must give up each time instead of searching for ever.
      fresh.SendMessage(WM_TIMER, JMatrixCtrl::kPageTimer);
      fresh.SendMessage(WM_TIMER, JMatrixCtrl::kRevealTimer);
      fresh.SendMessage(WM_TIMER, JMatrixCtrl::kRainTimer);
    }
    // -1 means that no page is shown.
    EXPECT_EQ(fresh.CurrentLine(), -1);
    EXPECT_TRUE(fresh.ShownText().IsEmpty());
    fresh.DestroyWindow();
  }
}

TEST_F(MatrixTest, MarkersEndPagesAndGiveTheirHoldAndEmptyPagesAreSkipped) {
  struct Case {
    const char* what;
    std::vector<CString> lines;
    std::vector<Page> pages;
  } cases[] = {
      {"no marker: one page of 5 seconds, again and again", {L"a", L"b", L"c"}, {{0, 2, 5}, {0, 2, 5}}},
      {"markers", {L"a", L"b", Marker(L"3"), L"c", L"d", Marker(L" 7 ")}, {{0, 1, 3}, {3, 4, 7}, {0, 1, 3}}},
      {"two markers in a row",
       {L"a", Marker(L"2"), Marker(L"4"), L"b", Marker(L"5")},
       {{0, 0, 2}, {3, 3, 5}, {0, 0, 2}}},
      {"a first marker", {Marker(L"1"), L"a", Marker(L"5")}, {{1, 1, 5}, {1, 1, 5}}},
  };
  for (const Case& c : cases) {
    JMatrixCtrl fresh;
    ASSERT_TRUE(fresh.Create(WS_CHILD, CRect(0, 0, 200, 100), &host, 2));
    for (const CString& line : c.lines) fresh.AddLine(line);
    fresh.SetPageLastLine(static_cast<int>(c.lines.size()));
    for (const Page& want : c.pages) {
      fresh.NextPage();
      EXPECT_EQ((Page{fresh.PageFirstLine(), fresh.PageLastLine(), fresh.PageHold()}), want) << c.what;
      EXPECT_EQ(fresh.CurrentLine(), want.first) << c.what;
      // One position for each line of the page, so the last index counts too.
      EXPECT_EQ(static_cast<int>(fresh.LinePositions().size()), want.last - want.first + 1) << c.what;
    }
    fresh.DestroyWindow();
  }
}

TEST_F(MatrixTest, TwoHundredLinesStartAboveTheTopAndAWideLineLeftOfTheEdge) {
  std::vector<CString> lines;
  // 199 lines and the wide one take the indexes 0 to 199; the marker at 200 ends the page.
  for (int i = 0; i < 199; ++i) lines.push_back(CString::Formatted(L"Credit line %d", i));
  lines.push_back(CString(L'W', 200));
  lines.push_back(Marker(L"5"));
  SetLines(lines);
  const Page page = NextPage();
  EXPECT_EQ(page, (Page{0, 199, 5}));
  // The page is centred even when it does not fit: 20 rows would give (20 - 201) / 2 = -90. Rows
  // and columns outside the frame are thus normal values that the drawing has to cope with.
  const int top = (matrix.Rows() - 200 - 1) / 2;
  EXPECT_LT(top, 0);
  EXPECT_EQ(matrix.LinePositions().front().y, top);
  EXPECT_EQ(matrix.LinePositions().back().y, top + 199);
  EXPECT_LT(matrix.LinePositions().back().x, 0);
  EXPECT_GT(matrix.LinePositions().front().x, 0);
  // Runs the reveal and the rain while most of the page lies outside the frame.
  for (int tick = 0; tick < 300; ++tick) {
    Tick(JMatrixCtrl::kCursorTimer);
    Tick(JMatrixCtrl::kRevealTimer);
    Tick(JMatrixCtrl::kRainTimer);
  }
  EXPECT_GT(matrix.CurrentLine(), 0) << "lines are revealed one after the other";
}

TEST_F(MatrixTest, AnEmptyLineIsFinishedAtTheFirstRevealTick) {
  SetLines({L"", L"abc", Marker(L"5")});
  NextPage();
  ASSERT_EQ(matrix.CurrentLine(), 0);
  // No cursor tick is needed, as there is no character to wait for; a line with text stays current
  // until it has settled.
  matrix.RevealStep();
  EXPECT_EQ(matrix.CurrentLine(), 1);
}

TEST_F(MatrixTest, ALineSettlesBehindTheCursorAndThePageIsHeld) {
  SetLines({L"Hi", Marker(L"3")});
  NextPage();
  matrix.RevealStep();
  EXPECT_TRUE(matrix.ShownText().IsEmpty()) << "the cursor has not reached the line yet";
  // Enough ticks for the cursor to cross the full width, with 30 to spare for the characters
  // behind it to settle.
  for (int tick = 0; tick < matrix.Columns() + 30; ++tick) {
    Tick(JMatrixCtrl::kCursorTimer);
    matrix.RevealStep();
  }
  EXPECT_EQ(matrix.ShownText(), CString(L"Hi"));
  // The page's last line stays current. Nothing here ticks the page timer, so the page is not
  // changed.
  EXPECT_EQ(matrix.CurrentLine(), 0);
  EXPECT_EQ(matrix.PageHold(), 3);
}

TEST_F(MatrixTest, OneFrameLooksAsItsGoldenImage) {
  SetLines({L"Torvane", L"", L"Mail for everyone", Marker(L"5")});
  NextPage();
  // The number and order of these ticks are part of the image; changing either calls for a new
  // golden file.
  for (int tick = 0; tick < 40; ++tick) {
    Tick(JMatrixCtrl::kRainTimer);
    Tick(JMatrixCtrl::kCursorTimer);
    Tick(JMatrixCtrl::kRevealTimer);
  }
  CRect client;
  matrix.GetClientRect(&client);
  gui_test::Canvas canvas(client.Width(), client.Height(), RGB(255, 255, 255));
  // The frame is copied from the control's own buffer, so the hidden host window does not matter,
  // but the buffer must exist by now.
  ASSERT_NE(matrix.FrameBuffer(), nullptr);
  canvas.dc.BitBlt(0, 0, client.Width(), client.Height(), matrix.FrameBuffer(), 0, 0, SRCCOPY);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(canvas.ToImage(), "matrix_frame", gui_test::kDialogTolerance));
}

}  // namespace
