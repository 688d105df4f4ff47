// A data folder with an account and a list, for the job clone and resend dialogs and the main window's commands that
// open them.
#pragma once

#include "tests/gui/main/main_window_fixture.h"
#include "tests/gui/support/dialog_input.h"

#include "platform/ui/cstring.h"
#include "torvane/core/store/job_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace job_test {

class JobDialogs : public gui_test::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    StoreAccountAndList();
  }
  // A stored job in that status whose report of its last run counts as prepared, as the engine leaves it.
  int StoreRunJob(const std::string& name, int status) {
    const int job_no = StoreJob(name, status);
    torvane::JobRecord job = Job(job_no);
    job.BuildFlag = 1;
    EXPECT_EQ(torvane::SaveJob(job), 1);
    return job_no;
  }
  static torvane::JobRecord Job(int job_no) {
    torvane::JobRecord job;
    EXPECT_EQ(torvane::LoadJob(job_no, &job), 1) << job_no;
    return job;
  }
  static std::vector<std::string> JobNames() {
    std::vector<torvane::JobRecord> jobs;
    torvane::ListJobs(&jobs);
    std::vector<std::string> names;
    for (const auto& job : jobs) names.push_back(job.JobName);
    return names;
  }
};

using gui_test::Chosen;
using gui_test::Choose;
using gui_test::Click;
using gui_test::Entries;
using gui_test::Text;
using gui_test::Type;

}  // namespace job_test
