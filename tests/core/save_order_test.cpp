// What each kind of save asks of the system, in order, as the kernel sees it: a replaced file is on the disk before it
// takes its name and the name is on the disk before anything relies on it, so a power cut leaves the old file or the
// new one, whole; the journal of a running job reaches the disk at most a second after its lines.
#include "platform/file_bytes.h"
#include "tests/core/report_clock.h"
#include "tests/core/system_call_trace.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace torvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTracedCalls = "write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat";

// A call as the table writes it: its kind and what it names, seen from the saved file: "file", "temp" (a new file
// beside it), "journal", "old journal" or "folder" (the folder that holds it). "" for any other file.
std::string Label(const std::string& path, const std::string& file) {
  const std::string folder = platform::FolderOf(file);
  const std::string name = file.substr(folder.size() + 1);
  if (path == file) return "file";
  if (path == file + ".journal") return "journal";
  if (path == file + ".journal.old") return "old journal";
  if (path == folder) return "folder";
  if (path.starts_with(folder + "/." + name + ".") && path.ends_with(".tmp")) return "temp";
  return "";
}

std::string Kind(const std::string& name) {
  if (name.starts_with("rename")) return "rename";
  if (name.starts_with("unlink")) return "unlink";
  if (name == "fdatasync") return "fsync";
  if (name == "pwrite64") return "write";
  return name;
}

// The calls on the saved file and its neighbours as "kind label...", a run of the same call written once.
std::vector<std::string> Steps(const std::vector<test::SystemCall>& calls, const std::string& file) {
  std::vector<std::string> steps;
  for (const test::SystemCall& call : calls) {
    std::string step = Kind(call.name);
    bool ours = !call.paths.empty();
    for (const std::string& path : call.paths) {
      const std::string label = Label(path, file);
      ours = ours && !label.empty();
      step += " " + label;
    }
    if (ours && (steps.empty() || steps.back() != step)) steps.push_back(step);
  }
  return steps;
}

std::string Joined(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& step : steps) text += step + "; ";
  return text;
}

class SaveOrder : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_ / "jobs");
    std::filesystem::create_directories(folder_ / "other");
    SetDataFolder(folder_.string());
  }
  void TearDown() override {
    detail::FlushAllReports(true);
    SetDataFolder("");
  }

  // One value recorded in the report as a worker records a result, and appended to its journal.
  static void Record(const std::string& report, int value) {
    detail::ReportAccess access(report);
    access.Record("a@x.org", "SentResult", std::to_string(value));
    ASSERT_TRUE(access.Commit());
  }

  test::TempDir dir_{"save_order"};
  // As the kernel names it: strace gives each descriptor's path without links.
  std::filesystem::path folder_ = std::filesystem::canonical(dir_.path());
  std::string report_ = (folder_ / "jobs" / "0000000001.rpt").string();
};

TEST_F(SaveOrder, EachSaveReachesTheDiskBeforeItIsReliedOn) {
  const std::vector<std::string> replaced = {"write temp", "fsync temp", "rename temp file", "fsync folder"};
  struct Case {
    const char* kind;
    std::function<std::string()> prepare;  // untraced; returns the file the save writes
    std::function<void(const std::string& file)> save;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"settings", [] { return SettingsFilePath(); },
       [](const std::string&) { ASSERT_NE(WriteIniString("System", "Language", "Deutsch"), 0); }, replaced},
      {"a record",
       [this] { return (folder_ / "jobs" / "0000000005.acc").string(); },
       [](const std::string&) {
         AccountRecord account;
         account.AccountNo = 5;
         account.AccountName = "Office";
         ASSERT_EQ(SaveAccount(account), 1);
       },
       replaced},
      // The journal makes way for the next one first; the previous one goes once the file holding its values is in
      // place, name and all.
      {"the report's flush",
       [this] {
         test::WriteFile(report_, "[ResultList]\r\na@x.org=1\r\n[a@x.org]\r\nSentResult=0\r\n");
         Record(report_, 1);
         return report_;
       },
       [](const std::string& file) { ASSERT_EQ(detail::FlushReport(file, false), 1); },
       {"rename journal old journal", "write temp", "fsync temp", "rename temp file", "fsync folder",
        "unlink old journal"}},
      // Appends within a second of the last flush wait for the next; the last lines, which no append follows, are
      // flushed by the store once their second is up. A new journal's name is flushed with its folder.
      {"the journal's interval",
       [this] {
         test::WriteFile(report_, "[ResultList]\r\na@x.org=1\r\n[a@x.org]\r\nSentResult=0\r\n");
         return report_;
       },
       [this](const std::string& file) {
         test::HeldReportClock clock;
         Record(file, 1);
         clock.Advance(300ms);
         Record(file, 2);
         clock.Advance(300ms);
         Record(file, 3);
         clock.Advance(400ms);
         Record(file, 4);
         clock.Advance(200ms);
         Record(file, 5);
         clock.Advance(1500ms);
         const std::string other = (folder_ / "other" / "0000000002.rpt").string();
         ASSERT_TRUE(clock.WaitForFlusherPass([&other](int i) {
           detail::ReportAccess access(other);
           access.Edit().Set("Other", "k", std::to_string(i));
         }));
       },
       {"write journal", "fsync journal", "fsync folder", "write journal", "fsync journal", "write journal",
        "fsync journal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string file = c.prepare();
    test::SystemCallTrace trace(kTracedCalls);
    ASSERT_TRUE(trace.started()) << "strace could not attach";
    c.save(file);
    const std::vector<std::string> steps = Steps(trace.Stop(), file);
    EXPECT_EQ(Joined(steps), Joined(c.expected));
    detail::FlushAllReports(true);
  }
}

}  // namespace
}  // namespace torvane
