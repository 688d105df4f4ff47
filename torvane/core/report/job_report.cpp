// Reading and writing single entries and the totals of a job's report, through its copy in memory.
#include "torvane/core/report/job_report.h"

#include "platform/text.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/text/address.h"

#include <algorithm>
#include <chrono>

namespace torvane {

using detail::ReportAccess;

namespace detail {

std::string ReportFilePath(int job_no) { return DataFilePath("", ".rpt", job_no, kJobsFolder); }

std::string FieldsSection(std::string_view normalized_address) {
  return std::string(normalized_address).append(kFieldsSuffix);
}

std::string SkippedKey(std::string_view text) {
  std::string key(platform::Trim(text));
  std::replace_if(key.begin(), key.end(), [](char c) { return c == '=' || c == '\r' || c == '\n'; }, ' ');
  if (!key.empty() && (key.front() == '[' || key.front() == ';')) key.front() = '_';
  return key;
}

bool IsSkipped(const ReportModel& ini, std::string_view text) {
  // Most builds skip nothing: no key to put together then.
  if (!ini.HasSection(kResultSkipped)) return false;
  return !IniValueString(ini.Get(kResultSkipped, SkippedKey(text)), "").empty();
}

namespace {

// StoreResult without the journal's write: false when the address has no entry.
bool SetResult(ReportAccess& report, const ReportRecord& record, bool journaled) {
  const std::string key = NormalizeAddress(record.RcptTo);
  if (key.empty()) return false;
  if (!report.exists() || IniValueInt(report.ini().Get(kResultList, AddressKey(key)), -1) < 0) return false;
  auto store = [&](std::string_view name, std::string_view value) {
    if (journaled) {
      report.Record(key, name, value);
    } else {
      report.Edit().Set(key, name, value);
    }
  };
  store(kRcptTo, key);
  store(kSentResult, std::to_string(record.SentResult));
  store(kRetryLeft, std::to_string(record.RetryLeft));
  store(kSentTime, record.SentTime);
  store(kSentError, record.SentError);
  return true;
}

}  // namespace

int StoreResult(ReportAccess& report, const ReportRecord& record, bool journaled) {
  if (!SetResult(report, record, journaled)) return 0;
  return report.Commit() ? 1 : 0;
}

int LoadResult(const ReportModel& ini, int job_no, ReportRecord* record, std::string_view address) {
  const std::string key = NormalizeAddress(address);
  if (record) {
    record->JobNo = job_no;
    record->RcptTo = std::string(address);
  }
  if (!key.empty() && IniValueInt(ini.Get(kResultList, AddressKey(key)), -99) > 0) {
    if (record) {
      // The entry's four values in one pass over its section; the first line of each key counts, as for Get.
      std::optional<std::string_view> result, retry_left, error, time;
      ini.VisitValues(key, [&](std::string_view name, std::string_view value) {
        for (auto [wanted, found] : {std::pair{kSentResult, &result}, std::pair{kRetryLeft, &retry_left},
                                     std::pair{kSentError, &error}, std::pair{kSentTime, &time}}) {
          if (!*found && platform::EqualsIgnoreCase(name, wanted)) *found = value;
        }
      });
      record->SentResult = IniValueInt(result, 0);
      record->RetryLeft = IniValueInt(retry_left, 0);
      record->SentError = IniValueString(error, "");
      record->SentTime = IniValueString(time, "");
    }
    return 1;
  }
  std::string reason = IniValueString(ini.Get(kResultSkipped, SkippedKey(address)), "");
  if (reason.empty()) return 0;
  if (record) {
    record->SentResult = kResultSkippedInMemory;
    record->RetryLeft = 0;
    record->SentError = std::move(reason);
  }
  return 1;
}

void StoreRecipientColumns(ReportModel& ini, std::string_view key, const std::vector<std::string>& names,
                           const std::vector<std::string>& values, ColumnsRoom& room) {
  const size_t columns = std::min(names.size(), values.size());
  const std::string& section = room.section.assign(key).append(kFieldsSuffix);
  auto& fields = room.fields;
  fields.clear();
  for (size_t i = 0; i < columns; ++i) fields.emplace_back(names[i], values[i]);
  if (ini.AppendSection(section, fields)) return;
  for (const auto& [name, value] : fields) ini.Set(section, name, value);
}

void StoreRecipientColumns(ReportModel& ini, std::string_view key, const std::vector<std::string>& names,
                           const std::vector<std::string>& values) {
  ColumnsRoom room;
  StoreRecipientColumns(ini, key, names, values, room);
}

namespace {

template <class Report>
ResultSummaryRecord SummaryOf(const Report& ini, int job_no) {
  ResultSummaryRecord loaded;
  loaded.JobNo = job_no;
  for (const auto& [key, field] : kSummaryTotals) loaded.*field = IniValueInt(ini.Get(kResultSummary, key), 0);
  return loaded;
}

}  // namespace

ResultSummaryRecord LoadResultSummary(const ReportModel& report, int job_no) { return SummaryOf(report, job_no); }

ResultSummaryRecord LoadResultSummary(const platform::IniFile& head, int job_no) { return SummaryOf(head, job_no); }

void SaveResultSummary(ReportAccess& report, const ResultSummaryRecord& summary) {
  report.Record(kResultSummary, kJobNoKey, std::to_string(summary.JobNo));
  for (const auto& [key, field] : kSummaryTotals) report.Record(kResultSummary, key, std::to_string(summary.*field));
}

}  // namespace detail

int LoadResult(int job_no, ReportRecord* record, std::string_view address) {
  if (record) {
    record->JobNo = job_no;
    record->RcptTo = std::string(address);
  }
  ReportAccess report(detail::ReportFilePath(job_no));
  return report.exists() ? detail::LoadResult(report.ini(), job_no, record, address) : 0;
}

int SaveResult(const ReportRecord& record) {
  ReportAccess report(detail::ReportFilePath(record.JobNo));
  return detail::StoreResult(report, record, true);
}

namespace {

// SaveMessageResults, with update (when given) applied to each record loaded first.
int StoreMessageResults(int job_no, std::vector<ReportRecord>* loaded, const std::vector<ReportRecord>& records,
                        const std::function<void(ReportRecord&, size_t)>* update, bool succeeded, SlotState run) {
  ReportAccess report(detail::ReportFilePath(job_no));
  bool stored = true;
  for (size_t i = 0; i < records.size(); ++i) {
    if (loaded) {
      ReportRecord& record = (*loaded)[i];
      const std::string address = record.RcptTo;
      if (report.exists()) detail::LoadResult(report.ini(), job_no, &record, address);
      (*update)(record, i);
    }
    stored = detail::SetResult(report, records[i], true) && stored;
  }
  if (!detail::Stopping(run)) {
    ResultSummaryRecord totals = detail::LoadResultSummary(report.ini(), job_no);
    ++(succeeded ? totals.Succeeded : totals.Failed);
    detail::SaveResultSummary(report, totals);
  }
  // The journal's write after the report is free again: the other workers read and store meanwhile.
  return report.End() && stored ? 1 : 0;
}

}  // namespace

int SaveMessageResults(int job_no, const std::vector<ReportRecord>& records, bool succeeded, SlotState run) {
  return StoreMessageResults(job_no, nullptr, records, nullptr, succeeded, run);
}

int UpdateMessageResults(int job_no, std::vector<ReportRecord>& records,
                         const std::function<void(ReportRecord&, size_t)>& update, bool succeeded, SlotState run) {
  return StoreMessageResults(job_no, &records, records, &update, succeeded, run);
}

namespace {

RecipientEntry RecipientEntryOf(const detail::ReportModel& ini, std::string_view address) {
  RecipientEntry entry;
  const std::string key = NormalizeAddress(address);
  entry.address = IniValueString(ini.Get(key, kRcptToAddr), "");
  entry.name = IniValueString(ini.Get(key, kRcptToName), "");
  for (detail::ReportModel::Entry& column : ini.Section(detail::FieldsSection(key))) {
    entry.columns.emplace_back(std::move(column.key), std::move(column.value));
  }
  return entry;
}

}  // namespace

RecipientEntry ReadRecipientEntry(int job_no, std::string_view address) {
  ReportAccess report(detail::ReportFilePath(job_no));
  return RecipientEntryOf(report.ini(), address);
}

int LoadResultAndRecipient(int job_no, std::string_view address, ReportRecord* record, RecipientEntry* entry) {
  if (record) {
    record->JobNo = job_no;
    record->RcptTo = std::string(address);
  }
  ReportAccess report(detail::ReportFilePath(job_no));
  if (entry) *entry = RecipientEntryOf(report.ini(), address);
  return report.exists() ? detail::LoadResult(report.ini(), job_no, record, address) : 0;
}

int ListResultAddresses(std::vector<std::string>* out, int job_no, int kind) {
  if (out) out->clear();
  ReportAccess report(detail::ReportFilePath(job_no));
  if (!report.exists()) return 0;
  std::string_view section;
  if (kind == kReportAddresses) section = kResultList;
  if (kind == kSkippedAddresses) section = kResultSkipped;
  if (section.empty()) return 0;
  std::vector<std::string> keys = report.ini().SectionKeys(section);
  if (kind == kReportAddresses) {
    for (std::string& key : keys) key = AddressOfKey(key);
  }
  const int count = static_cast<int>(keys.size());
  if (out) *out = std::move(keys);
  return count;
}

namespace {

// How long a window waits for workers storing results before it gives up the report for now.
constexpr std::chrono::milliseconds kWindowPatience{20};

// LoadResultSummary, waiting for the report at most patience; -1 when that was not enough.
int ReadResultSummary(int job_no, ResultSummaryRecord* summary, std::chrono::milliseconds patience) {
  const std::string path = detail::ReportFilePath(job_no);
  // The totals head the file: a report no one holds (a finished job's, often large) is not read whole for them.
  platform::IniFile head;
  if (detail::ReadLeadingSection(path, kResultSummary, &head)) {
    if (summary) *summary = detail::LoadResultSummary(head, job_no);
    return 1;
  }
  ReportAccess report(path, patience);
  if (!report.held()) return -1;
  const bool exists = report.exists();
  if (summary) {
    *summary = ResultSummaryRecord{};
    summary->JobNo = job_no;
    if (exists) *summary = detail::LoadResultSummary(report.ini(), job_no);
  }
  return exists ? 1 : 0;
}

}  // namespace

int LoadResultSummary(int job_no, ResultSummaryRecord* summary) {
  return ReadResultSummary(job_no, summary, ReportAccess::kNoLimit);
}

int TryLoadResultSummary(int job_no, ResultSummaryRecord* summary) {
  return ReadResultSummary(job_no, summary, kWindowPatience);
}

int SaveResultSummary(const ResultSummaryRecord& summary) {
  if (summary.JobNo == 0) return 0;
  ReportAccess report(detail::ReportFilePath(summary.JobNo));
  detail::SaveResultSummary(report, summary);
  return report.Commit() ? 1 : 0;
}

std::string ReadReportValue(int job_no, std::string_view section, std::string_view key) {
  ReportAccess report(detail::ReportFilePath(job_no));
  return IniValueString(report.ini().Get(section, key), "");
}

std::vector<std::pair<std::string, std::string>> ReadReportSection(int job_no, std::string_view section) {
  std::vector<std::pair<std::string, std::string>> entries;
  ReportAccess report(detail::ReportFilePath(job_no));
  for (detail::ReportModel::Entry& entry : report.ini().Section(section)) {
    entries.emplace_back(std::move(entry.key), std::move(entry.value));
  }
  return entries;
}

int FlushJobReport(int job_no, bool release) { return detail::FlushReport(detail::ReportFilePath(job_no), release); }

void DiscardJobReport(int job_no) { detail::DiscardReport(detail::ReportFilePath(job_no)); }

int FlushAllJobReports(bool release) { return detail::FlushAllReports(release); }

}  // namespace torvane
