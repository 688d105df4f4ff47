// A data folder ready to send from: an account that sends through a relay and JOBS composed HTML and text jobs, each
// with a list of its own of numbered recipients. The first-run wizard is marked as done.
//   sending_data [--tls-login USER:PASSWORD] DATA_FOLDER HOST PORT RECIPIENTS WORKERS JOBS [TEXT_BYTES]
// Prints the jobs' numbers, one a line. Job k (from 1) is "Winter news k" and sends to j<k>r00000@example.test,
// j<k>r00001@example.test, ... so that what a server received can be told apart by job. With TEXT_BYTES the jobs are
// plain-text mails whose body of that size holds merge fields, as the engine benchmark's job. With --tls-login the
// account speaks TLS from the first byte (implicit TLS) and logs in with AUTH LOGIN.
#include "tests/support/account_builder.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "platform/text_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// ASCII text as it is.
bool Write(const std::string& path, std::string_view text) {
  return platform::WriteTextFile(0, false, path, text) == 1;
}

// Job k with its list of recipients; its number, 0 when it could not be stored.
int MakeJob(const std::string& folder, int k, int account_no, int recipients, int workers, int text_bytes) {
  std::string rows = "Email,Name,City\r\n";
  char row[128];
  for (int i = 0; i < recipients; ++i) {
    std::snprintf(row, sizeof row, "j%dr%05d@example.test,Reader %d,City %d\r\n", k, i, i, i);
    rows += row;
  }
  const std::string list_file = folder + "/readers" + std::to_string(k) + ".csv";
  if (!Write(list_file, rows)) return 0;
  torvane::RecipientsListSettings list;
  list.RcptlistName = "Readers " + std::to_string(k);
  list.TargetFile = list_file;
  list.Delimiter = ",";
  list.HasHeader = 1;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  if (torvane::SaveRecipientsList(list) != 1) return 0;

  torvane::JobRecord job;
  job.JobName = "Winter news " + std::to_string(k);
  job.AccountNo = account_no;
  job.RcptlistNo = list.RcptlistNo;
  job.Threads = workers;
  if (torvane::SaveJob(job) != 1) return 0;
  torvane::JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.MailType = text_bytes > 0 ? torvane::kMailText : torvane::kMailHtmlAndText;
  message.Subject = "Winter news for (%Name%)";
  message.Charset = "utf-8";
  if (torvane::SaveJobMessage(message) != 1) return 0;
  // A page longer than the preview pane is high, so that a web view drawn past the pane's edge shows.
  std::string page = "<html><body style=\"background:#eef\"><h2>Winter news</h2><p>Dear (%Name%),</p>";
  for (int line = 1; line <= 30; ++line) page += "<p>Line " + std::to_string(line) + "</p>";
  page += "<p>The last line.</p></body></html>";
  std::string text = "Dear (%Name%) of (%City%),\r\nthe winter news.\r\n";
  while (text.size() < static_cast<size_t>(text_bytes)) {
    text += "0123456789012345678901234567890123456789012345678901234567890123456789\r\n";
  }
  if (text_bytes > 2) {
    text.resize(static_cast<size_t>(text_bytes) - 2);
    text += "\r\n";
  }
  if (!Write(torvane::JobFilePath(job.JobNo, ".txt"), text) ||
      !Write(torvane::JobFilePath(job.JobNo, ".htm"), page)) {
    return 0;
  }
  return job.JobNo;
}

}  // namespace

int main(int argc, char** argv) {
  std::string login;
  if (argc > 2 && std::string_view(argv[1]) == "--tls-login") {
    login = argv[2];
    argc -= 2;
    argv += 2;
  }
  if ((argc != 7 && argc != 8) || (!login.empty() && login.find(':') == std::string::npos)) {
    std::fprintf(stderr,
                 "usage: sending_data [--tls-login USER:PASSWORD] DATA_FOLDER HOST PORT RECIPIENTS WORKERS JOBS "
                 "[TEXT_BYTES]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int port = std::atoi(argv[3]), recipients = std::atoi(argv[4]), workers = std::atoi(argv[5]);
  const int jobs = std::atoi(argv[6]), text_bytes = argc == 8 ? std::atoi(argv[7]) : 0;
  for (std::string_view sub :
       {torvane::kJobsFolder, torvane::kLogsFolder, torvane::kMailFolder, torvane::kMiscFolder}) {
    std::error_code error;
    std::filesystem::create_directories(folder + "/" + std::string(sub), error);
  }
  torvane::SetDataFolder(folder);
  // The program's settings: set up already, so that no wizard comes between the user and the job.
  if (!Write(folder + "/torvane.ini", "[System]\r\nSetup=1\r\n")) return 1;

  test::AccountBuilder account("Local relay");
  account.Sender("Ann Sender", "ann@example.test").Relay(argv[2], port);
  if (!login.empty()) account.Ssl().Login(login.substr(0, login.find(':')), login.substr(login.find(':') + 1));
  const int account_no = account.Save();
  if (account_no == 0) return 1;

  for (int k = 1; k <= jobs; ++k) {
    const int job_no = MakeJob(folder, k, account_no, recipients, workers, text_bytes);
    if (job_no == 0) return 1;
    std::printf("%d\n", job_no);
  }
  return 0;
}
