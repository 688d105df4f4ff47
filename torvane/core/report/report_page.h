// The short statistical report of one job as an HTML page: the program's template "reportpie.htm" with the job's
// name, account, list, size, times, counts and percentages filled in. The main window's report pane and the report
// window both show it; each job's page is a file of its own, so that no window shows one job's page under another's
// name while a second window rewrites a shared file.
#pragma once

#include "torvane/core/store/job_file.h"

#include <string>
#include <string_view>

namespace torvane {

// The counts of a job's report: its valid addresses (entries of the result list), the skipped ones, and among the
// valid ones those sent and those failed for good.
struct ReportFigures {
  int valid = 0;
  int skipped = 0;
  int succeeded = 0;
  int failed = 0;

  int total() const { return valid + skipped; }
  // Pending addresses and failed ones with attempts left.
  int unsent() const { return valid - succeeded - failed; }
  bool operator==(const ReportFigures&) const = default;
};

// The counts read in one pass over the report, so that the cost follows the report's size; all 0 without a report.
ReportFigures CountReportFigures(int job_no);

// part / total as a whole percentage, truncated toward zero ("66%"); "0%" when total is 0.
std::string PercentText(int part, int total);

// The page's texts: the template with each placeholder replaced by the job's value, HTML-escaped. The template is
// read once from left to right, so a value that looks like a placeholder (a job named "(%Total%)") stays as typed.
std::string FillReportPage(std::string_view page_template, const JobRecord& job, const ReportFigures& figures);

// The job's page file: "<ten-digit number>_reportpie.htm" in the misc folder of the data folder.
std::string ReportPagePath(int job_no);

// Builds the job's page from the template in the program's resource folder (an empty page when the template is
// missing) and replaces the job's page file with it, UTF-8 with a byte-order mark, in one rename, so a browser that
// reads it meanwhile sees the old page or the new one. The page file's path; "" when it could not be written.
std::string BuildReportPage(int job_no);
// The same with figures the caller has already, such as the totals a sending job keeps: no pass over the report.
std::string BuildReportPage(int job_no, const ReportFigures& figures);

}  // namespace torvane
