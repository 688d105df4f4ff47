// A prepared data folder for the panes' tests: an account, a recipients list and a job in each state, one with an
// HTML body, one with a plain-text body, one with a report of every result kind and a log file.
#pragma once

#include "tests/gui/support/test_files.h"

#include <memory>
#include <string>

namespace pane_test {

enum PreparedJob : int {
  kComposingHtml = 101,  // HTML body, no report
  kSending = 102,        // HTML body whose file is missing
  kPausedText = 103,     // plain-text body
  kFinished = 104,       // report: 2 sent, 1 failed for good, 1 failed with attempts left, 1 pending, 1 skipped
  kMissing = 199,        // no file at all
};

class PreparedDataFolder {
 public:
  PreparedDataFolder();
  ~PreparedDataFolder();
  PreparedDataFolder(const PreparedDataFolder&) = delete;
  PreparedDataFolder& operator=(const PreparedDataFolder&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }
  std::string account_description;  // as DescribeAccount gives it
  std::string list_description;     // as DescribeRecipientsList gives it
  // The finished job's report, as the test may rewrite it.
  void WriteReport(int job_no, const std::string& text) const;

 private:
  gui_test::TempFolder folder_{"torvane-panes"};
};

}  // namespace pane_test
