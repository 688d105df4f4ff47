// The counts of a job's report and the statistics page filled from the "reportpie.htm" template, as the report
// window's Brief Statistics tab shows them.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

struct ReportCounts {
  long valid = 0;      // addresses of the report
  long skipped = 0;    // addresses left out, with their reasons
  long succeeded = 0;  // sent
  long failed = 0;     // failed for good
  long total() const { return valid + skipped; }
  long unsent() const { return valid - succeeded - failed; }  // pending, or failed with attempts left
};

ReportCounts CountReport(int job_no);

// count / total as a whole percentage, cut toward zero: "33%"; "0%" when the total is 0.
std::string PercentText(long count, long total);

// The template with the job's name, account, list, size, times, counts and percentages in place of its placeholders.
std::string FillReportTemplate(std::string_view page_template, int job_no, const ReportCounts& counts);

// Fills the template of the program's resource folder for the job and writes the page into the data folder's "misc"
// folder; the page's path ("" when it could not be written).
std::string BuildReportPage(int job_no);

}  // namespace torvane
