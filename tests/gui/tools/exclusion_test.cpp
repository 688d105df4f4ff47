// The exclusion manager: import of addresses and domains (and what it skips), the export read back, an edited entry
// that replaces its old key, and the collected addresses per mailbox and their export as spreadsheets read it.
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/support/loop_script.h"
#include "tests/gui/tools/csv_reader.h"
#include "tests/gui/tools/export_wizard_run.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/exclude_entry_dialog.h"
#include "torvane/tools/exclude_import.h"
#include "torvane/tools/exclude_manager.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Entries = std::map<std::string, std::string>;  // key -> memo

// Joins the parallel key and memo lists into a map, so that the tests compare content without
// depending on the order in which the store returns it.
Entries StoredEntries() {
  std::vector<std::string> keys, memos;
  torvane::ReadGlobalExclude(keys, memos, torvane::kExcludeAll);
  Entries entries;
  for (size_t i = 0; i < keys.size(); ++i) entries[keys[i]] = memos[i];
  return entries;
}

TEST(ExcludeImport, TakesAddressesAndDomainsAndNamesTheRest) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> skipped;
  };
  const Case cases[] = {
      {"example.org; bob@x.com: vip", {{"example.org", ""}, {"bob@x.com", "vip"}}, {}},
      {"Bob Smith, bob@x.com\r\nAnn, ann@y.org", {{"bob@x.com", ""}, {"ann@y.org", ""}}, {"Bob Smith", "Ann"}},
      {"\"Ann\" <ann@y.org>\t@spam.example\n\"quoted.example\"",
       {{"ann@y.org", ""}, {"@spam.example", ""}, {"quoted.example", ""}}, {}},
      {"Email Address\r\nann@y.org\r\n", {{"ann@y.org", ""}}, {}},
      {"10.0.0.1; -bad-.example; localhost; x@", {}, {"10.0.0.1", "-bad-.example", "localhost", "x@"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const torvane::ExcludeImport found = torvane::ParseExcludeImport(c.text);
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : found.entries) entries.emplace_back(entry.key, entry.memo);
    // Both comparisons are of vectors, so the order of the text must be kept as well.
    EXPECT_EQ(entries, c.entries) << c.text;
    EXPECT_EQ(found.skipped, c.skipped) << c.text;
  }
}

// Holds the manager window under test. The tests that need stored data put it in place before they
// call Open, so that the window finds it on creation.
class ExclusionManagerTest : public ToolWindowTest {
 protected:
  void Open() { ASSERT_TRUE(manager.Create(IDD_EXCLUDE_MANAGER)); }
  void TearDown() override {
    // The handle is null in tests that never open the manager. The window goes before the base
    // class tears down what it set up.
    if (manager.m_hWnd) manager.DestroyWindow();
    ToolWindowTest::TearDown();
  }
  // Reads the rows from top to bottom as displayed, so a comparison with the result also checks
  // the sorting and any filter.
  std::vector<std::string> Column(CSortListCtrl& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list.GetItemCount(); ++row) cells.push_back(list.GetItemText(row, column).ToUtf8());
    return cells;
  }
  CDlgExcludeManager manager;
};

// Imports a mixed file, exports the list, empties the store and imports the export again. The
// second import must bring back the same keys, while the memos show which file each entry came
// from.
TEST_F(ExclusionManagerTest, ImportExportRoundTripKeepsDomainsAndAddresses) {
  Open();
  CDlgExcludeManagerGlobal& global = manager.m_pageGlobal;
  const std::string file = data / "exclude.txt";
  ASSERT_TRUE(gui_test::WriteFile(file, "example.org; bob@x.com: vip\r\nJane Doe, jane@y.org\r\n"));
  {
    MessageBoxAnswer ok;
    EXPECT_EQ(global.ImportFile(CString::FromUtf8(file)), 3);
    ASSERT_EQ(ok.boxes().size(), 1u) << "the skipped name is reported";
    EXPECT_NE(ok.boxes()[0].text.Find(L"Jane Doe"), -1);
  }
  const std::string memo = "Imported from " + file;
  EXPECT_EQ(StoredEntries(), (Entries{{"example.org", memo}, {"bob@x.com", "vip"}, {"jane@y.org", memo}}));
  // Domains first, then addresses; the captions count both.
  EXPECT_EQ(Column(global.m_list, 0), (std::vector<std::string>{"example.org", "bob@x.com", "jane@y.org"}));
  EXPECT_EQ(CWnd::FromHandle(::GetDlgItem(global.m_hWnd, IDC_SHOW_DOMAINS))->GetWindowText().ToUtf8(),
            "Domains in Global Exclude List: 1");

  const std::string exported = data / "exported.txt";
  ASSERT_TRUE(global.ExportFile(CString::FromUtf8(exported)));
  EXPECT_EQ(ReadData("exported.txt"), "Email Address\r\nexample.org\r\nbob@x.com\r\njane@y.org\r\n");
  // Emptied first, so that the second import has to add all three again. The loop runs over a copy
  // of the entries, which makes removing them meanwhile harmless.
  for (const auto& [key, memo_text] : StoredEntries()) torvane::RemoveGlobalExclude(key);
  {
    MessageBoxAnswer none;
    EXPECT_EQ(global.ImportFile(CString::FromUtf8(exported)), 3);
    EXPECT_TRUE(none.boxes().empty()) << "the export's own heading is not reported as skipped";
  }
  const std::string new_memo = "Imported from " + exported;
  EXPECT_EQ(StoredEntries(), (Entries{{"example.org", new_memo}, {"bob@x.com", new_memo}, {"jane@y.org", new_memo}}));

  // Unticking the domains hides their rows; the caption keeps counting them.
  ClickControl(global.m_hWnd, IDC_SHOW_DOMAINS);
  EXPECT_EQ(Column(global.m_list, 0), (std::vector<std::string>{"bob@x.com", "jane@y.org"}));
  EXPECT_EQ(CWnd::FromHandle(::GetDlgItem(global.m_hWnd, IDC_SHOW_DOMAINS))->GetWindowText().ToUtf8(),
            "Domains in Global Exclude List: 1");
}

TEST_F(ExclusionManagerTest, AFailedExportIsReported) {
  ASSERT_EQ(torvane::AddGlobalExclude("bob@x.com", "-"), 1);
  Open();
  // Created before the export, whose modal error box would otherwise wait for a user.
  MessageBoxAnswer ok;
  // Nothing creates "missing folder", so the output file cannot be opened.
  EXPECT_FALSE(manager.m_pageGlobal.ExportFile(CString::FromUtf8(data / "missing folder/out.txt")));
  ASSERT_EQ(ok.boxes().size(), 1u);
  EXPECT_NE(ok.boxes()[0].text.Find(L"could not be written"), -1);
}

// The entry dialog run as the user: the text typed, then Save.
void RunEntryDialog(CDlgExclude& entry, const WCHAR* typed) {
  // DoModal returns only when the dialog closes, so the typing and the click are queued here and
  // run inside its loop. If Save leaves the dialog open, the second function cancels it, and the
  // IDOK check below fails instead of the test hanging.
  LoopScript script({[&] {
                       ::SetDlgItemTextW(entry.m_hWnd, IDC_EXCLUDE_TEXT, typed);
                       ::SendMessageW(::GetDlgItem(entry.m_hWnd, IDOK), BM_CLICK, 0, 0);
                     }},
                    [&] { ::PostMessageW(entry.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(entry.DoModal(), IDOK);
}

TEST_F(ExclusionManagerTest, AnEditedEntryReplacesItsOldKey) {
  ASSERT_EQ(torvane::AddGlobalExclude("old@x.com", "a memo"), 1);
  ASSERT_EQ(torvane::AddGlobalExclude("other@x.com", "-"), 1);
  struct Case {
    const char* edited;
    const WCHAR* typed;
    Entries stored;
  };
  const Case cases[] = {
      {"old@x.com", L"old@x.com: new memo;", {{"old@x.com", "new memo"}, {"other@x.com", "-"}}},  // memo only
      {"old@x.com", L"new@x.com: new memo;", {{"new@x.com", "new memo"}, {"other@x.com", "-"}}},  // renamed
      {"new@x.com", L"new@x.com; example.net: both",
       {{"new@x.com", "-"}, {"example.net", "both"}, {"other@x.com", "-"}}},  // kept, one added
  };
  for (const Case& c : cases) {
    CDlgExclude entry;
    // RunEntryDialog replaces this text before saving, so the word "memo" in it must not turn up
    // in the store.
    entry.m_strEntries = CString::FromUtf8(std::string(c.edited) + ": memo;\r\n");
    entry.m_strEditedKey = CString::FromUtf8(c.edited);
    RunEntryDialog(entry, c.typed);
    EXPECT_EQ(StoredEntries(), c.stored) << CString(c.typed).ToUtf8();
  }
  // Adding (no edited key) leaves the others.
  CDlgExclude add;
  RunEntryDialog(add, L"third@x.com");
  EXPECT_EQ(StoredEntries().size(), 4u);
}

// Files the same bounce address under two mailboxes, so that the address alone cannot tell the
// rows apart. Removing one row must then leave the other mailbox's entry in place.
TEST_F(ExclusionManagerTest, CollectedAddressesNameTheirMailboxAndAreRemovedFromItOnly) {
  std::vector<int> numbers;
  for (const char* address : {"news@a.example", "list@b.example"}) {
    torvane::Pop3MailboxRecord mailbox;
    mailbox.Pop3Mailbox = address;
    ASSERT_NE(torvane::SavePop3Mailbox(mailbox), 0);
    numbers.push_back(mailbox.Pop3No);
    ASSERT_EQ(torvane::ClassifyRetrievedMessage(mailbox.Pop3No, "", "Bounce <bounce@c.example>",
                                                std::string_view("2026-12-01 10:00:00")),
              torvane::kFiledPossibleBounce);
  }
  Open();
  CDlgExcludeManagerScribe& bounced = manager.m_pageBounced;
  EXPECT_EQ(Column(bounced.m_list, 0), (std::vector<std::string>{"bounce@c.example", "bounce@c.example"}));
  EXPECT_EQ(Column(bounced.m_list, 1), (std::vector<std::string>{"news@a.example", "list@b.example"}));
  EXPECT_EQ(Column(bounced.m_list, 2), (std::vector<std::string>{"2026-12-01 10:00:00", "2026-12-01 10:00:00"}));
  EXPECT_EQ(CWnd::FromHandle(::GetDlgItem(bounced.m_hWnd, IDC_TOTAL_LABEL))->GetWindowText().ToUtf8(),
            "Possible Bounced Addresses Collected from above Mailbox(es): 2");
  EXPECT_EQ(CWnd::FromHandle(::GetDlgItem(manager.m_pageUnsubscribed.m_hWnd, IDC_TOTAL_LABEL))->GetWindowText().ToUtf8(),
            "Unsubscrited Addresses Collected from above Mailbox(es): 0");

  bounced.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  {
    // Yes is the answer to any question the click brings up.
    MessageBoxAnswer yes(IDYES);
    ClickControl(bounced.m_hWnd, 5);
  }
  std::vector<std::string> addresses;
  // One entry remains for the first mailbox and none for the second, although both held the same
  // address.
  EXPECT_EQ(torvane::ReadScribeSection(&addresses, nullptr, numbers[0], torvane::kScribePossibleBounced), 1);
  EXPECT_EQ(torvane::ReadScribeSection(&addresses, nullptr, numbers[1], torvane::kScribePossibleBounced), 0);

  // Choosing one mailbox lists its entries only.
  const HWND filter = ::GetDlgItem(bounced.m_hWnd, IDC_SCRIBE_MAILBOX);
  ::SendMessageW(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"list@b.example"));
  ::SendMessageW(bounced.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SCRIBE_MAILBOX, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(filter));
  EXPECT_EQ(bounced.m_list.GetItemCount(), 0);
}

// Files one message in each of the three lists, with commas and quotes in the texts, which CSV has
// to quote. Each exported file is then read by Python's csv module and compared with the cells on
// screen.
TEST_F(ExclusionManagerTest, EachCollectedListExportsAsASpreadsheetReadsIt) {
  torvane::Pop3MailboxRecord mailbox =
      test::Pop3MailboxBuilder("list@b.example").Keywords("subscribe", "unsubscribe");
  ASSERT_NE(torvane::SavePop3Mailbox(mailbox), 0);
  // In the same order as the pages below, because the last check looks up messages[i] for page i.
  const struct {
    const char* sender;
    const char* subject;
    int filed;
  } messages[] = {
      {"\"Smith, John\" <john@a.example>", "Subscribe: \"weekly\", please", torvane::kFiledSubscribe},
      {"ann@a.example", "unsubscribe, all lists", torvane::kFiledUnsubscribe},
      {"Mailer <daemon@c.example>", "Undelivered: \"x\", 550", torvane::kFiledPossibleBounce},
  };
  for (const auto& m : messages) {
    ASSERT_EQ(torvane::ClassifyRetrievedMessage(mailbox.Pop3No, m.subject, m.sender,
                                                std::string_view("2026-12-01 10:00:00")),
              m.filed);
  }
  Open();
  const std::vector<std::string> headings = {"Email Address", "Mailbox", "Time", "Subject"};
  CDlgExcludeManagerScribe* pages[] = {&manager.m_pageSubscribed, &manager.m_pageUnsubscribed, &manager.m_pageBounced};
  for (size_t i = 0; i < std::size(pages); ++i) {
    CDlgExcludeManagerScribe& page = *pages[i];
    ASSERT_EQ(page.m_list.GetItemCount(), 1);
    // The expected file: the headings, then one row filled from the list itself, so that export
    // and display must agree cell by cell.
    Table shown = {headings, {}};
    for (size_t column = 0; column < headings.size(); ++column) {
      shown[1].push_back(page.m_list.GetItemText(0, static_cast<int>(column)).ToUtf8());
    }
    const std::string output = data / ("collected" + std::to_string(i) + ".csv");
    // The click is passed as a function, for RunExportWizard to start the export with.
    RunExportWizard(output, IDOK, [&] { ClickControl(page.m_hWnd, IDC_EXPORT); });
    const Table read = ReadWithPython(output);
    EXPECT_EQ(read, shown) << "page " << i;
    // Stops the test here if the row is missing, since the next line indexes it.
    ASSERT_EQ(read.size(), 2u);
    // Column 3 is the subject. The comparison above would also pass if list and file were wrong in
    // the same way, so this one goes back to the text that was filed.
    EXPECT_NE(read[1][3].find(messages[i].subject), std::string::npos) << read[1][3];
  }
}

}  // namespace
