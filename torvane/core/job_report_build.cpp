// Preparing a job's report for a run: a full build from the recipients list and the subscribe mailbox, the addresses
// new since the last build, or the failed entries reset for a resend; and the tally of final results.
#include "torvane/core/job_report.h"

#include "torvane/core/account_file.h"
#include "torvane/core/address.h"
#include "torvane/core/exclusion.h"
#include "torvane/core/ini_access.h"
#include "torvane/core/job_file.h"
#include "torvane/core/pop3_mailbox_file.h"
#include "torvane/core/recipient_reader.h"
#include "torvane/core/report_names.h"
#include "torvane/core/report_store.h"

#include <optional>

namespace torvane {
namespace {

using detail::Stopping;

// Adds the records of one build to the report and counts them in the totals.
class ReportBuilder {
 public:
  ReportBuilder(int job_no, const JobRecord& job, const AccountRecord& account, ResultSummaryRecord& totals)
      : job_no_(job_no), no_duplicate_(job.NoDuplicate != 0), attempts_(account.RetryTimes + 1), totals_(totals),
        rules_(job_no) {}

  // Enters the address unless it is already in the report or skipped before; returns whether it became a new entry
  // (the caller then stores its recipient's details).
  bool Add(std::string_view address) {
    if (LoadResult(job_no_, nullptr, address)) return false;
    ++totals_.TotalAll;
    std::string reason;
    if (rules_.Check(address, &reason)) {
      ++totals_.TotalSkipped;
      detail::ReportAccess report(detail::ReportFilePath(job_no_));
      report.Edit().Set(kResultSkipped, detail::SkippedKey(address), reason);
      return false;
    }
    const std::string key = AddressKey(NormalizeAddress(address));
    int entered = 0;
    {
      detail::ReportAccess report(detail::ReportFilePath(job_no_));
      platform::IniFile& ini = report.Edit();
      entered = IniValueInt(ini.Get(kResultList, key), 0) + 1;
      ini.Set(kResultList, key, std::to_string(entered));
    }
    if (entered > 1) ++totals_.TotalDuplicate;
    ReportRecord entry;
    entry.JobNo = job_no_;
    entry.RcptTo = std::string(address);
    entry.RetryLeft = no_duplicate_ ? attempts_ : attempts_ * entered;
    // Not journaled: the report is written whole before the job counts as built, and a build cut short starts again.
    detail::StoreResult(entry, false);
    if (entered != 1) return false;
    ++totals_.TotalValid;
    return true;
  }

 private:
  const int job_no_;
  const bool no_duplicate_;
  const int attempts_;
  ResultSummaryRecord& totals_;
  ExclusionRules rules_;
};

// The sender's name in a mailbox entry "[date] [name] subject": the text of the second brackets, up to the first "]".
// Found by the brackets rather than by the length of a formatted date: a message without a Date field is filed with
// an empty date, and an entry of the subject alone holds no name.
std::string NameOfScribeEntry(std::string_view value) {
  constexpr std::string_view kBetween = "] [";
  if (!value.starts_with('[')) return {};
  const size_t between = value.find(kBetween);
  if (between == std::string_view::npos) return {};
  value.remove_prefix(between + kBetween.size());
  return std::string(value.substr(0, value.find(']')));
}

}  // namespace

int BuildJobReport(int job_no, SlotState slot) {
  JobRecord job;
  AccountRecord account;
  if (!LoadJob(job_no, &job) || !LoadAccount(job.AccountNo, &account)) return 0;
  ResultSummaryRecord totals;
  LoadResultSummary(job_no, &totals);
  RecipientsListRecord list;
  if (!LoadRecipientsList(job.RcptlistNo, &list) || !OpenRecipientSource(list)) return 0;

  ReportBuilder builder(job_no, job, account, totals);
  while (!Stopping(slot) && !RecipientSourceAtEnd(list)) {
    if (!ReadRecipientRecord(list)) break;
    if (builder.Add(list.current_address)) StoreRecipientFields(list.current_address, list, job_no);
    if (!NextRecipientRecord(list)) break;
  }
  CloseRecipientSource(list);
  SaveResultSummary(totals);
  if (Stopping(slot)) return 0;

  // The addresses that subscribed through the job's subscribe mailbox.
  std::vector<std::string> addresses, values;
  if (int mailbox = FindPop3MailboxNo(job.SubscribeMailbox); mailbox > 0) {
    ReadScribeSection(&addresses, &values, mailbox, kScribeSubscribe);
  }
  for (size_t i = 0; i < addresses.size() && !Stopping(slot); ++i) {
    if (!builder.Add(addresses[i])) continue;
    const std::string key = NormalizeAddress(addresses[i]);
    detail::ReportAccess report(detail::ReportFilePath(job_no));
    platform::IniFile& ini = report.Edit();
    ini.Set(key, kRcptToAddr, key);
    ini.Set(key, kRcptToName, NameOfScribeEntry(i < values.size() ? values[i] : std::string()));
  }
  SaveResultSummary(totals);
  return Stopping(slot) ? 0 : 1;
}

int ResetFailedResults(int job_no, SlotState slot) {
  ResultSummaryRecord totals;
  if (!LoadResultSummary(job_no, &totals)) return 0;
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job_no, 0);
  bool complete = true;
  for (const std::string& address : addresses) {
    if (Stopping(slot)) break;
    ReportRecord entry;
    if (!LoadResult(job_no, &entry, address)) {
      complete = false;
      break;
    }
    if (entry.SentResult != kResultFailed) continue;
    entry.SentResult = kResultPending;
    entry.RetryLeft = 1;
    entry.SentTime.clear();
    entry.SentError.clear();
    SaveResult(entry);
    --totals.Failed;
  }
  SaveResultSummary(totals);
  return complete && !Stopping(slot) ? 1 : 0;
}

bool TallyJobResults(int job_no, std::vector<std::string>* pending, SlotState slot) {
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job_no, 0);
  int succeeded = 0, failed = 0;
  for (const std::string& address : addresses) {
    if (Stopping(slot)) return false;
    ReportRecord entry;
    if (!LoadResult(job_no, &entry, address)) {
      entry.SentResult = kResultPending;
      entry.RetryLeft = 0;
    }
    if (entry.SentResult == kResultSent) {
      ++succeeded;
    } else if (entry.SentResult == kResultFailed || (entry.SentResult == kResultPending && entry.RetryLeft <= 0)) {
      ++failed;
    } else if (pending) {
      pending->push_back(address);
    }
  }
  if (Stopping(slot)) return false;
  ResultSummaryRecord totals;
  LoadResultSummary(job_no, &totals);
  totals.Succeeded = succeeded;
  totals.Failed = failed;
  SaveResultSummary(totals);
  return static_cast<size_t>(succeeded + failed) == addresses.size();
}

int PrepareJobRun(int job_no, SlotState slot) {
  JobRecord job;
  if (!LoadJob(job_no, &job)) return 0;
  if (job.BuildFlag) return 1;  // a paused job sent again keeps its report
  if (job.JobType == kJobSendAll) {
    DiscardJobReport(job_no);  // the reset deletes the file: nothing held may bring it back
    ResetJob(job_no);
    // Empty [ResultSummary] and [ResultList] head the new report.
    detail::ReportAccess report(detail::ReportFilePath(job_no));
    platform::IniFile& ini = report.Edit();
    for (std::string_view section : {kResultSummary, kResultList}) {
      ini.Set(section, "(00XXXX00)", "OK");
      ini.Set(section, "(00XXXX00)", std::nullopt);
    }
  }
  const int prepared = job.JobType == kJobSendFailedOnly ? ResetFailedResults(job_no, slot) : BuildJobReport(job_no, slot);
  if (!prepared) return 0;
  // On disk before the job is saved: saving a job makes a report file when it finds none.
  FlushJobReport(job_no, false);
  job.BuildFlag = 1;
  return SaveJob(job);
}

}  // namespace torvane
