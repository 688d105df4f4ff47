// Exports of a list: comma-separated fields as spreadsheet programs read them (checked by Python's csv module), the
// rows and columns chosen, and the wizard's question before replacing a file and its report of a failed write.
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/tools/csv_reader.h"
#include "tests/gui/tools/export_wizard_run.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/csv_text.h"
#include "torvane/tools/export_file.h"
#include "torvane/tools/export_wizard.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fills a report-style list with four awkward rows and checks what an export makes of them, first
// by calling the writer directly, then by driving the wizard. The fixtures build on one another:
// the first makes the host window, the list and the output path, the second adds a scripted run of
// the wizard, and the third puts a marked language in place before that run. Files written in full
// are read back through Python and compared with these same cells.
const Table kCells = {
    {"ann@x.org", "Failed", "2026-12-01 10:00:02", "550 5.1.1 Recipient rejected, mailbox full"},
    {"\"Bob, the builder\" <bob@x.org>", "Succeeded", "", ""},
    {"cid@x.org", "Failed", "2026-12-01 10:00:04", "451 try again\r\nlater, \"greylisted\""},
    {"dee@x.org", "Skipped", "-", "Zoë's \"exclusion\" list"},
};
const std::vector<std::string> kHeadings = {"Email Address", "Sent Result", "Delivery Time", "Delivery Information"};

// host must exist before list, which is created as its child, and the columns must exist before
// rows go in. The base fixture's SetUp runs first and its TearDown last, so both windows live
// within them.
class ExportTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 300), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 580, 280), &host, 1));
    for (const std::string& heading : kHeadings) list.AddColumn(CString::FromUtf8(heading), 100);
    list.CreateColumns();
    for (const auto& row : kCells) {
      list.AddItem(CString::FromUtf8(row[0]), CString::FromUtf8(row[1]), CString::FromUtf8(row[2]),
                   CString::FromUtf8(row[3]));
    }
    // AddItem shows an empty cell as "-": these are the empty ones.
    list.SetItemText(1, 2, L"");
    list.SetItemText(1, 3, L"");
  }
  void TearDown() override {
    host.DestroyWindow();
    ToolWindowTest::TearDown();
  }
  // CollectExportSource has to come first: it fills the choices from the list and returns the
  // column count, 4 here, and the fields set after it replace what it left there. A flag of 1
  // keeps the column at that index, 0 drops it.
  torvane::ExportChoices Choices(std::vector<int> flags, int selected_only) {
    torvane::ExportChoices choices;
    EXPECT_EQ(torvane::CollectExportSource(choices, &list), 4);
    choices.column_flags = std::move(flags);
    choices.selected_only = selected_only;
    choices.output_path = CString::FromUtf8(output);
    return choices;
  }

  CWnd host;
  CSortListCtrl list;
  std::string output = data / "export.csv";
};

// A comma, a quote or a line break, even a lone line feed, puts a field in quotes, and a quote
// inside is doubled: say "hi" becomes "say ""hi""". Outer spaces alone are no reason for quotes
// and must come through untrimmed.
TEST(CsvText, FieldsAreQuotedOnlyWhereTheyMustBe) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lone\nfeed", "\"lone\nfeed\""},
      {" padded ", " padded "},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(torvane::CsvField(text), field) << text;
  std::string line = "a,";
  torvane::AppendCsvField(line, "b,\"c\"");
  EXPECT_EQ(line, "a,\"b,\"\"c\"\"\"");
}

TEST_F(ExportTest, PythonReadsBackFourIntactColumnsInEveryRow) {
  ASSERT_EQ(torvane::WriteExportFile(&list, Choices({1, 1, 1, 1}, 0)), 1);
  std::string bytes;
  ASSERT_TRUE(gui_test::ReadFileBytes(output, &bytes));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // The headings take row 0, which shifts the data by one: expected[2] is kCells[1], the row whose
  // last two cells SetUp emptied. They must come back empty, not as "-".
  Table expected = {kHeadings};
  expected.insert(expected.end(), kCells.begin(), kCells.end());
  expected[2][2] = expected[2][3] = "";
  EXPECT_EQ(ReadWithPython(output), expected);
}

TEST_F(ExportTest, SelectedRowsAndTickedColumnsOnly) {
  // Row 3 is selected before row 0, yet the file must give row 0 first: rows come out in list
  // order, not in the order of selection.
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(torvane::WriteExportFile(&list, Choices({1, 0, 0, 1}, 1)), 1);
  EXPECT_EQ(ReadWithPython(output), (Table{{kHeadings[0], kHeadings[3]},
                                           {kCells[0][0], kCells[0][3]},
                                           {kCells[3][0], kCells[3][3]}}));
  // Nothing selected: the headings alone.
  list.SetItemState(-1, 0, LVIS_SELECTED);
  ASSERT_EQ(torvane::WriteExportFile(&list, Choices({1, 1, 1, 1}, 1)), 1);
  EXPECT_EQ(ReadWithPython(output), (Table{kHeadings}));
  // No column ticked or no path: nothing written.
  EXPECT_EQ(torvane::WriteExportFile(&list, Choices({0, 0, 0, 0}, 0)), 0);
  torvane::ExportChoices no_path = Choices({1, 1, 1, 1}, 0);
  no_path.output_path.Empty();
  EXPECT_EQ(torvane::WriteExportFile(&list, no_path), 0);
}

TEST_F(ExportTest, DefaultPathIsTheDocumentsFolderTheDateAndTheName) {
  const CString named = torvane::DefaultExportPath(L"Spring News");
  const CString unnamed = torvane::DefaultExportPath(L"");
  const CString file_name = torvane::DefaultExportPath(L"SubscribeList.txt");
  ASSERT_GT(unnamed.GetLength(), 13);
  // Dropping the four characters of ".txt" leaves the folder and date that the three paths share.
  // Taking the prefix from the function's own answer spares the test from working out either.
  const CString folder_and_date = unnamed.Left(unnamed.GetLength() - 4);
  EXPECT_EQ(unnamed.Right(4), CString(L".txt"));
  EXPECT_EQ(named, folder_and_date + L"-Spring News.txt");
  EXPECT_EQ(file_name, folder_and_date + L"-SubscribeList.txt");
  EXPECT_EQ(unnamed.Find(L"\\\\"), -1);
}

// Characters a Windows file name cannot hold, and control characters, each become "_", so >?|*
// gives four of them. A run of dots shrinks to one: a...b becomes a.b, and "../" becomes "._".
// Dots and spaces at the end go, so "News. . ." ends as News, while ".." has nothing left and
// yields the path without a name.
TEST_F(ExportTest, DefaultFileNameHoldsOnlyWhatAFileNameCan) {
  const struct {
    const WCHAR* job_name;
    const WCHAR* file_name;  // after the date and "-"; nullptr: the date alone
  } cases[] = {
      {L"Q1: \"Best\" <deals>?|*", L"Q1_ _Best_ _deals____.txt"},
      {L"../../etc/passwd", L"._._etc_passwd.txt"},
      {L"..\\..\\Windows\\win.ini", L"._._Windows_win.ini.txt"},
      {L"C:\\Users\\x", L"C__Users_x.txt"},
      {L"a...b", L"a.b.txt"},
      {L"tab\tand\r\nbreaks", L"tab_and__breaks.txt"},
      {L"News. . .", L"News.txt"},
      {L"..", nullptr},
      {L"Zoë's news", L"Zoë's news.txt"},
  };
  const CString unnamed = torvane::DefaultExportPath(L"");
  const CString folder_and_date = unnamed.Left(unnamed.GetLength() - 4);
  for (const auto& c : cases) {
    const CString expected = c.file_name ? folder_and_date + L"-" + c.file_name : unnamed;
    EXPECT_EQ(torvane::DefaultExportPath(c.job_name).ToUtf8(), expected.ToUtf8()) << CString(c.job_name).ToUtf8();
  }
}

// The wizard run as a user: Next, Next, Finish (with the output path typed), answering the question about an
// existing file.
class ExportWizardTest : public ExportTest {
 protected:
  // Runs the whole export; answer: the reply to any message box.
  std::vector<ShownBox> RunWizard(const std::string& path, int answer) {
    return RunExportWizard(path, answer, [&] { torvane::RunExport(&host, list, L"Spring News", false); });
  }
};

TEST_F(ExportWizardTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  ASSERT_TRUE(gui_test::WriteFile(output, "keep me"));
  std::vector<ShownBox> shown = RunWizard(output, IDNO);
  // One box means the question was asked and no failure report followed it. If the wizard is still
  // open after No, the last step of the script presses Cancel.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.Find(L"already exists"), -1);
  std::string bytes;
  ASSERT_TRUE(gui_test::ReadFileBytes(output, &bytes));
  EXPECT_EQ(bytes, "keep me");

  shown = RunWizard(output, IDYES);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(ReadWithPython(output).size(), kCells.size() + 1);
}

TEST_F(ExportWizardTest, AFailedWriteIsReported) {
  // The missing folder makes the write fail, and since no file is there to replace, the single box
  // has to be the report and not the question.
  const std::string path = data / "no such folder/export.csv";
  const std::vector<ShownBox> shown = RunWizard(path, IDOK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.Find(L"could not be written"), -1);
  EXPECT_FALSE(gui_test::Exists(path));
}

// The wizard in a language whose every text is marked: each text the wizard shows (caption, buttons, labels,
// choices, counts, messages) comes from its own sections of the language file, whose English file lists them all.
class ExportWizardLanguageTest : public ExportWizardTest {
 protected:
  // The language is derived from the English file at run time, so a text added to those sections
  // is marked without a change here. A line Key=Text turns into Key=~Text; a text from elsewhere
  // has no mark and fails the test.
  void SetUp() override {
    ExportWizardTest::SetUp();
    // The test language: every text of the English file's export sections, marked with "~".
    std::string english;
    ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ProgramPath("English.ini", "language"), &english));
    std::string marked;
    bool in_export = false;
    size_t start = 0;
    while (start < english.size()) {
      size_t end = english.find('\n', start);
      if (end == std::string::npos) end = english.size();
      std::string line = english.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind('[', 0) == 0) {
        in_export = line.rfind("[DlgExport", 0) == 0;
        if (in_export) marked += line + "\r\n";
        continue;
      }
      const size_t equals = line.find('=');
      // Lines outside those sections, lines without an equals sign and keys that start with
      // VistaBar are left out of the test language.
      if (!in_export || equals == std::string::npos || line.rfind("VistaBar", 0) == 0) continue;
      marked += line.substr(0, equals) + "=~" + line.substr(equals + 1) + "\r\n";
    }
    ASSERT_NE(marked.find("[DlgExport]\r\n"), std::string::npos) << "the wizard has a section of its own";
    UseLanguage("ExportTest", marked);
  }
  // Every text the sheet and its current page show, but the data (the path typed, the list's column names).
  void Look(HWND sheet) {
    auto see = [&](HWND window) {
      if (!::IsWindowVisible(window)) return;
      const CString text = CWnd::FromHandle(window)->GetWindowText();
      if (!text.IsEmpty()) shown.push_back(text);
    };
    see(sheet);
    const int buttons[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL};
    for (int id : buttons) see(::GetDlgItem(sheet, id));
    HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      const int id = ::GetDlgCtrlID(child);
      if (id == IDC_OUTPUT_PATH || id == IDC_EXPORT_COLUMNS) continue;
      see(child);
      if (id != IDC_EXPORT_WHAT) continue;
      // The window text of a combo box is just its current choice, so the entries are fetched one
      // by one to see the other too.
      const int count = static_cast<int>(::SendMessageW(child, CB_GETCOUNT, 0, 0));
      EXPECT_EQ(count, 2);
      for (int i = 0; i < count; ++i) {
        WCHAR item[256] = {};
        ::SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        shown.push_back(item);
      }
    }
    ++pages_seen;
  }
  std::vector<ShownBox> Run(const std::string& path, int answer) {
    return RunExportWizard(
        path, answer, [&] { torvane::RunExport(&host, list, L"Spring News", false); },
        [&](HWND sheet) { Look(sheet); });
  }

  std::vector<CString> shown;
  int pages_seen = 0;
};

TEST_F(ExportWizardLanguageTest, EveryTextShownComesFromTheWizardsSections) {
  ASSERT_TRUE(gui_test::WriteFile(output, "keep me"));
  std::vector<ShownBox> boxes = Run(output, IDNO);
  EXPECT_EQ(pages_seen, 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.Left(1), CString(L"~")) << boxes[0].text.ToUtf8();
  EXPECT_NE(boxes[0].text.Find(CString::FromUtf8(output)), -1) << "the question names the file";
  // Without a minimum, the loop below would pass on an empty list of texts.
  EXPECT_GT(shown.size(), 20u);
  for (const CString& text : shown) EXPECT_EQ(text.Left(1), CString(L"~")) << text.ToUtf8();
  const auto counts = std::find(shown.begin(), shown.end(), CString(L"~Total Rows in Table: 4"));
  EXPECT_NE(counts, shown.end()) << "the count is put into its translated text";

  // The report of a failed write, in the same language.
  boxes = Run((data / "no such folder/export.csv"), IDOK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.Left(1), CString(L"~")) << boxes[0].text.ToUtf8();
}

}  // namespace
