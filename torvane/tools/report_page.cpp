/*
 * Tallies a job's stored results by outcome and writes them into the placeholders of an HTML
 * template. BuildReportPage drives the path: it reads the template, has CountReport go through the
 * result records, passes both to FillReportTemplate and writes the finished page. No counts are
 * kept between calls, so each build goes back to the stored job and results.
 */
#include "torvane/tools/report_page.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/text/text_format.h"
#include "velnor/text_file.h"

#include <vector>

namespace torvane {
namespace {

constexpr int kUtf8WithMark = 2;
constexpr std::string_view kTemplateName = "reportpie.htm";

// The search goes on behind the inserted value, so a value that contains its own placeholder is
// not replaced again without end. The placeholder must not be empty, as an empty one is found at
// every position.
void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

std::string OrDefault(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

ReportCounts CountReport(int job_no) {
  ReportCounts counts;
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job_no, kReportAddresses);
  counts.valid = static_cast<long>(addresses.size());
  ReportRecord record;
  for (const std::string& address : addresses) {
    // An address without a loadable result still counts as valid and therefore shows up in
    // unsent(): 10 addresses with 6 sent and 1 failed give 3 unsent.
    if (!LoadResult(job_no, &record, address)) continue;
    if (record.SentResult == kResultSent) ++counts.succeeded;
    if (record.SentResult == kResultFailed) ++counts.failed;
  }
  addresses.clear();
  ListResultAddresses(&addresses, job_no, kSkippedAddresses);
  counts.skipped = static_cast<long>(addresses.size());
  return counts;
}

std::string PercentText(long count, long total) {
  if (total <= 0) return "0%";
  // Each share is cut by itself, so shares may add up to less than 100%: three shares of 1 in 3
  // show 33% each, 99% together.
  const int percent = static_cast<int>(static_cast<double>(count) / static_cast<double>(total) * 100.0);
  return std::to_string(percent) + "%";
}

std::string FillReportTemplate(std::string_view page_template, int job_no, const ReportCounts& counts) {
  JobRecord job;
  // A job that cannot be loaded is filled in as a blank record, so its empty texts turn into the
  // fallbacks below, such as "(?)" for the name.
  if (!LoadJob(job_no, &job)) job = JobRecord{};
  std::string page(page_template);
  ReplaceAll(page, "(%JobName%)", OrDefault(job.JobName, "(?)"));
  ReplaceAll(page, "(%MailingAccount%)", OrDefault(DescribeAccount(job.AccountNo), "(Mailing Account)"));
  ReplaceAll(page, "(%RecipientsList%)", OrDefault(DescribeRecipientsList(job.RcptlistNo), "(Recipients List)"));
  ReplaceAll(page, "(%Size%)", EstimateJobSize(job_no));
  ReplaceAll(page, "(%Modified%)", OrDefault(job.Modified, "-"));
  ReplaceAll(page, "(%StartTime%)", OrDefault(job.StartTime, "-"));
  ReplaceAll(page, "(%FinishTime%)", OrDefault(job.FinishTime, "-"));
  ReplaceAll(page, "(%Total%)", LongToText(counts.total()));
  ReplaceAll(page, "(%Skipped%)", LongToText(counts.skipped));
  ReplaceAll(page, "(%Succeeded%)", LongToText(counts.succeeded));
  ReplaceAll(page, "(%Failed%)", LongToText(counts.failed));
  ReplaceAll(page, "(%Unsent%)", LongToText(counts.unsent()));
  // The shares are of total(), skipped addresses included: 8 valid, 2 skipped and 4 sent give 40%,
  // not 50%.
  ReplaceAll(page, "(%1%)", PercentText(counts.succeeded, counts.total()));
  ReplaceAll(page, "(%2%)", PercentText(counts.failed, counts.total()));
  ReplaceAll(page, "(%3%)", PercentText(counts.unsent(), counts.total()));
  ReplaceAll(page, "(%4%)", PercentText(counts.skipped, counts.total()));
  return page;
}

std::string BuildReportPage(int job_no) {
  const std::string page_template = velnor::ReadTextFile(ProgramPath(kTemplateName, "resource"));
  const std::string page = FillReportTemplate(page_template, job_no, CountReport(job_no));
  // The path does not depend on the job, so each build replaces the page written before it.
  const std::string path = DataPath(kTemplateName, kMiscFolder);
  return velnor::WriteTextFile(kUtf8WithMark, false, path, page) ? path : std::string();
}

}  // namespace torvane
