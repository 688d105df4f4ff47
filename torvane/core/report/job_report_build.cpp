// Preparing a job's report for a run: a full build from the recipients list and the subscribe mailbox, the addresses
// new since the last build, or the failed entries reset for a resend; and the tally of final results.
#include "torvane/core/report/job_report.h"

#include "torvane/core/recipients/exclusion.h"
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/address.h"

#include <optional>
#include <utility>
#include <vector>

namespace torvane {
namespace {

using detail::Stopping;

// Adds the records of one build to the report and counts them in the totals. The report is held for a batch of
// records at a time: a build of a million records takes it a thousand times, not several million.
class ReportBuilder {
 public:
  // With pending, the report is new: its new entries are the addresses to send, which pending receives in the
  // report's order, and the entries without an attempt count as failed.
  ReportBuilder(int job_no, const JobRecord& job, const AccountRecord& account, ResultSummaryRecord& totals,
                AddressList* pending)
      : job_no_(job_no), path_(detail::ReportFilePath(job_no)), no_duplicate_(job.NoDuplicate != 0),
        attempts_(account.RetryTimes + 1), totals_(totals), rules_(job_no), pending_(pending) {}

  // Enters the address unless it is already in the report or skipped before, with the recipient's address and name
  // as the source gave them and, when given, its columns (names and values in parallel). Returns whether it became a
  // new entry.
  bool Add(std::string_view address, std::string_view given_address, std::string_view name,
           const std::vector<std::string>* column_names, const std::vector<std::string>* values) {
    detail::ReportAccess& report = Report();
    const std::string_view key = BareAddress(address);
    // A copy only for the rare address that holds "=".
    std::string key_room;
    const std::string_view list_key = key.find('=') == std::string::npos ? std::string_view(key)
                                                                         : std::string_view(key_room = AddressKey(key));
    // The look-ups below each wait for memory in a large report: started together, their waits overlap. The section
    // of the columns hashes as the address: its look-up reads the same slots.
    if (!key.empty()) {
      report.ini().Prefetch(kResultList, list_key);
      report.ini().Prefetch(key);
    }
    // One look-up tells an address entered before and counts the entries of one that is not.
    const std::optional<std::string_view> listed =
        key.empty() ? std::nullopt : report.ini().Get(kResultList, list_key);
    if (IniValueInt(listed, -99) > 0 || detail::IsSkipped(report.ini(), address)) return false;
    const int entered = IniValueInt(listed, 0) + 1;
    ++totals_.TotalAll;
    std::string reason;
    if (rules_.Check(address, &reason)) {
      ++totals_.TotalSkipped;
      report.Edit().Set(kResultSkipped, detail::SkippedKey(address), reason);
      return false;
    }
    detail::ReportModel& ini = report.Edit();
    ini.Set(kResultList, list_key, std::to_string(entered));
    if (entered > 1) ++totals_.TotalDuplicate;
    const int retry_left = no_duplicate_ ? attempts_ : attempts_ * entered;
    // Not journaled: the report is written whole before the job counts as built, and a build cut short starts again.
    const std::string retry_text = std::to_string(retry_left);
    entry_.assign({{kRcptTo, key},
                   {kSentResult, "0"},
                   {kRetryLeft, retry_text},
                   {kSentTime, ""},
                   {kSentError, ""},
                   {kRcptToAddr, given_address},
                   {kRcptToName, name}});
    if (entered != 1 || !ini.AppendSection(key, entry_)) {
      detail::StoreResult(report, {job_no_, std::string(address), kResultPending, retry_left, "", ""}, false);
      if (entered != 1) return false;
      ini.Set(key, kRcptToAddr, given_address);
      ini.Set(key, kRcptToName, name);
    }
    if (column_names && values) detail::StoreRecipientColumns(ini, key, *column_names, *values, columns_room_);
    ++totals_.TotalValid;
    // A new entry of a new report is pending unless it has no attempt at all, as a tally would find it.
    if (pending_ && retry_left > 0) {
      pending_->push_back(key);
    } else if (pending_) {
      ++totals_.Failed;
    }
    return true;
  }

  // Room for entries more entries, each with a section of its columns when it has columns: the index of the
  // sections, the list of addresses and the pending addresses are not copied again and again as they grow.
  void Reserve(int entries, bool with_columns) {
    if (entries <= 0) return;
    const auto count = static_cast<size_t>(entries);
    Report().Edit().Reserve(count, with_columns);
    if (pending_) pending_->reserve(count, count * kRoomPerAddress);
  }

  // Starts the look-ups of an address to be added next, while the report is held: their waits for memory overlap
  // the work on the address before it.
  void Prefetch(std::string_view address) const {
    if (!report_) return;
    const std::string_view key = BareAddress(address);
    if (key.empty() || key.find('=') != std::string_view::npos) return;
    report_->ini().Prefetch(kResultList, key);
    report_->ini().Prefetch(key);
  }

  // Lets go of the report, for others to use or when the build ends.
  void Release() {
    report_.reset();
    held_ = 0;
  }

 private:
  static constexpr int kBatch = 1024;
  // Room reserved per address for its text: more than most take; room never filled takes no memory.
  static constexpr size_t kRoomPerAddress = 64;

  detail::ReportAccess& Report() {
    if (++held_ > kBatch) Release();
    if (!report_) report_.emplace(path_);
    return *report_;
  }

  const int job_no_;
  const std::string path_;
  const bool no_duplicate_;
  const int attempts_;
  ResultSummaryRecord& totals_;
  ExclusionRules rules_;
  AddressList* const pending_;
  std::optional<detail::ReportAccess> report_;
  int held_ = 0;
  std::vector<std::pair<std::string_view, std::string_view>> entry_;  // a new entry's keys, its room kept
  detail::ColumnsRoom columns_room_;                                  // likewise, for its columns' section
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

// BuildJobReport; with pending, for a new report (see ReportBuilder).
int BuildReport(int job_no, SlotState slot, AddressList* pending) {
  JobRecord job;
  AccountRecord account;
  if (!LoadJob(job_no, &job) || !LoadAccount(job.AccountNo, &account)) return 0;
  ResultSummaryRecord totals;
  LoadResultSummary(job_no, &totals);
  RecipientsListRecord list;
  // Sized from an estimate, not a pass over the list of its own: room reserved and never filled takes no memory, and
  // what the estimate misses grows as it would without one.
  if (!LoadRecipientsList(job.RcptlistNo, &list) || !OpenRecipientSource(list, SourceTotal::kEstimate)) return 0;

  ReportBuilder builder(job_no, job, account, totals, pending);
  builder.Reserve(list.total, !list.column_names.empty());
  // Each record is added once the next one is read, whose look-ups then start: the list is read in the same order.
  // The two records' strings trade places, so that neither is allocated again.
  struct Held {
    std::string address, name;
    std::vector<std::string> values;
    void Swap(RecipientsListRecord& with) {
      address.swap(with.current_address);
      name.swap(with.current_name);
      values.swap(with.values);
    }
  } current;
  bool read = !Stopping(slot) && !RecipientSourceAtEnd(list) && ReadRecipientRecord(list);
  while (read && !Stopping(slot)) {
    current.Swap(list);
    read = NextRecipientRecord(list) && !Stopping(slot) && !RecipientSourceAtEnd(list) && ReadRecipientRecord(list);
    if (read) builder.Prefetch(list.current_address);
    builder.Add(current.address, current.address, current.name, &list.column_names, &current.values);
  }
  builder.Release();
  CloseRecipientSource(list);
  SaveResultSummary(totals);
  if (Stopping(slot)) return 0;

  // The addresses that subscribed through the job's subscribe mailbox.
  std::vector<std::string> addresses, values;
  if (int mailbox = FindPop3MailboxNo(job.SubscribeMailbox); mailbox > 0) {
    ReadScribeSection(&addresses, &values, mailbox, kScribeSubscribe);
  }
  for (size_t i = 0; i < addresses.size() && !Stopping(slot); ++i) {
    builder.Add(addresses[i], NormalizeAddress(addresses[i]),
                NameOfScribeEntry(i < values.size() ? values[i] : std::string()), nullptr, nullptr);
  }
  builder.Release();
  SaveResultSummary(totals);
  return Stopping(slot) ? 0 : 1;
}

}  // namespace

int BuildJobReport(int job_no, SlotState slot) { return BuildReport(job_no, slot, nullptr); }

int ResetFailedResults(int job_no, SlotState slot) {
  detail::ReportAccess report(detail::ReportFilePath(job_no));
  if (!report.exists()) return 0;
  ResultSummaryRecord totals = detail::LoadResultSummary(report.ini(), job_no);
  std::vector<std::string> failed;
  bool complete = true;
  report.ini().VisitSectionKeys(kResultList, [&](std::string_view key) {
    if (!complete || Stopping(slot)) return;
    const std::string address = AddressOfKey(key);
    ReportRecord entry;
    if (!detail::LoadResult(report.ini(), job_no, &entry, address)) {
      complete = false;
    } else if (entry.SentResult == kResultFailed) {
      failed.emplace_back(address);
    }
  });
  for (const std::string& address : failed) {
    detail::StoreResult(report, {job_no, address, kResultPending, 1, "", ""}, true);
    --totals.Failed;
  }
  detail::SaveResultSummary(report, totals);
  report.Commit();
  return complete && !Stopping(slot) ? 1 : 0;
}

bool TallyJobResults(int job_no, AddressList* pending, SlotState slot) {
  int succeeded = 0, failed = 0;
  size_t count = 0;
  bool stopped = false;
  detail::ReportAccess report(detail::ReportFilePath(job_no));
  if (report.exists()) {
    const detail::ReportModel& ini = report.ini();
    // One entry for all: its texts keep their room from one address to the next.
    ReportRecord entry;
    ini.VisitSectionKeys(kResultList, [&](std::string_view key) {
      if (stopped || (stopped = Stopping(slot))) return;
      ++count;
      // A copy only for the rare key that stands for an address holding "=".
      std::string decoded;
      const std::string_view address = key.find('"') == std::string_view::npos ? key : (decoded = AddressOfKey(key));
      if (!detail::LoadResult(ini, job_no, &entry, address)) {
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
    });
  }
  if (stopped || Stopping(slot)) return false;
  ResultSummaryRecord totals = report.exists() ? detail::LoadResultSummary(report.ini(), job_no) : ResultSummaryRecord{};
  totals.JobNo = job_no;
  totals.Succeeded = succeeded;
  totals.Failed = failed;
  detail::SaveResultSummary(report, totals);
  report.Commit();
  return static_cast<size_t>(succeeded + failed) == count;
}

int PrepareJobRun(int job_no, SlotState slot, AddressList* pending) {
  if (pending) pending->clear();
  JobRecord job;
  if (!LoadJob(job_no, &job)) return 0;
  // A paused job sent again keeps its report; a report built anew knows its pending addresses without a tally.
  bool tallied = false;
  if (!job.BuildFlag) {
    if (job.JobType == kJobSendAll) {
      DiscardJobReport(job_no);  // the reset deletes the file: nothing held may bring it back
      ResetJob(job_no);
      // Empty [ResultSummary] and [ResultList] head the new report.
      detail::ReportAccess report(detail::ReportFilePath(job_no));
      detail::ReportModel& ini = report.Edit();
      for (std::string_view section : {kResultSummary, kResultList}) {
        ini.Set(section, "(00XXXX00)", "OK");
        ini.Set(section, "(00XXXX00)", std::nullopt);
      }
    }
    int prepared = 0;
    if (job.JobType == kJobSendFailedOnly) {
      prepared = ResetFailedResults(job_no, slot);
    } else {
      tallied = pending && job.JobType == kJobSendAll;
      prepared = BuildReport(job_no, slot, tallied ? pending : nullptr);
    }
    if (!prepared) return 0;
    // On disk before the job is saved: saving a job makes a report file when it finds none. A report the disk did
    // not take is no prepared report (the build is in no journal).
    if (!FlushJobReport(job_no, false)) return 0;
    job.BuildFlag = 1;
    if (!SaveJob(job)) return 0;
  }
  if (pending && !tallied) TallyJobResults(job_no, pending, slot);
  return 1;
}

}  // namespace torvane
