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
  std::string section;
  section.reserve(normalized_address.size() + kFieldsSuffix.size());
  section.append(normalized_address).append(kFieldsSuffix);
  return section;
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
  const std::string_view key = BareAddress(record.RcptTo);
  if (key.empty()) return false;
  std::string room;
  if (!report.exists() || IniValueInt(report.ini().Get(kResultList, AddressKey(key, room)), -1) < 0) return false;
  const std::string result = std::to_string(record.SentResult), retry_left = std::to_string(record.RetryLeft);
  const std::pair<std::string_view, std::string_view> values[] = {{kRcptTo, key},
                                                                  {kSentResult, result},
                                                                  {kRetryLeft, retry_left},
                                                                  {kSentTime, record.SentTime},
                                                                  {kSentError, record.SentError}};
  if (journaled) {
    report.Record(key, values);
  } else {
    report.Edit().SetAll(key, values);
  }
  return true;
}

}  // namespace

int StoreResult(ReportAccess& report, const ReportRecord& record, bool journaled) {
  if (!SetResult(report, record, journaled)) return 0;
  return report.Commit() ? 1 : 0;
}

int LoadResult(const ReportModel& ini, int job_no, ReportRecord* record, std::string_view address) {
  if (record) {
    record->JobNo = job_no;
    // The address may be a view of RcptTo itself.
    if (record->RcptTo != address) record->RcptTo.assign(address);
  }
  const std::string_view key = BareAddress(address);
  std::string room;
  if (!key.empty() && IniValueInt(ini.Get(kResultList, AddressKey(key, room)), -99) > 0) {
    if (record) {
      // The entry's four values in one pass over its section; the first line of each key counts, as for Get.
      struct {
        std::optional<std::string_view> result, retry_left, error, time;
      } found;
      ini.VisitValues(key, [&found](std::string_view name, std::string_view value) {
        for (auto [wanted, value_of] :
             {std::pair{kSentResult, &found.result}, std::pair{kRetryLeft, &found.retry_left},
              std::pair{kSentError, &found.error}, std::pair{kSentTime, &found.time}}) {
          if (!*value_of && platform::EqualsIgnoreCase(name, wanted)) *value_of = value;
        }
      });
      record->SentResult = IniValueInt(found.result, 0);
      record->RetryLeft = IniValueInt(found.retry_left, 0);
      record->SentError.assign(IniValueText(found.error, ""));
      record->SentTime.assign(IniValueText(found.time, ""));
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
      if (report.exists()) detail::LoadResult(report.ini(), job_no, &record, record.RcptTo);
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

// Fills the entry in place: a worker's entry keeps its room from one message to the next.
void FillRecipientEntry(const detail::ReportModel& ini, std::string_view address, RecipientEntry& entry) {
  const std::string_view key = BareAddress(address);
  entry.address.assign(IniValueText(ini.Get(key, kRcptToAddr), ""));
  entry.name.assign(IniValueText(ini.Get(key, kRcptToName), ""));
  size_t count = 0;
  ini.VisitEntries(detail::FieldsSection(key), [&entry, &count](std::string_view name, std::string_view value) {
    if (count == entry.columns.size()) entry.columns.emplace_back();
    entry.columns[count].first.assign(name);
    entry.columns[count].second.assign(value);
    ++count;
  });
  entry.columns.resize(count);
}

}  // namespace

RecipientEntry ReadRecipientEntry(int job_no, std::string_view address) {
  ReportAccess report(detail::ReportFilePath(job_no));
  RecipientEntry entry;
  FillRecipientEntry(report.ini(), address, entry);
  return entry;
}

int LoadResultAndRecipient(int job_no, std::string_view address, ReportRecord* record, RecipientEntry* entry) {
  if (record) {
    record->JobNo = job_no;
    record->RcptTo.assign(address);
  }
  ReportAccess report(detail::ReportFilePath(job_no));
  if (entry) FillRecipientEntry(report.ini(), address, *entry);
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
