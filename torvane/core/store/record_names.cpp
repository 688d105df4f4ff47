#include "torvane/core/store/record_names.h"

#include "platform/text.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/text/text_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace torvane {
namespace {

struct StoredName {
  int number = 0;
  std::string name;
};

// The numbers and names of every stored object of the kind, in the order the store lists them; false for an unknown
// kind.
bool StoredNames(int kind, std::vector<StoredName>& names) {
  switch (kind) {
    case kDefaultNameJob: {
      std::vector<JobRecord> jobs;
      ListJobs(&jobs);
      for (JobRecord& job : jobs) names.push_back({job.JobNo, std::move(job.JobName)});
      return true;
    }
    case kDefaultNameAccount: {
      std::vector<AccountRecord> accounts;
      ListAccounts(&accounts);
      for (AccountRecord& account : accounts) names.push_back({account.AccountNo, std::move(account.AccountName)});
      return true;
    }
    case kDefaultNameRecipientsList: {
      std::vector<RecipientsListRecord> lists;
      ListRecipientsLists(&lists);
      for (RecipientsListRecord& list : lists) names.push_back({list.RcptlistNo, std::move(list.RcptlistName)});
      return true;
    }
    default:
      return false;
  }
}

std::string Trimmed(std::string_view text) { return std::string(platform::Trim(text)); }

}  // namespace

std::string NextDefaultName(int kind) {
  static constexpr const char* kFormats[] = {"JOB%.3d", "ACC%.3d", "LST%.3d"};
  std::vector<StoredName> names;
  // Listed once: loading every stored object again for each try changes nothing but the time it takes.
  if (!StoredNames(kind, names)) return {};
  char name[16];
  for (int i = 1; i <= 1000; ++i) {
    std::snprintf(name, sizeof name, kFormats[kind], i);
    bool taken = std::any_of(names.begin(), names.end(),
                             [&name](const StoredName& stored) { return platform::EqualsNoCase(stored.name, name); });
    if (!taken) break;
  }
  return name;
}

int NameInUse(int kind, std::string_view name, int own_no) {
  std::vector<StoredName> names;
  StoredNames(kind, names);
  for (const StoredName& stored : names) {
    if (stored.number != own_no && platform::EqualsIgnoreCase(stored.name, name)) return stored.number;
  }
  return 0;
}

std::string DescribeAccount(int account_no) {
  AccountRecord account;
  if (!LoadAccount(account_no, &account)) return {};
  switch (account.Method) {
    case kSendDirect:
      return Trimmed(account.AccountName + " ( Direct Send )");
    case kSendThroughRelay:
      return Trimmed(account.AccountName + " ( SMTP Send via " + account.SmtpMailbox + " )");
    default:
      return {};
  }
}

std::string DescribeRecipientsList(int list_no) {
  RecipientsListSettings list;
  if (!LoadRecipientsList(list_no, &list)) return {};
  // A target stored without any folder is shown whole.
  std::string_view target = list.TargetFile;
  std::string file(target.substr(target.find_last_of("/\\") + 1));
  switch (list.RcptlistType) {
    case kListTextFile:
      return Trimmed(list.RcptlistName + " ( TextFile=" + file + " )");
    case kListAccess:
      return Trimmed(list.RcptlistName + " ( Access=" + file + " )");
    case kListExcel:
      return Trimmed(list.RcptlistName + " ( Excel=" + file + " )");
    case kListDatabase:
      return Trimmed(list.RcptlistName + " ( Database )");
    default:
      return {};
  }
}

std::string EstimateJobSize(int job_no) {
  if (!LoadJob(job_no)) return "0 KB";
  JobMessageRecord message;
  LoadJobMessage(job_no, &message);
  std::vector<std::string> paths = {JobFilePath(job_no, ".htm"), JobFilePath(job_no, ".txt")};
  paths.insert(paths.end(), message.Attachments.begin(), message.Attachments.end());
  // Summed in 64 bits: attachments of several gigabytes must not wrap round to a small size.
  std::uint64_t total = 0;
  for (const std::string& path : paths) {
    FileInfoRecord info;
    if (GetFileInfo(path, info) && !info.is_folder) total += info.size;
  }
  // Base64 and the message's headers make it about half as large again.
  std::uint64_t estimate = total / 2 * 3 + total % 2;
  return FormatSizeK(static_cast<std::int64_t>(std::min<std::uint64_t>(estimate, INT64_MAX)));
}

}  // namespace torvane
