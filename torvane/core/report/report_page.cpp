/*
 * Turns a job's report into an HTML page file. The figures come from one pass over the report or
 * from the caller; the job's record supplies the texts, and the percentages are worked out while
 * the template is filled. The filled page then replaces the job's page file, and the path returned
 * tells whether that worked.
 */
#include "torvane/core/report/report_page.h"

#include "platform/file_bytes.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"
#include "torvane/core/text/web_text.h"
#include "platform/text_file.h"

#include <array>
#include <cstdio>
#include <utility>

namespace torvane {
namespace {

constexpr std::string_view kPageName = "reportpie.htm";

std::string OrDefault(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : std::move(text);
}

}  // namespace

// The access keeps the report locked until the function returns, so the counts belong to one state
// of the report, and workers storing results wait meanwhile.
ReportFigures CountReportFigures(int job_no) {
  ReportFigures figures;
  detail::ReportAccess report(detail::ReportFilePath(job_no));
  if (!report.exists()) return figures;
  const detail::ReportModel& ini = report.ini();
  ReportRecord record;
  // Every result under the one access: a look-up per address rather than a file check per address.
  ini.VisitSectionKeys(kResultList, [&](std::string_view key) {
    ++figures.valid;
    // Cleared for each address, so that nothing of the previous one's result can be counted again.
    record = ReportRecord{};
    detail::LoadResult(ini, job_no, &record, AddressOfKey(key));
    if (record.SentResult == kResultSent) ++figures.succeeded;
    if (record.SentResult == kResultFailed) ++figures.failed;
  });
  ini.VisitSectionKeys(kResultSkipped, [&](std::string_view) { ++figures.skipped; });
  return figures;
}

std::string PercentText(int part, int total) {
  if (total == 0) return "0%";
  // Divided as double: in int, a part smaller than the total would give 0.
  const int percent = static_cast<int>(static_cast<double>(part) / total * 100);
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", percent);
  return text;
}

std::string FillReportPage(std::string_view page_template, const JobRecord& job, const ReportFigures& figures) {
  // Skipped addresses are in the total, so the four percentages share one base, though truncation
  // can leave their sum below 100: 6 valid, 2 skipped, 3 succeeded and 1 failed give 37%, 12%, 25%
  // unsent and 25% skipped, 99 in all.
  const int total = figures.total();
  const std::array<std::pair<std::string_view, std::string>, 16> values = {{
      {"(%JobName%)", OrDefault(job.JobName, "(?)")},
      {"(%MailingAccount%)", OrDefault(DescribeAccount(job.AccountNo), "(Mailing Account)")},
      {"(%RecipientsList%)", OrDefault(DescribeRecipientsList(job.RcptlistNo), "(Recipients List)")},
      {"(%Size%)", EstimateJobSize(job.JobNo)},
      {"(%Modified%)", OrDefault(job.Modified, "-")},
      {"(%StartTime%)", OrDefault(job.StartTime, "-")},
      {"(%FinishTime%)", OrDefault(job.FinishTime, "-")},
      {"(%Total%)", LongToText(total)},
      {"(%Skipped%)", LongToText(figures.skipped)},
      {"(%Succeeded%)", LongToText(figures.succeeded)},
      {"(%Failed%)", LongToText(figures.failed)},
      {"(%Unsent%)", LongToText(figures.unsent())},
      {"(%1%)", PercentText(figures.succeeded, total)},
      {"(%2%)", PercentText(figures.failed, total)},
      {"(%3%)", PercentText(figures.unsent(), total)},
      {"(%4%)", PercentText(figures.skipped, total)},
  }};
  std::string page;
  page.reserve(page_template.size() + 256);
  size_t at = 0;
  while (at < page_template.size()) {
    const size_t open = page_template.find("(%", at);
    if (open == std::string_view::npos) break;
    page.append(page_template, at, open - at);
    const std::pair<std::string_view, std::string>* match = nullptr;
    for (const auto& value : values) {
      if (page_template.substr(open, value.first.size()) == value.first) match = &value;
    }
    if (match) {
      page += EscapeHtml(match->second);
      at = open + match->first.size();
    } else {
      // Only the two opening characters are passed over, so a placeholder directly behind them is
      // still found: with a total of 8, "(%(%Total%)" becomes "(%8".
      page += "(%";
      at = open + 2;
    }
  }
  page.append(page_template.substr(std::min(at, page_template.size())));
  return page;
}

std::string ReportPagePath(int job_no) {
  char name[64];
  // The precision pads with zeros, so job 42 gives 0000000042; the name is passed with its length,
  // as a string_view promises no closing null.
  std::snprintf(name, sizeof name, "%.10d_%.*s", job_no, static_cast<int>(kPageName.size()), kPageName.data());
  return DataPath(name, kMiscFolder);
}

// The counting has released the report before the page is built and written.
std::string BuildReportPage(int job_no) { return BuildReportPage(job_no, CountReportFigures(job_no)); }

std::string BuildReportPage(int job_no, const ReportFigures& figures) {
  JobRecord job;
  LoadJob(job_no, &job);
  job.JobNo = job_no;  // the size is estimated for the number asked, read or not
  const std::string page_template = platform::ReadTextFile(ProgramPath(kPageName, "resource"));
  const std::string path = ReportPagePath(job_no);
  const std::string page = "\xEF\xBB\xBF" + FillReportPage(page_template, job, figures);
  return platform::ReplaceFileBytes(path, page) ? path : std::string();
}

}  // namespace torvane
