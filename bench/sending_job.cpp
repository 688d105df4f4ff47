/*
 * Stores one ready-to-send text job in an emptied data folder and returns its number. The folder
 * is set before the first save, and the account and list are saved before the job, which takes
 * their AccountNo and RcptlistNo. The message record and the body file come last, since both are
 * tied to the job by JobNo.
 */
#include "bench/sending_job.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <filesystem>
#include <fstream>

namespace bench {

int MakeJob(const std::string& folder, const Relay& relay, int recipients, int workers, int body_size) {
  // Everything already in the folder is deleted, so the caller must pass one it can lose.
  std::filesystem::remove_all(folder);
  for (const char* sub : {"jobs", "logs", "mail", "misc"}) std::filesystem::create_directories(folder + "/" + sub);
  torvane::SetDataFolder(folder);
  torvane::AccountRecord account;
  account.Method = torvane::kSendThroughRelay;
  account.SenderName = "Bench";
  account.EmailAddress = "a@sender.test";
  account.SmtpServer = relay.host;
  account.SmtpMailbox = "a@sender.test";
  account.SmtpPort = relay.port;
  account.SSL = relay.tls ? 1 : 0;
  torvane::SaveAccount(account);
  {
    // The enclosing block closes the stream, so the whole list is on disk before the records name
    // it.
    std::ofstream list(folder + "/list.csv", std::ios::binary);
    list << "Email,Name,City\r\n";
    for (int i = 0; i < recipients; ++i) list << "rcpt" << i << "@example.test,Name " << i << ",City " << i << "\r\n";
  }
  torvane::RecipientsListSettings list;
  list.TargetFile = folder + "/list.csv";
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  torvane::SaveRecipientsList(list);
  torvane::JobRecord job;
  job.JobName = "Bench";
  job.AccountNo = account.AccountNo;
  job.RcptlistNo = list.RcptlistNo;
  job.Threads = workers;
  torvane::SaveJob(job);
  torvane::JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.MailType = torvane::kMailText;
  message.Subject = "Hello (%Name%)";
  torvane::SaveJobMessage(message);
  std::string body = "Dear (%Name%) of (%City%),\r\n";
  while (body.size() < static_cast<size_t>(body_size)) {
    body += "0123456789012345678901234567890123456789012345678901234567890123456789\r\n";
  }
  // Leaves room for the closing line break, so the file has exactly body_size bytes: for 1024, the
  // 28-byte greeting and 14 lines of 72 make 1036, cut to 1022 plus 2.
  body.resize(static_cast<size_t>(body_size) - 2);
  std::ofstream(torvane::JobFilePath(job.JobNo, ".txt"), std::ios::binary) << body << "\r\n";
  return job.JobNo;
}

}  // namespace bench
