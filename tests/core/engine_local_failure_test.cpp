// Files of the data folder that cannot be written while a job sends, against aiosmtpd: a personalised body or the
// job's log that cannot be written, and a data folder on a small tmpfs that fills up mid-job (tests/support/small_disk.sh
// mounts it before the test and TORVANE_SMALL_DISK names it). None of it is a
// recipient's failure: the job pauses and says why, what is stored stays, and the next run sends exactly the rest. A
// small disk fills with what the job keeps, not with the messages its workers have in hand.
#include "platform/file_io.h"
#include "platform/ini.h"
#include "platform/memory_window.h"
#include "tests/core/engine_fixture.h"
#include "tests/support/environment.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

class LocalFailure : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(server_.port());
  }

  // A list of count recipients named "<prefix><n>@example.test".
  std::vector<std::string> Addresses(const std::string& prefix, int count) {
    std::vector<std::string> addresses;
    for (int i = 1; i <= count; ++i) addresses.push_back(prefix + std::to_string(i) + "@example.test");
    return addresses;
  }

  JobRecord Job(const std::vector<std::string>& addresses, int threads) {
    std::vector<std::string> rows;
    for (const std::string& address : addresses) rows.push_back(address + ",Name,City");
    return MakeJob(MakeAccount(server_.port()).AccountNo, MakeList(rows), threads);
  }

  // The job no longer runs and no message of it is in hand: nothing more goes out.
  bool Stopped(int job_no) {
    std::lock_guard guard(EngineTable().lock);
    return !FindRunningJob(EngineTable(), job_no) && !EngineTable().in_flight.Holds(job_no);
  }

  // Each address's SentResult.
  std::map<std::string, int> Results(int job_no, const std::vector<std::string>& addresses) {
    std::map<std::string, int> results;
    for (const std::string& address : addresses) {
      ReportRecord record;
      LoadResult(job_no, &record, address);
      results[address] = record.SentResult;
      EXPECT_EQ(record.RetryLeft, record.SentResult == kResultSent ? 0 : 1) << address << ": an attempt was used up";
    }
    return results;
  }

  // Messages received per recipient among the addresses (those received none left out).
  std::map<std::string, int> Received(const std::vector<std::string>& addresses) {
    std::map<std::string, int> received;
    for (const auto& [rcpt, count] : server_.CountByRecipient()) {
      if (std::find(addresses.begin(), addresses.end(), rcpt) != addresses.end()) received[rcpt] = count;
    }
    return received;
  }

  static std::map<std::string, int> Once(const std::vector<std::string>& addresses) {
    std::map<std::string, int> once;
    for (const std::string& address : addresses) once[address] = 1;
    return once;
  }

  // Resumes the paused job; it must finish with every address sent exactly once.
  void ResumeAndFinish(int job_no, const std::vector<std::string>& addresses) {
    ASSERT_EQ(StartJob(job_no), 1);
    ASSERT_TRUE(JobEnded(job_no, kJobFinished));
    EXPECT_EQ(Received(addresses), Once(addresses));
    ResultSummaryRecord summary;
    LoadResultSummary(job_no, &summary);
    EXPECT_EQ(summary.Succeeded, static_cast<int>(addresses.size()));
    EXPECT_EQ(summary.Failed, 0);
    EXPECT_TRUE(fs::is_empty(DataPath("mail")));
  }

  // The job of ADataFolderFillingUpMidJob, with the bodies in memory or in the mail folder.
  void FillUpMidJob(bool in_memory);

  test::MailServer server_{dir_, "received"};
};

using test::NoFilesInMemory;

// A folder on the small disk for the object's life, the disk's room cut down to about room bytes by a filler file.
class SmallDisk {
 public:
  SmallDisk(const std::string& name, std::uint64_t room) {
    const std::optional<std::string> root = test::Environment("TORVANE_SMALL_DISK");
    if (!root || !platform::PathExists(*root + "/.small-disk")) return;
    folder_ = fs::path(*root) / name;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::create_directories(folder_);
    platform::File room_taker;
    if (room_taker.Open(RoomTaker(), platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate) != 0 ||
        room_taker.WriteAll(std::string(kDiskSize - std::min(room, kDiskSize), 'x')) != 0) {
      folder_.clear();
    }
  }
  ~SmallDisk() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::remove(RoomTaker(), ignored);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return !folder_.empty(); }
  static const char* why() { return "no small disk mounted (tests/support/small_disk.sh needs root)"; }
  const fs::path& folder() const { return folder_; }

  // The size engine_tests.cmake mounts it with.
  static constexpr std::uint64_t kDiskSize = 4 << 20;

 private:
  std::string RoomTaker() const { return (folder_.parent_path() / (folder_.filename().string() + ".room")).string(); }

  fs::path folder_;
};

// A file that cannot be written, with one worker so that the address it meets is known: before the send (the
// recipient stays pending) or after it (the message counts as sent). The personalised bodies are in the mail folder
// only when the process cannot spare open files for them in memory.
TEST_F(LocalFailure, AFileThatCannotBeWrittenPausesTheJob) {
  struct Case {
    const char* name;
    int blocked;  // the recipient (1-based) whose message meets the file
    bool sent;    // that message went out before the failure
    std::string (*file)(int job_no, const std::string& address);
    bool in_mail_folder;
  };
  const Case cases[] = {
      {"personalised body", 3, false,
       [](int job_no, const std::string& address) { return DataFilePath(address, ".htm", job_no, kMailFolder); }, true},
      {"personalised text body", 2, false,
       [](int job_no, const std::string& address) { return DataFilePath(address, ".txt", job_no, kMailFolder); }, true},
      {"job's log", 1, true, [](int job_no, const std::string&) { return JobFilePath(job_no, ".log"); }, false},
  };
  int case_no = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NoFilesInMemory none(c.in_mail_folder);
    ASSERT_EQ(none.taken(), c.in_mail_folder);
    const std::vector<std::string> addresses = Addresses("c" + std::to_string(++case_no) + "r", 5);
    JobRecord job = Job(addresses, 1);
    ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
    // Prepared beforehand: a run that prepares the report starts with a new log.
    ASSERT_EQ(PrepareJobRun(job.JobNo, nullptr), 1);
    // A folder holding a file cannot be opened for writing nor removed in passing; the log takes no write.
    const std::string file = c.file(job.JobNo, addresses[c.blocked - 1]);
    if (c.sent) {
      ASSERT_TRUE(test::MakeFullFile(file));
    } else {
      fs::create_directories(file);
      test::WriteFile(fs::path(file) / "in the way", "");
    }
    const size_t messages_before = platform::memory_window::Messages(main_window_).size();

    ASSERT_EQ(StartJob(job.JobNo), 1);
    ASSERT_TRUE(test::WaitUntil([&] { return Stopped(job.JobNo); }));
    const std::vector<std::string> sent(addresses.begin(), addresses.begin() + c.blocked - (c.sent ? 0 : 1));
    EXPECT_EQ(Received(addresses), Once(sent));
    std::map<std::string, int> expected;
    for (const std::string& address : addresses) expected[address] = Once(sent).count(address);
    EXPECT_EQ(Results(job.JobNo, addresses), expected) << "the rest stays pending, with its attempt";
    // Said in the pane, then to the main window, by the worker that paused the job once the status says so.
    const std::string why =
        "JOB=[" + std::to_string(job.JobNo) + "] Newsletter Paused: " + file + " cannot be written (";
    EXPECT_TRUE(test::WaitUntil([&] {
      const auto messages = WindowMessages();
      return platform::EditText(log_edit_).find(why) != std::string::npos && messages.size() > messages_before &&
             messages.back() == "800C:0";
    })) << platform::EditText(log_edit_) << testing::PrintToString(WindowMessages());
    EXPECT_EQ(JobStatus(job.JobNo), kJobPaused);

    // Once the file can be written, the job's log gets what it missed, and the job sends the rest.
    if (c.sent) {
      test::RemoveFullFile(file);
    } else {
      fs::remove_all(file);
    }
    ASSERT_TRUE(test::WaitUntil([&] {
      return test::ReadFile(JobFilePath(job.JobNo, ".log")).find("Paused: " + file) != std::string::npos;
    })) << "the pause is in the job's log";
    if (c.sent) {
      EXPECT_NE(test::ReadFile(JobFilePath(job.JobNo, ".log")).find("Sent OK => " + addresses[0]), std::string::npos)
          << "the session the log missed";
    }
    ResumeAndFinish(job.JobNo, addresses);
  }
}

// Messages written through the mail folder on a disk far smaller than the workers' messages together: a worker's
// files there are gone once its message is encoded, not kept through its session, so the job finishes. The server
// holds each session open after it took the message, as a slow one does.
TEST_F(LocalFailure, MessagesThroughTheMailFolderFitASmallDisk) {
  const SmallDisk disk("mail-folder", 2 << 20);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path data = disk.folder();
  SetDataFolder(data.string());
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  test::MailServer server(dir_, "slow", {"--quit-delay", "0.3"});
  ASSERT_TRUE(server.port());
  const std::vector<std::string> addresses = Addresses("small", 200);
  std::vector<std::string> rows;
  for (const std::string& address : addresses) rows.push_back(address + ",Name,City");
  // 32 workers with some 80 KB of bodies each: 2.5 MB were they all on the disk at once.
  JobRecord job = MakeJob(MakeAccount(server.port()).AccountNo, MakeList(rows), 32);
  std::string html = "<html><body>";
  while (html.size() < 60000) html += "<p>Dear (%Name%) of (%City%), a line of the news to fill the page.</p>\r\n";
  test::WriteFile(JobFilePath(job.JobNo, ".htm"), html + "</body></html>");
  test::WriteFile(JobFilePath(job.JobNo, ".txt"), html.substr(0, 20000));

  test::PeakFiles mail_files(DataPath("mail"));
  ASSERT_TRUE(mail_files.ok());
  {
    const NoFilesInMemory none(true);
    ASSERT_TRUE(none.taken());
    ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
    ASSERT_EQ(StartJob(job.JobNo), 1);
    ASSERT_TRUE(test::WaitUntil([&] { return Stopped(job.JobNo); }));
  }
  ASSERT_EQ(JobStatus(job.JobNo), kJobFinished) << platform::EditText(log_edit_);
  // Two bodies for each of a few messages being encoded, never a message's files for each of the 32 sessions.
  const int peak = mail_files.Peak();
  EXPECT_GE(peak, 2) << "the bodies went through the mail folder";
  EXPECT_LE(peak, 16);
  std::map<std::string, int> received;
  for (const auto& [rcpt, count] : server.CountByRecipient()) received[rcpt] = count;
  EXPECT_EQ(received, Once(addresses));
  ResultSummaryRecord summary;
  LoadResultSummary(job.JobNo, &summary);
  EXPECT_EQ(summary.Succeeded, static_cast<int>(addresses.size()));
  EXPECT_EQ(summary.Failed, 0);
  EXPECT_TRUE(fs::is_empty(DataPath("mail")));
  StopEngine();
  EXPECT_TRUE(NoJobThreadLeft());
  SetDataFolder(dir_.path().string());
}

// The data folder on a tmpfs of its own, filled to the last byte while eight workers send, their bodies in memory or
// in the mail folder: every worker stops, the recipients not sent stay pending, and once space returns the results
// held in memory reach the disk and the job sends exactly the others.
TEST_F(LocalFailure, ADataFolderFillingUpMidJob) {
  for (const bool in_memory : {true, false}) {
    SCOPED_TRACE(in_memory ? "bodies in memory" : "bodies in the mail folder");
    FillUpMidJob(in_memory);
    if (HasFatalFailure() || IsSkipped()) return;
  }
}

void LocalFailure::FillUpMidJob(bool in_memory) {
  const SmallDisk disk(in_memory ? "memory" : "folder", SmallDisk::kDiskSize);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path data = disk.folder();
  const NoFilesInMemory none(!in_memory);
  ASSERT_EQ(none.taken(), !in_memory);
  SetDataFolder(data.string());
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  const std::vector<std::string> addresses = Addresses(in_memory ? "memory" : "folder", 400);
  JobRecord job = Job(addresses, 8);
  const int before = server_.MessageCount();
  ASSERT_EQ(StartEngine(main_window_, log_edit_), 1);
  ASSERT_EQ(StartJob(job.JobNo), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return server_.MessageCount() >= before + 40; }));
  // Filled to the last byte: a large write, then single bytes until none fits.
  const std::string filler = (data / "filler").string();
  {
    platform::File file;
    ASSERT_EQ(file.Open(filler, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate), 0);
    const std::string block(1 << 16, 'x');
    while (file.WriteAll(block) == 0) {
    }
    int error = 0;
    while ((error = file.WriteAll("x")) == 0) {
    }
    EXPECT_EQ(error, ENOSPC);
  }
  ASSERT_TRUE(test::WaitUntil([&] { return Stopped(job.JobNo); })) << "the job went on";
  const std::map<std::string, int> results = Results(job.JobNo, addresses);
  std::map<std::string, int> expected;
  const std::map<std::string, int> received = Received(addresses);
  EXPECT_LT(received.size(), addresses.size()) << "the disk filled up after the last message";
  for (const auto& [rcpt, count] : received) {
    EXPECT_EQ(count, 1) << rcpt;
    expected[rcpt] = 1;
  }
  for (const std::string& address : addresses) expected.emplace(address, 0);
  EXPECT_EQ(results, expected) << "sent or pending, none failed";
  EXPECT_TRUE(test::WaitUntil([&] {
    const std::string pane = platform::EditText(log_edit_);
    const size_t paused = pane.find("Newsletter Paused: ");
    return paused != std::string::npos && pane.find("(No space left on device)", paused) != std::string::npos;
  })) << platform::EditText(log_edit_);

  // Space returns: the paused status, the log and the results held in memory reach the disk without a new run.
  ASSERT_EQ(platform::RemoveFile(filler), 0);
  EXPECT_TRUE(test::WaitUntil([&] { return JobStatus(job.JobNo) == kJobPaused; }));
  EXPECT_TRUE(test::WaitUntil([&] {
    return test::ReadFile(JobFilePath(job.JobNo, ".log")).find("Newsletter Paused: ") != std::string::npos;
  }));
  EXPECT_TRUE(test::WaitUntil([&] {
    platform::IniFile report;
    if (!platform::LoadIniFile(JobFilePath(job.JobNo, ".rpt"), &report)) return false;
    for (const auto& [address, result] : expected) {
      if (report.Get(address, "SentResult").value_or("0") != std::to_string(result)) return false;
    }
    return true;
  })) << "the report file holds every result sent";

  ResumeAndFinish(job.JobNo, addresses);
  // Nothing may touch the tmpfs once it goes.
  StopEngine();
  EXPECT_TRUE(NoJobThreadLeft());
  EXPECT_EQ(FlushJobReport(job.JobNo, true), 1);
  SetDataFolder(dir_.path().string());
}

}  // namespace
}  // namespace torvane
