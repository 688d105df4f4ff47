// The report page of a job: its counts from the report, the texts filled into the template, and a page file per job.
#include "torvane/core/report/report_page.h"

#include "tests/support/account_builder.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/text/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace torvane {
namespace {

// The numbered placeholders 1 to 4 are the shares of Succeeded, Failed, Unsent and Skipped in
// Total, in that order.
const char* const kFiguresTemplate =
    "T=(%Total%) S=(%Succeeded%) F=(%Failed%) U=(%Unsent%) K=(%Skipped%) 1=(%1%) 2=(%2%) 3=(%3%) 4=(%4%)";
// JobName stands twice to show that a repeated placeholder is filled at both places. The unknown
// name and the unclosed "(%" at the end must come through unchanged.
const char* const kTextsTemplate =
    "<h1>(%JobName%)</h1>A=(%MailingAccount%) L=(%RecipientsList%) M=(%Modified%) B=(%StartTime%) "
    "E=(%FinishTime%) Z=(%Size%) again (%JobName%) (%Unknown%) (%";

// One result entry of a report for an address with the given SentResult.
std::string Entry(const std::string& address, int result) {
  // The cases use 1 for sent, 0 for pending, -1 for failed with attempts left and -2 for failed
  // for good. The entry does not list the address: the caller adds it under [ResultList] itself.
  return "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=" + std::to_string(result) + "\r\n";
}

// Gives each test a data folder of its own and writes job, report and template files straight to
// disk, so that BuildReportPage works from known text.
class ReportPage : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(dir_.path().string());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
    // The template's folder comes from ProgramPath and may not exist yet, and WriteTemplate needs
    // it.
    std::filesystem::create_directories(std::filesystem::path(TemplatePath()).parent_path());
  }
  void TearDown() override {
    // Held reports are written and let go while the temporary folder still exists, as dir_ is
    // destroyed only after TearDown.
    FlushAllJobReports(true);
    // The test of a missing template writes none and counts on finding none, so a template must
    // not outlast its test.
    std::filesystem::remove(TemplatePath());
    SetDataFolder("");
  }
  static std::string TemplatePath() { return ProgramPath("reportpie.htm", "resource"); }
  void WriteTemplate(std::string_view text) { test::WriteFile(TemplatePath(), text); }
  void WriteReport(int job_no, const std::string& text) {
    // A copy of the report still held in memory is dropped first, so that its pending changes
    // can't end up over the text written here.
    DiscardJobReport(job_no);
    test::WriteFile(JobFilePath(job_no, ".rpt"), text);
  }
  // The [Job] header and JobNo are written here; job_section holds just the further keys, each
  // line ending in \r\n.
  void WriteJob(int job_no, const std::string& job_section) {
    test::WriteFile(JobFilePath(job_no, ".job"), "[Job]\r\nJobNo=" + std::to_string(job_no) + "\r\n" + job_section);
  }
  // The page file's text after the byte-order mark; "<no mark>" when the mark is missing.
  static std::string PageText(const std::string& path) {
    const std::string bytes = test::ReadFile(path);
    // Searching from position 0 backwards matches only at the start. The separate text keeps a
    // file without the mark apart from a page that is empty after it.
    if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) return "<no mark>";
    return bytes.substr(3);
  }

  test::TempDir dir_{"report_page"};
};

TEST_F(ReportPage, CountsAndPercentagesOfEachReport) {
  struct Case {
    const char* what;
    std::string report;  // "" for no report file
    // In order: valid addresses, skipped, succeeded, failed. Unsent has no field; it is what
    // remains of the valid ones, as 3 - 1 - 1 = 1 in the first case.
    ReportFigures figures;
    // Total is valid plus skipped, 3 + 1 = 4 in the first case. Each share is cut to a whole
    // number by itself, so they need not add up to 100: 2 of 3 and 1 of 3 give 66% and 33%.
    const char* page;
  };
  const Case cases[] = {
      {"one of each kind: sent, failed for good, pending, skipped",
       "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\nc@x.org=1\r\n" + Entry("a@x.org", 1) + Entry("b@x.org", -2) +
           Entry("c@x.org", 0) + "[ResultSkipped]\r\nbad address=Invalid email address\r\n",
       {3, 1, 1, 1},
       "T=4 S=1 F=1 U=1 K=1 1=25% 2=25% 3=25% 4=25%"},
      {"two thirds sent is truncated, not rounded",
       "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\nc@x.org=1\r\n" + Entry("a@x.org", 1) + Entry("b@x.org", 1) +
           Entry("c@x.org", 0),
       {3, 0, 2, 0},
       "T=3 S=2 F=0 U=1 K=0 1=66% 2=0% 3=33% 4=0%"},
      {"failed with attempts left is unsent",
       "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n" + Entry("a@x.org", -1) + Entry("b@x.org", -2),
       {2, 0, 0, 1},
       "T=2 S=0 F=1 U=1 K=0 1=0% 2=50% 3=50% 4=0%"},
      {"an address listed without an entry of its own counts as valid and unsent",
       "[ResultList]\r\na@x.org=1\r\nlost@x.org=1\r\n" + Entry("a@x.org", 1), {2, 0, 1, 0},
       "T=2 S=1 F=0 U=1 K=0 1=50% 2=0% 3=50% 4=0%"},
      {"only skipped addresses", "[ResultSkipped]\r\nx=Excluded\r\ny=Invalid email address\r\n", {0, 2, 0, 0},
       "T=2 S=0 F=0 U=0 K=2 1=0% 2=0% 3=0% 4=100%"},
      {"no report at all", "", {0, 0, 0, 0}, "T=0 S=0 F=0 U=0 K=0 1=0% 2=0% 3=0% 4=0%"},
  };
  WriteTemplate(kFiguresTemplate);
  int job_no = 10;
  for (const Case& c : cases) {
    // A new number for each case keeps the reports and pages of earlier cases out of it.
    ++job_no;
    // Without a report file the total is 0, and the shares must still come out as 0%.
    if (!c.report.empty()) WriteReport(job_no, c.report);
    EXPECT_EQ(CountReportFigures(job_no), c.figures) << c.what;
    EXPECT_EQ(PageText(BuildReportPage(job_no)), c.page) << c.what;
  }
}

// Covers what is shown when a job's text is empty or its account or list can't be found, and that
// filled-in values are escaped and not searched for placeholders again.
TEST_F(ReportPage, JobTextsAndTheirStandIns) {
  AccountRecord account = test::AccountBuilder("Office").Method(kSendThroughRelay).Mailbox("smtp.example.org");
  ASSERT_EQ(SaveAccount(account), 1);
  RecipientsListSettings list;
  list.RcptlistName = "Customers";
  // The page shows only the file name, customers.csv, without its folder.
  list.TargetFile = "/data/customers.csv";
  ASSERT_EQ(SaveRecipientsList(list), 1);
  // The numbers are read after the saves, so that the first case refers to the stored records; 77
  // and 78 in the second must match none.
  const std::string account_line = "AccountNo=" + std::to_string(account.AccountNo) + "\r\n";
  const std::string list_line = "RcptlistNo=" + std::to_string(list.RcptlistNo) + "\r\n";

  struct Case {
    const char* what;
    // Only null or not null counts; the text "yes" is not used.
    const char* job_file;  // nullptr: no job file
    std::string job_section;
    // "<size>" marks where the job's size estimate goes before the comparison.
    const char* page;
  };
  const Case cases[] = {
      {"a job with every text", "yes",
       "JobName=Spring sale\r\n" + account_line + list_line +
           "Modified=2026-03-01 10:00:00\r\nStartTime=2026-03-02 08:00:00\r\nFinishTime=2026-03-02 09:30:00\r\n",
       "<h1>Spring sale</h1>A=Office ( SMTP Send via smtp.example.org ) L=Customers ( TextFile=customers.csv ) "
       "M=2026-03-01 10:00:00 B=2026-03-02 08:00:00 E=2026-03-02 09:30:00 Z=<size> again Spring sale (%Unknown%) (%"},
      {"an empty name, unknown account and list, no times", "yes", "JobName=\r\nAccountNo=77\r\nRcptlistNo=78\r\n",
       "<h1>(?)</h1>A=(Mailing Account) L=(Recipients List) M=- B=- E=- Z=<size> again (?) (%Unknown%) (%"},
      {"a job that does not exist", nullptr, "",
       "<h1>(?)</h1>A=(Mailing Account) L=(Recipients List) M=- B=- E=- Z=<size> again (?) (%Unknown%) (%"},
      {"a name with markup is shown as text", "yes", "JobName=<b>Tom & Jerry\"</b>\r\n",
       "<h1>&lt;b&gt;Tom &amp; Jerry&quot;&lt;/b&gt;</h1>A=(Mailing Account) L=(Recipients List) M=- B=- E=- Z=<size> "
       "again &lt;b&gt;Tom &amp; Jerry&quot;&lt;/b&gt; (%Unknown%) (%"},
      {"a name that looks like a placeholder stays as typed", "yes", "JobName=(%Total%) (%1%)\r\n",
       "<h1>(%Total%) (%1%)</h1>A=(Mailing Account) L=(Recipients List) M=- B=- E=- Z=<size> again (%Total%) (%1%) "
       "(%Unknown%) (%"},
  };
  WriteTemplate(kTextsTemplate);
  int job_no = 20;
  for (const Case& c : cases) {
    ++job_no;
    if (c.job_file) WriteJob(job_no, c.job_section);
    // The size text is the estimate's own (tested with it), for the number asked.
    const std::string page = ReplaceAll(c.page, "<size>", EstimateJobSize(job_no));
    EXPECT_EQ(PageText(BuildReportPage(job_no)), page) << c.what;
  }
}

TEST_F(ReportPage, EachJobHasItsOwnPageFile) {
  WriteTemplate("<p>(%JobName%): (%Succeeded%) of (%Total%)</p>\r\n");
  WriteJob(1, "JobName=First\r\n");
  WriteJob(2, "JobName=Second\r\n");
  WriteReport(1, "[ResultList]\r\na@x.org=1\r\n" + Entry("a@x.org", 1));
  // Both addresses are pending, so they count in the total but not as succeeded: 0 of 2.
  WriteReport(2, "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n" + Entry("a@x.org", 0) + Entry("b@x.org", 0));

  const std::string first = BuildReportPage(1);
  const std::string second = BuildReportPage(2);
  // The page's name is the job number padded to ten digits, then the template's file name.
  EXPECT_EQ(first, test::NativePath(dir_ / "misc/0000000001_reportpie.htm"));
  EXPECT_EQ(second, test::NativePath(dir_ / "misc/0000000002_reportpie.htm"));
  // Building the second job's page leaves the first one's as it was.
  EXPECT_EQ(PageText(first), "<p>First: 1 of 1</p>\r\n");
  EXPECT_EQ(PageText(second), "<p>Second: 0 of 2</p>\r\n");

  // A rebuild replaces the page with the report's new figures.
  WriteReport(2, "[ResultList]\r\na@x.org=1\r\nb@x.org=1\r\n" + Entry("a@x.org", 1) + Entry("b@x.org", 1));
  // The same path comes back, so a rebuild overwrites the page instead of adding a second file.
  EXPECT_EQ(BuildReportPage(2), second);
  EXPECT_EQ(PageText(second), "<p>Second: 2 of 2</p>\r\n");
}

TEST_F(ReportPage, MissingTemplateGivesAnEmptyPageAndAnUnwritableFolderNoPath) {
  WriteJob(3, "JobName=Third\r\n");
  // A page file is still written, holding just the byte-order mark; without the mark PageText
  // would return "<no mark>".
  EXPECT_EQ(PageText(BuildReportPage(3)), "");
  // Removing the whole folder, not just the page, makes the write fail, and the empty path tells
  // the caller that there is no page.
  std::filesystem::remove_all(dir_ / "misc");
  EXPECT_EQ(BuildReportPage(3), "");
}

}  // namespace
}  // namespace torvane
