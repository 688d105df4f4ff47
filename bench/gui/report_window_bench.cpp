// The report window and the export on a 100,000-recipient report: the time until the detailed list shows its first
// screenful, the whole fill, the export of every row beside the same rows written with the core's text writer, the
// memory the filled window takes beside the report file's size, and a sort by a click on a heading.
// Aims: first rows within 1 s, the export within 2x the writer, the memory within 1.5x the report file; exit code 1
// when one is missed, the export failed or no row was listed.
#include "platform/memory_pages.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/csv_text.h"
#include "torvane/tools/export_file.h"
#include "torvane/tools/report_window.h"
#include "platform/text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// TORVANE_BENCH_RECIPIENTS sets another count, to see how the times grow.
const int kRecipients = std::getenv("TORVANE_BENCH_RECIPIENTS") ? std::atoi(std::getenv("TORVANE_BENCH_RECIPIENTS")) : 100000;
constexpr int kScreenful = 30;
constexpr double kMaxFirstRowsSeconds = 1;
constexpr double kMaxExportRatio = 2;
constexpr double kMaxMemoryRatio = 1.5;
constexpr int kExportRounds = 3;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

long FileBytes(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// A report as the engine leaves it: most sent, every tenth failed with the server's reply, every fiftieth skipped.
std::string MakeReport() {
  std::string list = "[ResultList]\r\n";
  std::string entries;
  std::string skipped = "[ResultSkipped]\r\n";
  char line[512];
  for (int i = 0; i < kRecipients; ++i) {
    std::snprintf(line, sizeof line, "recipient%06d@example.org", i);
    const std::string address = line;
    if (i % 50 == 49) {
      skipped += address + "=Excluded by the global exclude list\r\n";
      continue;
    }
    list += address + "=1\r\n";
    const bool failed = i % 10 == 9;
    std::snprintf(line, sizeof line,
                  "[%s]\r\nRcptTo=%s\r\nSentResult=%d\r\nSentTime=2026-12-01 10:%02d:%02d\r\n%s", address.c_str(),
                  address.c_str(), failed ? -2 : 1, i / 60 % 60, i % 60,
                  failed ? "SentError=550 5.1.1 <x>: Recipient address rejected, \"no such user\"\r\n" : "");
    entries += line;
  }
  return list + entries + skipped;
}

struct ListWatch {
  static HHOOK hook;
  static int inserted;
  static Clock::time_point start;
  static double first_rows;
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    const LRESULT next = ::CallNextHookEx(hook, code, wparam, lparam);
    // Watching every message costs a server call each: the hook goes once it has seen the first screenful, added
    // row by row or, to a list that asks for its rows, told as a count.
    const bool screenful = call->message == LVM_INSERTITEMW ? ++inserted == kScreenful
                                                            : call->message == LVM_SETITEMCOUNT &&
                                                                  call->wParam >= static_cast<WPARAM>(kScreenful);
    if (code == HC_ACTION && screenful) {
      first_rows = Seconds(start);
      ::UnhookWindowsHookEx(hook);
    }
    return next;
  }
};
HHOOK ListWatch::hook = nullptr;
int ListWatch::inserted = 0;
Clock::time_point ListWatch::start;
double ListWatch::first_rows = 0;

}  // namespace

int main() {
  char folder_template[] = "/tmp/torvane-report-bench-XXXXXX";
  if (!::mkdtemp(folder_template)) return 2;
  const std::string folder = folder_template;
  torvane::SetDataFolder(folder);
  if (torvane::PrepareDataSubFolders() != 1) return 2;
  torvane::JobRecord job;
  job.JobName = "Bench";
  torvane::SaveJob(job);
  char name[64];
  std::snprintf(name, sizeof name, "/jobs/%.10d.rpt", job.JobNo);
  const std::string report_path = folder + name;
  {
    std::ofstream out(report_path, std::ios::binary);
    out << MakeReport();
  }
  const long report_bytes = FileBytes(report_path);

  const long resident_start = ResidentKiB();
  // The core's copy of the report, read once before the window so that the window's own share shows apart.
  auto start_load = Clock::now();
  {
    std::vector<std::string> addresses;
    torvane::ListResultAddresses(&addresses, job.JobNo, torvane::kReportAddresses);
    torvane::ReportRecord record;
    for (const std::string& address : addresses) torvane::LoadResult(job.JobNo, &record, address);
  }
  const double load_seconds = Seconds(start_load);
  // What that pass left free in the heap goes back first: the window's fill gives back free heap too, and would
  // otherwise seem to take less than it does.
  platform::ReturnFreeHeap();
  const long resident_before = ResidentKiB();
  ListWatch::hook = ::SetWindowsHookExW(WH_CALLWNDPROC, ListWatch::Hook, nullptr, ::GetCurrentThreadId());
  ListWatch::start = Clock::now();
  CDlgReport report(CDlgReport::kDetailedResults);
  report.m_nJobNo = job.JobNo;
  if (!report.Create(IDD_REPORT)) return 2;
  const double fill = Seconds(ListWatch::start);
  const long resident_after = ResidentKiB();
  CListCtrl& list = report.m_pageResults.m_list;

  torvane::ExportChoices choices;
  const std::unique_ptr<torvane::ExportSource> source = report.m_pageResults.ExportRows();
  torvane::CollectExportSource(choices, *source);
  choices.column_flags.assign(choices.headings.size(), 1);
  choices.selected_only = 0;
  choices.output_path = CString::FromUtf8(folder + "/export.csv");
  // The same rows written with the core's writer, from texts already at hand.
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<size_t>(list.GetItemCount()));
  for (int row = 0; row < list.GetItemCount(); ++row) {
    rows.push_back({list.GetItemText(row, 0).ToUtf8(), list.GetItemText(row, 1).ToUtf8(),
                    list.GetItemText(row, 2).ToUtf8(), list.GetItemText(row, 3).ToUtf8()});
  }
  // The export and the writer in turns, which goes first changing each round; every export must have written.
  bool written = true;
  std::vector<double> export_times, writer_times;
  auto time_export = [&] {
    const auto start = Clock::now();
    written = torvane::WriteExportFile(*source, choices) != 0 && written;
    export_times.push_back(Seconds(start));
  };
  auto time_writer = [&] {
    const auto start = Clock::now();
    {
      platform::CTextFileWrite file;
      file.Open(folder + "/plain.csv", false, platform::kTextUtf8);
      for (const auto& row : rows) file.Write(row[0] + "," + row[1] + "," + row[2] + "," + row[3] + "\r\n");
    }
    writer_times.push_back(Seconds(start));
  };
  for (int round = 0; round < kExportRounds; ++round) {
    if (round % 2 == 0) {
      time_export();
      time_writer();
    } else {
      time_writer();
      time_export();
    }
  }
  const double export_seconds = Median(export_times), writer_seconds = Median(writer_times);

  // A click on the address heading, as the list tells its page of it.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list.m_hWnd;
  click.hdr.idFrom = IDC_TOOL_LIST;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 0;
  const auto start = Clock::now();
  report.m_pageResults.SendMessage(WM_NOTIFY, IDC_TOOL_LIST, reinterpret_cast<LPARAM>(&click));
  const double sort_seconds = Seconds(start);

  const double memory_ratio = static_cast<double>(resident_after - resident_before) * 1024.0 / report_bytes;
  const double export_ratio = writer_seconds > 0 ? export_seconds / writer_seconds : 0;
  const bool listed = list.GetItemCount() > 0;
  const bool first_within = ListWatch::first_rows > 0 && ListWatch::first_rows <= kMaxFirstRowsSeconds;
  const bool export_within = written && export_ratio > 0 && export_ratio <= kMaxExportRatio;
  const bool memory_within = memory_ratio <= kMaxMemoryRatio;
  auto verdict = [](bool within) { return within ? "within" : "MISSED"; };
  std::printf("rows listed: %d of %d recipients (report file %.1f MB)\n", list.GetItemCount(), kRecipients,
              report_bytes / 1e6);
  std::printf("the core reading the report: %.3f s, %.1f MB\n", load_seconds,
              (resident_before - resident_start) / 1024.0);
  std::printf("first %d rows shown after: %.3f s (aim: within %.0f s): %s\n", kScreenful, ListWatch::first_rows,
              kMaxFirstRowsSeconds, verdict(first_within));
  std::printf("whole window with its fill: %.3f s\n", fill);
  std::printf("export: %.3f s, core writer: %.3f s (medians of %d in turns), ratio %.2f (aim: within %.0fx): %s%s\n",
              export_seconds, writer_seconds, kExportRounds, export_ratio, kMaxExportRatio, verdict(export_within),
              written ? "" : " -- EXPORT FAILED");
  std::printf("sorted by address: %.3f s\n", sort_seconds);
  std::printf("memory of the filled window: %.1f MB, %.2f x the report file (aim: within %.1fx): %s\n",
              (resident_after - resident_before) / 1024.0, memory_ratio, kMaxMemoryRatio, verdict(memory_within));
  const bool within = listed && first_within && export_within && memory_within;
  std::printf("%s\n", within ? "every aim met" : listed ? "SOME AIMS MISSED" : "NO ROWS LISTED");
  report.DestroyWindow();
  torvane::FlushAllJobReports(true);
  std::string remove = "rm -rf '" + folder + "'";
  const bool removed = std::system(remove.c_str()) == 0;
  return within && removed ? 0 : 1;
}
