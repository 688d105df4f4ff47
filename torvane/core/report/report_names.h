// Section and key names of a job's report file, and the paths shared by the report's functions.
#pragma once

#include "platform/ini.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/report/report_model.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

inline constexpr std::string_view kResultSummary = "ResultSummary";
inline constexpr std::string_view kResultList = "ResultList";
inline constexpr std::string_view kResultSkipped = "ResultSkipped";
// Ends the name of the section of an entered address's columns.
inline constexpr std::string_view kFieldsSuffix = "*Fields";

// Keys of an address's section, in the order a new entry gets them.
inline constexpr std::string_view kRcptTo = "RcptTo";
inline constexpr std::string_view kSentResult = "SentResult";
inline constexpr std::string_view kRetryLeft = "RetryLeft";
inline constexpr std::string_view kSentTime = "SentTime";
inline constexpr std::string_view kSentError = "SentError";
inline constexpr std::string_view kRcptToAddr = "RcptToAddr";
inline constexpr std::string_view kRcptToName = "RcptToName";

inline constexpr std::string_view kJobNoKey = "JobNo";
// The six totals after JobNo, in the order they are written.
inline constexpr std::array<std::pair<std::string_view, int ResultSummaryRecord::*>, 6> kSummaryTotals = {{
    {"TotalAll", &ResultSummaryRecord::TotalAll},
    {"TotalValid", &ResultSummaryRecord::TotalValid},
    {"TotalDuplicate", &ResultSummaryRecord::TotalDuplicate},
    {"TotalSkipped", &ResultSummaryRecord::TotalSkipped},
    {"Succeeded", &ResultSummaryRecord::Succeeded},
    {"Failed", &ResultSummaryRecord::Failed},
}};

namespace detail {

std::string ReportFilePath(int job_no);
// The section of an entered address that holds its recipient's columns.
std::string FieldsSection(std::string_view normalized_address);
// A skipped record's text as a key of [ResultSkipped]. What no key can hold ("=", line ends, a leading "[" or ";")
// is replaced, so that such a text neither ends the section nor is counted again by the next build.
std::string SkippedKey(std::string_view text);
// Whether the text was skipped before: [ResultSkipped] holds a reason for it.
bool IsSkipped(const ReportModel& report, std::string_view text);

class ReportAccess;

// SaveResult on a report the caller holds, with the values journaled or not. Only what is written whole before anyone
// relies on it (a report being prepared for a run) may go without the journal.
int StoreResult(ReportAccess& report, const ReportRecord& record, bool journaled);
// LoadResult, LoadResultSummary and SaveResultSummary on a report the caller holds.
int LoadResult(const ReportModel& report, int job_no, ReportRecord* record, std::string_view address);
// The totals from the report, or from its leading section read alone.
ResultSummaryRecord LoadResultSummary(const ReportModel& report, int job_no);
ResultSummaryRecord LoadResultSummary(const platform::IniFile& head, int job_no);
// The recipient's columns (names and values in parallel) into the "*Fields" section of the entry named by key.
void StoreRecipientColumns(ReportModel& report, std::string_view key, const std::vector<std::string>& names,
                           const std::vector<std::string>& values);
// The same with room kept by the caller from one call to the next.
struct ColumnsRoom {
  std::string section;
  std::vector<std::pair<std::string_view, std::string_view>> fields;
};
void StoreRecipientColumns(ReportModel& report, std::string_view key, const std::vector<std::string>& names,
                           const std::vector<std::string>& values, ColumnsRoom& room);
void SaveResultSummary(ReportAccess& report, const ResultSummaryRecord& summary);

inline bool Stopping(SlotState slot) { return slot && slot->load() == 0; }

}  // namespace detail
}  // namespace torvane
