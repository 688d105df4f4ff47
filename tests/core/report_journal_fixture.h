// What the report journal's tests share: a small report, results whose texts need the journal's escapes, and the
// steps that hold a report. Each such step runs in a child of the test program that ends without writing the report
// out, as a killed program would; the test itself only reads and cuts files.
#pragma once

#include "torvane/core/report/job_report.h"

#include "tests/core/report_read_back.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane::journal_test {

constexpr int kJob = 5;
constexpr int kAddresses = 4;

inline std::string Address(int i) { return read_back::ReadBackAddress(i); }

inline std::string FreshReport() {
  std::string text = "[ResultSummary]\r\nTotalAll=4\r\n[ResultList]\r\n";
  for (int i = 0; i < kAddresses; ++i) text += Address(i) + "=1\r\n";
  for (int i = 0; i < kAddresses; ++i) {
    text += "[" + Address(i) + "]\r\nRcptTo=" + Address(i) + "\r\nSentResult=0\r\nRetryLeft=1\r\nSentTime=\r\nSentError=\r\n";
  }
  return text;
}

// A result whose texts need the journal's escapes.
inline ReportRecord Result(int i) {
  return {kJob, Address(i), 1, 0, "2026-01-0" + std::to_string(i + 1) + " 10:00:00",
          "250 2.0.0 queued\tas \\" + std::to_string(i) + "\r\nsecond line"};
}

// The steps get the data folder first; those that store take the numbers of the results after it. Each test file
// registers them (test::ChildStep) under the names the fixture uses: "save", "save-and-write-out", "write-out".

// Stores the results; 0 when each store succeeded.
inline int SaveStep(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  int failed = 0;
  for (size_t i = 1; i < args.size(); ++i) failed += SaveResult(Result(std::atoi(args[i].c_str()))) != 1;
  return failed == 0 ? 0 : 1;
}

// Stores the results, whatever each store gives, and writes the report out.
inline int SaveAndWriteOutStep(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  for (size_t i = 1; i < args.size(); ++i) SaveResult(Result(std::atoi(args[i].c_str())));
  return FlushJobReport(kJob, true) == 1 ? 0 : 1;
}

// Reads the report with its journal and writes it out.
inline int WriteOutStep(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  LoadResult(kJob, nullptr, Address(0));
  return FlushJobReport(kJob, true) == 1 ? 0 : 1;
}

class ReportJournal : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(folder_);
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }
  void TearDown() override { SetDataFolder(""); }

  // Starts again from the fresh report with the given journal (none when nullptr).
  void Reset(const std::string* journal) {
    std::filesystem::remove(journal_);
    std::filesystem::remove(journal_ + ".old");
    test::WriteFile(report_, FreshReport());
    if (journal) test::WriteFile(journal_, *journal);
  }

  // A data folder of its own for one case among many run at once: the fresh report with the given journal.
  std::string CaseFolder(const std::string& name, const std::string& journal) {
    const std::filesystem::path folder = dir_.path() / name;
    std::filesystem::create_directories(folder / "jobs");
    test::WriteFile(folder / "jobs/0000000005.rpt", FreshReport());
    test::WriteFile(folder / "jobs/0000000005.rpt.journal", journal);
    return folder.string();
  }

  // Runs a step on this test's data folder in a child; its exit code.
  int InChild(const std::string& step, std::vector<std::string> args = {}) {
    args.insert(args.begin(), folder_);
    return test::RunChild(step, args);
  }

  // The report file once a fresh process has read it with its journal and written it out.
  std::string WrittenOut() {
    EXPECT_EQ(InChild("write-out"), 0);
    return test::ReadFile(report_);
  }

  // The report file with the given results stored by one process and written out, its journal unused.
  std::string Expected(const std::vector<std::string>& results) {
    Reset(nullptr);
    EXPECT_EQ(InChild("save-and-write-out", results), 0);
    return test::ReadFile(report_);
  }

  test::TempDir dir_{"report_journal"};
  std::string folder_ = dir_.path().string();
  std::string report_ = dir_ / "jobs/0000000005.rpt";
  std::string journal_ = report_ + ".journal";
};

}  // namespace torvane::journal_test
