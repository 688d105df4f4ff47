/*
 * Builds on disk the data the pane tests look at: one account, one recipients list, four jobs in
 * different states and one report with mixed results. The constructor does all of it in dependency
 * order, because the job files carry the numbers of the account and the list saved before them.
 * The destructor takes the product file away and points the program at no data folder again. The
 * report writer can also be called later, to give a job another report.
 */
#include "tests/gui/main_panes/pane_data.h"
#include "tests/support/account_builder.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/store/record_names.h"

namespace pane_test {
namespace {

std::string Entry(const std::string& address, int result, const std::string& error = "") {
  return "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=" + std::to_string(result) +
         "\r\nSentTime=2026-03-02 08:1" + std::to_string(address.size() % 10) + ":00\r\nSentError=" + error + "\r\n";
}

}  // namespace

PreparedDataFolder::PreparedDataFolder() {
  // The product file under the test program's name, from the one installed beside it, for the texts' placeholders.
  std::string product;
  gui_test::ReadFileBytes(torvane::ProgramPath("torvane.ver"), &product);
  gui_test::WriteFile(torvane::ProgramPath(".ver"), product);
  // Set before anything is saved, so that the records and job files below go to this object's own
  // folder.
  torvane::SetDataFolder(folder_.path());
  torvane::PrepareDataSubFolders();

  torvane::AccountRecord account = test::AccountBuilder("Office")
                                       .Relay("smtp.example.org", 25, "smtp.example.org")
                                       .Sender("Ann Sender", "ann@example.org");
  torvane::SaveAccount(account);
  // Read after the save, like the account number that each job file gets below.
  account_description = torvane::DescribeAccount(account.AccountNo);

  torvane::RecipientsListSettings list;
  list.RcptlistName = "Customers";
  list.TargetFile = folder_ / "customers.csv";
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  torvane::SaveRecipientsList(list);
  list_description = torvane::DescribeRecipientsList(list.RcptlistNo);
  // The header has the same column names as FieldEmail and FieldName above; change them together.
  gui_test::WriteFile(list.TargetFile, "Email,Name\r\nbob@example.net,Bob\r\n");

  struct Job {
    int number;
    const char* name;
    int status;
    int mail_type;
    const char* subject;
  };
  const Job jobs[] = {
      {kComposingHtml, "Spring sale", torvane::kJobComposing, torvane::kMailHtml, "Our spring offers"},
      {kSending, "Newsletter", torvane::kJobSending, torvane::kMailHtmlAndText, "News of March"},
      {kPausedText, "Reminder", torvane::kJobPaused, torvane::kMailText, "Your appointment"},
      {kFinished, "Winter sale", torvane::kJobFinished, torvane::kMailHtml, "Last winter offers"},
  };
  // Written as plain text under fixed numbers, so tests can address each job by its constant.
  for (const Job& job : jobs) {
    gui_test::WriteFile(torvane::JobFilePath(job.number, ".job"),
                        "[Job]\r\nJobNo=" + std::to_string(job.number) + "\r\nJobName=" + job.name +
                            "\r\nStatus=" + std::to_string(job.status) +
                            "\r\nAccountNo=" + std::to_string(account.AccountNo) +
                            "\r\nRcptlistNo=" + std::to_string(list.RcptlistNo) +
                            "\r\nModified=2026-03-01 10:00:00\r\n[Message]\r\nSubject=" + job.subject +
                            "\r\nMailType=" + std::to_string(job.mail_type) + "\r\n");
  }
  gui_test::WriteFile(torvane::JobFilePath(kComposingHtml, ".htm"),
                      "<html><body><h1>Spring sale</h1><p>Dear (%Name%), our offers are here.</p></body></html>");
  gui_test::WriteFile(torvane::JobFilePath(kPausedText, ".txt"),
                      "Dear (%Name%),\r\nplease remember your appointment.\r\nRegards");
  gui_test::WriteFile(torvane::JobFilePath(kFinished, ".htm"), "<html><body><p>Winter</p></body></html>");
  // The totals agree with the entries: two sent, one failed, one to retry and one pending make 5
  // valid, and the skipped line makes 6. JobNo is a literal here, not taken from kFinished.
  WriteReport(kFinished,
              "[ResultSummary]\r\nJobNo=104\r\nTotalAll=6\r\nTotalValid=5\r\nTotalSkipped=1\r\n"
              "[ResultList]\r\nann@x.org=1\r\nbob@x.org=1\r\ncy@x.org=1\r\ndan@x.org=1\r\neve@x.org=1\r\n" +
                  Entry("ann@x.org", torvane::kResultSent) + Entry("bob@x.org", torvane::kResultSent) +
                  Entry("cy@x.org", torvane::kResultFailed, "550 no such user") +
                  Entry("dan@x.org", torvane::kResultRetry, "421 try later") +
                  Entry("eve@x.org", torvane::kResultPending) +
                  "[ResultSkipped]\r\nnot an address=Invalid email address\r\n");
  gui_test::WriteFile(torvane::JobFilePath(kFinished, ".log"), "2026-03-02 08:10:00 job started\r\n");
}

PreparedDataFolder::~PreparedDataFolder() {
  gui_test::RemoveTree(torvane::ProgramPath(".ver"));
  // Flushed while the data folder is still set; the folder member itself is destroyed only after
  // this body.
  torvane::FlushAllJobReports(true);
  torvane::SetDataFolder("");
}

void PreparedDataFolder::WriteReport(int job_no, const std::string& text) const {
  // Discarded first, so that a report already loaded for the job does not stand in for the new
  // text.
  torvane::DiscardJobReport(job_no);
  gui_test::WriteFile(torvane::JobFilePath(job_no, ".rpt"), text);
}

}  // namespace pane_test
