// Sends the demo job: makes a data folder holding an account on the given SMTP relay, the demo recipients list and a
// job with text and HTML bodies full of merge fields, then runs the job on the mailing engine as the main window
// would and prints its progress, results and session log.
//   torvane_demo DEMO_FILES DATA_FOLDER SMTP_HOST SMTP_PORT
#include "platform/memory_window.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace torvane;

constexpr int kWorkers = 4;

// The demo's records, numbered by the data folder's counter. 0 when a record could not be stored.
int MakeDemoJob(const fs::path& files, const std::string& host, int port) {
  AccountRecord account;
  account.AccountName = "Demo relay";
  account.Method = kSendThroughRelay;
  account.SenderName = "Torvane Demo";
  account.EmailAddress = "news@torvane.test";
  // The relay's envelope sender: without it the server is told the messages are bounces ("MAIL FROM:<>").
  account.SmtpMailbox = account.EmailAddress;
  account.SmtpServer = host;
  account.SmtpPort = port;
  if (!SaveAccount(account)) return 0;

  RecipientsListSettings list;
  list.RcptlistName = "Pioneers";
  list.TargetFile = (files / "recipients.csv").string();
  list.Delimiter = ",";
  list.HasHeader = 1;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  if (!SaveRecipientsList(list)) return 0;
  SetGlobalField("Company", "Torvane");

  JobRecord job;
  job.JobName = "Autumn letter";
  job.AccountNo = account.AccountNo;
  job.RcptlistNo = list.RcptlistNo;
  job.Threads = kWorkers;
  job.LogDetail = 1;
  if (!SaveJob(job)) return 0;
  JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.MailType = kMailHtmlAndText;
  message.Subject = "Autumn news for (%Name%)";
  message.Charset = "utf-8";
  if (!SaveJobMessage(message)) return 0;
  for (const char* extension : {".txt", ".htm"}) {
    fs::copy_file(files / (std::string("message") + extension), JobFilePath(job.JobNo, extension),
                  fs::copy_options::overwrite_existing);
  }
  return job.JobNo;
}

bool Running(int job_no) {
  std::lock_guard guard(EngineTable().lock);
  return FindRunningJob(EngineTable(), job_no) != nullptr;
}

// The workers that ended their pass; each tells the main window.
int WorkersDone(platform::WindowHandle main_window) {
  int done = 0;
  for (const auto& message : platform::memory_window::Messages(main_window)) {
    done += message.message == WM_JOB_WORKER_DONE;
  }
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DEMO_FILES DATA_FOLDER SMTP_HOST SMTP_PORT\n", argv[0]);
    return 2;
  }
  const fs::path files = fs::absolute(argv[1]);
  std::error_code error;
  fs::create_directories(argv[2], error);
  SetDataFolder(fs::absolute(argv[2]).string());
  if (!PrepareDataSubFolders()) {
    std::fprintf(stderr, "cannot prepare the data folder %s\n", argv[2]);
    return 1;
  }
  VelnorSetTrustFile(DataPath(kTrustFileName));  // as the program does at its start
  const int job_no = MakeDemoJob(files, argv[3], std::atoi(argv[4]));
  if (!job_no) {
    std::fprintf(stderr, "cannot store the demo records in %s\n", argv[2]);
    return 1;
  }

  // Without the program's windows, the engine's messages and log echo go to in-memory stand-ins.
  const platform::WindowHandle main_window = platform::memory_window::Create();
  const platform::WindowHandle log_edit = platform::memory_window::Create();
  if (StartEngine(main_window, log_edit) != 1 || StartJob(job_no) != 1) {
    for (const auto& box : platform::memory_window::Boxes(main_window)) std::fprintf(stderr, "%s\n", box.text.c_str());
    return 1;
  }
  std::printf("job %d started with %d workers\n", job_no, kWorkers);
  while (Running(job_no)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The workers end just after the job; the program must not end under them.
  for (int wait = 0; wait < 500 && WorkersDone(main_window) < kWorkers; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  StopEngine();
  for (int wait = 0; wait < 500 && EngineTable().pop3_thread.load(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  FlushAllJobReports(true);

  JobRecord job;
  LoadJob(job_no, &job);
  ResultSummaryRecord summary;
  LoadResultSummary(job_no, &summary);
  std::printf("job %s: %d addresses, %d valid, %d skipped, %d sent, %d failed\n",
              job.Status == kJobFinished ? "finished" : "paused", summary.TotalAll, summary.TotalValid,
              summary.TotalSkipped, summary.Succeeded, summary.Failed);
  for (int kind : {kReportAddresses, kSkippedAddresses}) {
    std::vector<std::string> addresses;
    ListResultAddresses(&addresses, job_no, kind);
    for (const std::string& address : addresses) {
      ReportRecord result;
      LoadResult(job_no, &result, address);
      std::printf("  %-24s %-8s %s\n", address.c_str(), result.SentResult == kResultSent ? "sent" : "not sent",
                  result.SentError.c_str());
    }
  }
  std::printf("session log: %s\n", JobFilePath(job_no, ".log").c_str());
  return job.Status == kJobFinished ? 0 : 1;
}
