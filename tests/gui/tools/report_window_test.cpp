// The report window on a report with every kind of result: the detailed list by view and filters, its counters, its
// order by a click on a heading, its export, a fill asked for while one runs, the statistics page and the log tab.
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/tools/csv_reader.h"
#include "tests/gui/tools/export_wizard_run.h"
#include "tests/support/native_path.h"
#include "torvane/core/report/report_page.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/export_file.h"
#include "torvane/tools/report_rows.h"
#include "torvane/tools/report_window.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Writes a job and a report to the store, opens the report window on them and checks what its tabs
// show and export. The files and the job number have to be in place before the window is created,
// as the tests read its tabs straight after. Controls are worked through the messages a user's
// action would cause, and the outcome is read from the list, the labels, the written page or an
// exported file. One test fills the row storage directly, without a window. The report below mixes
// finished, unfinished and skipped addresses, and many expected counts come from it.
constexpr char kFailureText[] = "550 5.1.1 <failed@x.org>: Recipient address rejected, \"no such user\"";

// TotalAll 7 is 5 valid and 2 skipped. Of the 5, two have SentResult 1 and one has -2; the -1 with
// retries left and the 0 are not final, so they stay out of the detailed list but count as unsent
// in the statistics. Each address in ResultList is also the name of the section with its details.
const std::string kReport = std::string(
    "[ResultSummary]\r\nTotalAll=7\r\nTotalValid=5\r\nTotalSkipped=2\r\n"
    "[ResultList]\r\nsent1@x.org=1\r\nsent2@x.org=1\r\nfailed@x.org=1\r\nretry@x.org=1\r\npending@x.org=1\r\n"
    "[sent1@x.org]\r\nRcptTo=sent1@x.org\r\nSentResult=1\r\nSentTime=2026-12-01 10:00:00\r\n"
    "[sent2@x.org]\r\nRcptTo=sent2@x.org\r\nSentResult=1\r\nSentTime=2026-12-01 10:00:01\r\n"
    "[failed@x.org]\r\nRcptTo=failed@x.org\r\nSentResult=-2\r\nSentTime=2026-12-01 10:00:02\r\nSentError=") +
    kFailureText +
    "\r\n[retry@x.org]\r\nRcptTo=retry@x.org\r\nSentResult=-1\r\nRetryLeft=2\r\n"
    "[pending@x.org]\r\nRcptTo=pending@x.org\r\nSentResult=0\r\n"
    "[ResultSkipped]\r\nskip@y.org=Excluded by the global exclude list\r\nbad address=Invalid email address\r\n";

using Rows = std::vector<std::pair<std::string, std::string>>;  // address, result

class ReportWindowTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    WriteJob(job_no, "Spring News");
    WriteReport(job_no, kReport);
  }
  void TearDown() override {
    if (report.m_hWnd) report.DestroyWindow();
    ToolWindowTest::TearDown();
  }
  // Both members are set before Create, because the window picks its tab and its job from them
  // while it is being made. The ASSERT is why this returns nothing.
  void Open(int first_tab) {
    report.m_nFirstTab = first_tab;
    report.m_nJobNo = job_no;
    ASSERT_TRUE(report.Create(IDD_REPORT));
  }
  CDlgReportAdr& results() { return report.m_pageResults; }
  Rows ListedRows() {
    Rows rows;
    for (int row = 0; row < results().m_list.GetItemCount(); ++row) {
      rows.emplace_back(results().m_list.GetItemText(row, 0).ToUtf8(), results().m_list.GetItemText(row, 1).ToUtf8());
    }
    return rows;
  }
  std::string Text(HWND page, int id) { return CWnd::FromHandle(::GetDlgItem(page, id))->GetWindowText().ToUtf8(); }
  std::vector<std::string> Addresses(int flags) {
    std::vector<std::string> addresses;
    const CListCtrl& list = results().m_list;
    for (int row = list.GetNextItem(-1, flags); row >= 0; row = list.GetNextItem(row, flags)) {
      addresses.push_back(list.GetItemText(row, 0).ToUtf8());
    }
    return addresses;
  }
  // CB_SETCURSEL changes the choice silently, so the page would not notice it; the CBN_SELCHANGE
  // that a user's choice causes is sent by hand.
  void ChooseView(int view) {
    const HWND page = results().m_hWnd;
    ::SendDlgItemMessageW(page, IDC_VIEW_CHOICE, CB_SETCURSEL, view, 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_VIEW_CHOICE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_VIEW_CHOICE)));
  }
  // A click on a column heading, as the header tells the list of it.
  void ClickHeading(int column) {
    // The header is a child of the list and sends its notifications there, so the message goes to
    // the list, not to the page.
    const HWND list = results().m_list.m_hWnd;
    const auto header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    NMHEADERW click{};
    click.hdr.hwndFrom = header;
    click.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(header));
    click.hdr.code = HDN_ITEMCLICKW;
    click.iItem = column;
    ::SendMessageW(list, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }

  const int job_no = 7;
  CDlgReport report;
};

TEST_F(ReportWindowTest, DetailedResultsFollowTheViewAndTheFilters) {
  struct Case {
    int view;
    bool show_succeeded;
    bool show_failed;
    Rows rows;
    const char* total;
  };
  // In view 0 the total stays at 5 even with both filters off, since it counts the valid addresses
  // and not the rows; just 3 of those 5 have a final result and can be listed. View 1 holds the 2
  // skipped ones.
  const Case cases[] = {
      {0, true, true, {{"sent1@x.org", "Succeeded"}, {"sent2@x.org", "Succeeded"}, {"failed@x.org", "Failed"}},
       "Total: 5"},
      {0, false, true, {{"failed@x.org", "Failed"}}, "Total: 5"},
      {0, true, false, {{"sent1@x.org", "Succeeded"}, {"sent2@x.org", "Succeeded"}}, "Total: 5"},
      {0, false, false, {}, "Total: 5"},
      {1, true, true, {{"skip@y.org", "Skipped"}, {"bad address", "Skipped"}}, "Total: 2"},
  };
  Open(CDlgReport::kDetailedResults);
  const HWND page = results().m_hWnd;
  // CheckDlgButton sends no click, so both filters are set quietly and the view change after them
  // fills the list with the two taken together.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view << " succeeded " << c.show_succeeded << " failed "
                                    << c.show_failed);
    ::CheckDlgButton(page, IDC_SHOW_SUCCEEDED, c.show_succeeded ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(page, IDC_SHOW_FAILED, c.show_failed ? BST_CHECKED : BST_UNCHECKED);
    ::SendDlgItemMessageW(page, IDC_VIEW_CHOICE, CB_SETCURSEL, c.view, 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_VIEW_CHOICE, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_VIEW_CHOICE)));
    EXPECT_EQ(ListedRows(), c.rows);
    EXPECT_EQ(Text(page, IDC_TOTAL_LABEL), c.total);
    // Both counters count every address of the view, whatever the filters show.
    EXPECT_EQ(Text(page, IDC_SHOW_SUCCEEDED), c.view == 0 ? "Sent Succeeded: 2" : "Sent Succeeded: 0");
    EXPECT_EQ(Text(page, IDC_SHOW_FAILED), c.view == 0 ? "Sent Failed: 1" : "Sent Failed: 0");
    EXPECT_EQ((::GetWindowLongPtrW(::GetDlgItem(page, IDC_SHOW_FAILED), GWL_STYLE) & WS_VISIBLE) != 0, c.view == 0);
  }
  // The rows' other cells: the time and the server's reply, the skip reason.
  ::SendDlgItemMessageW(page, IDC_VIEW_CHOICE, CB_SETCURSEL, 0, 0);
  ::CheckDlgButton(page, IDC_SHOW_SUCCEEDED, BST_UNCHECKED);
  ::CheckDlgButton(page, IDC_SHOW_FAILED, BST_CHECKED);
  // The states above were set silently, so a real click is needed to refill the list. The first
  // turns the tick off and the second turns it on again, leaving the one failed row.
  ClickControl(page, IDC_SHOW_FAILED);
  ClickControl(page, IDC_SHOW_FAILED);
  ASSERT_EQ(results().m_list.GetItemCount(), 1);
  EXPECT_EQ(results().m_list.GetItemText(0, 2).ToUtf8(), "2026-12-01 10:00:02");
  EXPECT_EQ(results().m_list.GetItemText(0, 3).ToUtf8(), kFailureText);
}

TEST_F(ReportWindowTest, AClickOnAHeadingOrdersTheRowsAndTheSelectionStaysOnItsRow) {
  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> addresses;
  };
  // Each click after the one before: the same heading again turns the order round.
  const Case cases[] = {
      {0, true, {"failed@x.org", "sent1@x.org", "sent2@x.org"}},
      {0, false, {"sent2@x.org", "sent1@x.org", "failed@x.org"}},
      {2, true, {"sent1@x.org", "sent2@x.org", "failed@x.org"}},
      {1, true, {"failed@x.org", "sent1@x.org", "sent2@x.org"}},
      // Rows of equal results keep their order.
      {1, false, {"sent1@x.org", "sent2@x.org", "failed@x.org"}},
  };
  Open(CDlgReport::kDetailedResults);
  CSortListCtrl& list = results().m_list;
  // sent2 is at row 1 before the first click and then lands on rows 2, 0, 1, 2 and 1. Checking it
  // by address shows that selection and focus travel with the row and do not stay at a position.
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_EQ(Addresses(LVNI_SELECTED), std::vector<std::string>{"sent2@x.org"});
  // The clicks go to columns 0, 0, 2, 1, 1: a new heading starts ascending and a repeat reverses
  // it. In the last case the succeeded rows move ahead of the failed one but sent1 stays before
  // sent2, so a descending order is not the ascending one read backwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " ascending " << c.ascending);
    ClickHeading(c.column);
    EXPECT_EQ(list.GetSortColumn(), c.column);
    EXPECT_EQ(list.IsSortAscending() != FALSE, c.ascending);
    EXPECT_EQ(Addresses(LVNI_ALL), c.addresses);
    EXPECT_EQ(Addresses(LVNI_SELECTED), std::vector<std::string>{"sent2@x.org"});
    EXPECT_EQ(Addresses(LVNI_FOCUSED), std::vector<std::string>{"sent2@x.org"});
    // Every cell moves with its row.
    for (int row = 0; row < list.GetItemCount(); ++row) {
      const std::string address = list.GetItemText(row, 0).ToUtf8();
      const std::vector<std::string> expected =
          address == "failed@x.org"  ? std::vector<std::string>{"Failed", "2026-12-01 10:00:02", kFailureText}
          : address == "sent1@x.org" ? std::vector<std::string>{"Succeeded", "2026-12-01 10:00:00", "Sent successfully"}
                                     : std::vector<std::string>{"Succeeded", "2026-12-01 10:00:01", "Sent successfully"};
      EXPECT_EQ((std::vector<std::string>{list.GetItemText(row, 1).ToUtf8(), list.GetItemText(row, 2).ToUtf8(),
                                          list.GetItemText(row, 3).ToUtf8()}),
                expected)
          << address;
    }
  }
}

TEST_F(ReportWindowTest, TypingInTheListFindsAnAddress) {
  struct Case {
    UINT flags;
    const WCHAR* text;
    int found;
  };
  // Matching ignores case and starts at the first row, since the search begins after -1. A
  // whole-text search needs the full address, so "sent" finds nothing, while LVFI_PARTIAL accepts
  // a beginning: "sent" stops at row 0 and "Sent2" at row 1.
  const Case cases[] = {
      {LVFI_STRING, L"FAILED@x.org", 2},
      {LVFI_STRING | LVFI_PARTIAL, L"sent", 0},
      {LVFI_STRING | LVFI_PARTIAL, L"Sent2", 1},
      {LVFI_STRING, L"sent", -1},
      {LVFI_STRING | LVFI_PARTIAL, L"nobody", -1},
  };
  Open(CDlgReport::kDetailedResults);
  for (const Case& c : cases) {
    LVFINDINFOW find{};
    find.flags = c.flags;
    find.psz = c.text;
    EXPECT_EQ(results().m_list.FindItem(&find, -1), c.found) << CString(c.text).ToUtf8();
  }
}

TEST_F(ReportWindowTest, TheExportWritesTheRowsInTheListsOrderStraightFromTheReport) {
  const std::vector<std::string> headings = {"Email Address", "Sent Result", "Delivery Time", "Delivery Information"};
  const std::vector<std::string> sent1 = {"sent1@x.org", "Succeeded", "2026-12-01 10:00:00", "Sent successfully"};
  const std::vector<std::string> sent2 = {"sent2@x.org", "Succeeded", "2026-12-01 10:00:01", "Sent successfully"};
  const std::vector<std::string> failed = {"failed@x.org", "Failed", "2026-12-01 10:00:02", kFailureText};
  Open(CDlgReport::kDetailedResults);
  // The first click sorts ascending and the second descending, giving sent2, sent1, failed. Rows 0
  // and 2 are therefore sent2 and failed, which is what the export of selected rows must hold
  // further down.
  ClickHeading(0);
  ClickHeading(0);
  results().m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  results().m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  const std::string output = data / "report.csv";
  const std::unique_ptr<torvane::ExportSource> source = results().ExportRows();
  torvane::ExportChoices choices;
  ASSERT_EQ(torvane::CollectExportSource(choices, *source), 4);
  EXPECT_EQ(choices.total_rows, 3);
  EXPECT_EQ(choices.selected_rows, 2);
  choices.output_path = CString::FromUtf8(output);
  choices.column_flags = {1, 1, 1, 1};
  choices.selected_only = 0;
  ASSERT_EQ(torvane::WriteExportFile(*source, choices), 1);
  EXPECT_EQ(ReadWithPython(output), (Table{headings, sent2, sent1, failed}));

  choices.column_flags = {1, 0, 0, 1};
  choices.selected_only = 1;
  ASSERT_EQ(torvane::WriteExportFile(*source, choices), 1);
  EXPECT_EQ(ReadWithPython(output),
            (Table{{headings[0], headings[3]}, {sent2[0], sent2[3]}, {failed[0], failed[3]}}));

  // The filters and the view decide the rows as they decide the list's.
  ClickControl(results().m_hWnd, IDC_SHOW_SUCCEEDED);
  choices.column_flags = {1, 1, 1, 1};
  choices.selected_only = 0;
  // The temporary source lives until the end of the full expression, so it outlasts the write.
  ASSERT_EQ(torvane::WriteExportFile(*results().ExportRows(), choices), 1);
  EXPECT_EQ(ReadWithPython(output), (Table{headings, failed}));
  // The succeeded filter is still off, yet both skipped rows are expected: the filters do not
  // touch this view.
  ChooseView(CDlgReportAdr::kSkippedAddresses);
  ASSERT_EQ(torvane::WriteExportFile(*results().ExportRows(), choices), 1);
  EXPECT_EQ(ReadWithPython(output), (Table{headings,
                                           {"skip@y.org", "Skipped", "-", "Excluded by the global exclude list"},
                                           {"bad address", "Skipped", "-", "Invalid email address"}}));
}

TEST_F(ReportWindowTest, TheExportButtonRunsTheWizardOnTheRowsShown) {
  Open(CDlgReport::kDetailedResults);
  ClickControl(results().m_hWnd, IDC_SHOW_SUCCEEDED);
  const std::string output = data / "from the window.csv";
  const std::vector<ShownBox> shown =
      RunExportWizard(output, IDOK, [&] { ClickControl(results().m_hWnd, IDC_EXPORT); });
  // The file is new and the write succeeds, so neither the question about replacing nor a failure
  // report may appear.
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(ReadWithPython(output),
            (Table{{"Email Address", "Sent Result", "Delivery Time", "Delivery Information"},
                   {"failed@x.org", "Failed", "2026-12-01 10:00:02", kFailureText}}));
}

TEST_F(ReportWindowTest, RefreshReadsTheReportAgainForEveryView) {
  Open(CDlgReport::kDetailedResults);
  // Both views are visited before the file changes, so that rows kept from the first reading, if
  // the window keeps them, would show up as stale ones below.
  ChooseView(CDlgReportAdr::kSkippedAddresses);
  ChooseView(CDlgReportAdr::kValidAddresses);
  ASSERT_EQ(ListedRows().size(), 3u);
  WriteReport(job_no,
              "[ResultList]\r\nsent1@x.org=1\r\nlate@x.org=1\r\n"
              "[sent1@x.org]\r\nRcptTo=sent1@x.org\r\nSentResult=1\r\n"
              "[late@x.org]\r\nRcptTo=late@x.org\r\nSentResult=-2\r\nSentError=421 closing\r\n"
              "[ResultSkipped]\r\nnew@y.org=Invalid email address\r\n");
  ClickControl(report.m_hWnd, IDC_REFRESH);
  EXPECT_EQ(ListedRows(), (Rows{{"sent1@x.org", "Succeeded"}, {"late@x.org", "Failed"}}));
  EXPECT_EQ(Text(results().m_hWnd, IDC_TOTAL_LABEL), "Total: 2");
  ChooseView(CDlgReportAdr::kSkippedAddresses);
  EXPECT_EQ(ListedRows(), (Rows{{"new@y.org", "Skipped"}}));
}

TEST(ReportRows, TextsOfAnySizeStayWholeAndEachKindShowsItsOwnWords) {
  struct Added {
    torvane::ReportRowKind kind;
    std::string address, time, information;
  };
  std::vector<Added> added;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    // Even numbers are skipped rows and odd ones failed. The skipped ones are given a time too,
    // though their time cell must read "-", which the expected values below account for.
    added.push_back({i % 2 ? torvane::ReportRowKind::kFailed : torvane::ReportRowKind::kSkipped, "r" + n + "@x.org",
                     "t" + n, "reply " + n});
  }
  // Texts larger than what is left of a block, and one larger than a whole block, between small ones.
  added.push_back({torvane::ReportRowKind::kFailed, "big1@x.org", "t", std::string(1500000, 'a')});
  added.push_back({torvane::ReportRowKind::kFailed, "big2@x.org", "t", std::string(1500000, 'b')});
  added.push_back({torvane::ReportRowKind::kSkipped, "big3@x.org", "", std::string(5000000, 'c')});
  added.push_back({torvane::ReportRowKind::kFailed, "last@x.org", "t9", ""});
  torvane::ReportRows rows;
  for (const Added& row : added) rows.Add(row.kind, row.address, row.time, row.information);
  ASSERT_EQ(rows.size(), added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    const bool skipped = added[i].kind == torvane::ReportRowKind::kSkipped;
    const std::vector<std::string> expected = {added[i].address, skipped ? "Skipped" : "Failed",
                                               skipped ? "-" : added[i].time, added[i].information};
    // expected holds 4 texts, so kColumns may not exceed that. The ASSERT ends the test at the
    // first wrong cell; thousands of rows could otherwise repeat the same failure.
    for (int column = 0; column < torvane::ReportRows::kColumns; ++column) {
      ASSERT_EQ(rows.Cell(i, column), expected[column]) << "row " << i << " column " << column;
    }
  }
  // A sent row's information is its own words whatever the report held.
  rows.Add(torvane::ReportRowKind::kSucceeded, "ok@x.org", "t1", "ignored");
  EXPECT_EQ(rows.Cell(rows.size() - 1, 1), "Succeeded");
  EXPECT_EQ(rows.Cell(rows.size() - 1, 2), "t1");
  EXPECT_EQ(rows.Cell(rows.size() - 1, 3), "Sent successfully");
  // After Clear, row 0 has to be the newly added one; a leftover index or text would show here.
  rows.Clear();
  rows.Add(torvane::ReportRowKind::kFailed, "again@x.org", "t2", "550");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.Cell(0, 0), "again@x.org");
  EXPECT_EQ(rows.Cell(0, 3), "550");
}

TEST_F(ReportWindowTest, OpensOnTheTabTheCallerGives) {
  // Tabs 0 and 1 are taken as given; 2 and -1 are no tabs to open on and fall back to tab 0.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
  for (const auto& [given, shown] : cases) {
    CDlgReport window(given);
    window.m_nJobNo = job_no;
    ASSERT_TRUE(window.Create(IDD_REPORT));
    EXPECT_EQ(window.m_tabs.GetCurSel(), shown) << given;
    window.DestroyWindow();
  }
}

TEST_F(ReportWindowTest, AFillAskedForDuringAFillStartsOverInsteadOfMixingRows) {
  Open(CDlgReport::kDetailedResults);
  const HWND page = results().m_hWnd;
  // The user unticks "failed" while the list fills: the click waits in the queue and is handled by the fill itself.
  ::CheckDlgButton(page, IDC_SHOW_FAILED, BST_UNCHECKED);
  ::PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_SHOW_FAILED, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_SHOW_FAILED)));
  // The fill handles messages as it goes, so it meets the queued click, whose handler asks for
  // another fill while this one is unfinished. Both would add sent1 and sent2; if the first simply
  // carried on, they could appear twice.
  results().FillDetailedResults(job_no);
  EXPECT_EQ(ListedRows(), (Rows{{"sent1@x.org", "Succeeded"}, {"sent2@x.org", "Succeeded"}}));
  EXPECT_FALSE(results().IsFilling());
}

TEST_F(ReportWindowTest, ChoosingAnotherJobRefillsTheTabs) {
  const int other = 8;
  WriteJob(other, "Autumn News");
  WriteReport(other, "[ResultList]\r\nann@z.org=1\r\n[ann@z.org]\r\nRcptTo=ann@z.org\r\nSentResult=1\r\n");
  Open(CDlgReport::kDetailedResults);
  const HWND selector = ::GetDlgItem(report.m_hWnd, IDC_REPORT_JOB);
  // Sorted by name: "Autumn News" first.
  ASSERT_EQ(::SendMessageW(selector, CB_GETCOUNT, 0, 0), 2);
  // Autumn News sorts to index 0, so the job the window opened with, Spring News, sits at index 1.
  // The job number is kept as item data because positions depend on the names.
  EXPECT_EQ(static_cast<int>(::SendMessageW(selector, CB_GETITEMDATA, 0, 0)), other);
  EXPECT_EQ(static_cast<int>(::SendMessageW(selector, CB_GETCURSEL, 0, 0)), 1);
  ::SendMessageW(selector, CB_SETCURSEL, 0, 0);
  ::SendMessageW(report.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_REPORT_JOB, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(selector));
  EXPECT_EQ(report.m_nJobNo, other);
  EXPECT_EQ(ListedRows(), (Rows{{"ann@z.org", "Succeeded"}}));
  // The statistics page of the new job is written too, although the detailed results are the tab
  // in front.
  std::string page;
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ReportPagePath(other), &page));
  EXPECT_NE(page.find("Autumn News"), std::string::npos);
}

TEST_F(ReportWindowTest, StatisticsCountEveryKindAndCutPercentagesDown) {
  torvane::JobRecord job;
  ASSERT_TRUE(torvane::LoadJob(job_no, &job));
  // Of 7 addresses, 2 succeeded, 1 failed, 2 are unsent and 2 skipped. 2/7 is 28.57 and 1/7 is
  // 14.28 percent; cutting gives 28 and 14, so the four shares add up to 98, not 100. A start time
  // that is not there reads "-".
  const std::string page = torvane::FillReportPage(
      "(%JobName%)|(%Total%)|(%Succeeded%)|(%Failed%)|(%Unsent%)|(%Skipped%)|(%1%)|(%2%)|(%3%)|(%4%)|(%StartTime%)",
      job, torvane::CountReportFigures(job_no));
  EXPECT_EQ(page, "Spring News|7|2|1|2|2|28%|14%|28%|28%|-");
  // Job 999 has no report: its total is 0, and the percentage must come out as 0 without a
  // division by that total. The empty record has no name and shows "?".
  EXPECT_EQ(torvane::FillReportPage("(%JobName%) (%Total%) (%1%)", torvane::JobRecord{},
                                    torvane::CountReportFigures(999)),
            "(?) 0 0%");

  Open(CDlgReport::kBriefStatistics);
  std::string written;
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ReportPagePath(job_no), &written));
  EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(written.find("Spring News"), std::string::npos);
  EXPECT_EQ(written.find("(%"), std::string::npos) << "every placeholder is filled";
}

TEST_F(ReportWindowTest, ClearingTheLogDeletesItsFile) {
  char name[32];
  // The format pads to ten digits, so job 7 gives logs/0000000007.log: 19 characters and the
  // closing null, which fit in 32.
  std::snprintf(name, sizeof name, "logs/%.10d.log", job_no);
  ASSERT_TRUE(gui_test::WriteFile(data / name, "[26-12-01 10:00:00] sent1@x.org sent\r\n"));
  Open(CDlgReport::kDetailedResults);
  const HWND log_page = report.m_pageLog.m_hWnd;
  EXPECT_EQ(Text(log_page, IDC_LOG_TEXT), "[26-12-01 10:00:00] sent1@x.org sent\r\n");
  EXPECT_EQ(Text(log_page, IDC_LOG_PATH), test::NativePath(data / name));
  {
    // The scope ends this answer before the one with Yes is made, so the two clicks get different
    // replies.
    MessageBoxAnswer no(IDNO);
    ClickControl(log_page, IDC_LOG_CLEAR);
    ASSERT_EQ(no.boxes().size(), 1u);
  }
  EXPECT_TRUE(gui_test::IsFile(data / name));
  MessageBoxAnswer yes(IDYES);
  ClickControl(log_page, IDC_LOG_CLEAR);
  EXPECT_FALSE(gui_test::Exists(data / name));
  EXPECT_EQ(Text(log_page, IDC_LOG_TEXT), "");
}

}  // namespace
