// Saves on a data folder whose disk fills up (tests/core/small_disk.h): each failure is reported, and leaves nothing
// torn and nothing stored lost.
#include "platform/file_io.h"
#include "tests/core/job_fixture.h"
#include "tests/core/report_journal_fixture.h"
#include "tests/core/small_disk.h"
#include "torvane/core/store/job_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.path().extension() == ".tmp") found.push_back(file.path().filename().string());
  }
  return found;
}

class SmallDiskJob : public test::JobFixture {
 protected:
  void SetUp() override {
    if (!disk_.ready()) GTEST_SKIP() << SmallDisk::why();
    SetDataFolder(disk_.folder());
    ASSERT_EQ(PrepareDataSubFolders(), 1);
  }

  SmallDisk disk_;
};

// The build is in no journal: a report the disk does not take leaves the job unprepared, to be built again.
TEST_F(SmallDiskJob, AReportTheDiskDoesNotTakeIsNotPrepared) {
  std::string list = "Email,Name,City\r\n";
  for (int i = 0; i < 200; ++i) list += "r" + std::to_string(i) + "@x.org,R " + std::to_string(i) + ",C\r\n";
  const int job_no = MakeJob(MakeTextList(list), 1);
  SetJob(job_no, kJobSending, kJobSendAll, 0);
  ASSERT_EQ(disk_.Fill(), ENOSPC) << "the system's disk-full error, as the callers know it";
  // Room for the job's record, not for its report of some 40 KB.
  ASSERT_EQ(disk_.LeaveRoom(4 * kPage), 0);
  EXPECT_EQ(PrepareJobRun(job_no, nullptr), 0);
  EXPECT_EQ(Job(job_no).BuildFlag, 0);
  EXPECT_EQ(TemporaryFiles(DataPath("jobs")), std::vector<std::string>{});
  ASSERT_EQ(disk_.Free(), 0);
  ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  EXPECT_EQ(Job(job_no).BuildFlag, 1);
  EXPECT_EQ(Totals(job_no).TotalValid, 200);
}

// A record is replaced in one step: one the disk does not take (a new file needs a page) leaves the one before.
TEST_F(SmallDiskJob, ARecordTheDiskDoesNotTakeKeepsTheOneBefore) {
  const int job_no = MakeJob(MakeTextList("Email\r\na@x.org\r\n"));
  JobRecord job = Job(job_no);
  ASSERT_EQ(disk_.Fill(), ENOSPC);
  job.JobName = "renamed";
  EXPECT_EQ(SaveJob(job), 0);
  EXPECT_EQ(Job(job_no).JobName, "job");
  EXPECT_EQ(TemporaryFiles(DataPath("jobs")), std::vector<std::string>{});
  ASSERT_EQ(disk_.Free(), 0);
  EXPECT_EQ(SaveJob(job), 1);
  EXPECT_EQ(Job(job_no).JobName, job.JobName);
}

}  // namespace

namespace journal_test {
namespace {

const test::ChildStep kSave("save", &SaveStep);
const test::ChildStep kSaveAndWriteOut("save-and-write-out", &SaveAndWriteOutStep);
const test::ChildStep kWriteOut("write-out", &WriteOutStep);

// Stores result 1, which the full disk takes only in part, then with room again (args[1], the filler, gone) result 2.
int ShortSave(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  if (SaveResult(Result(1)) != 0) return 10;  // the failure is reported
  if (platform::RemoveFile(args.at(1)) != 0) return 11;
  return SaveResult(Result(2)) == 1 ? 0 : 12;
}
const test::ChildStep kShortSave("short-save", &ShortSave);

// Eight threads store results at once on the full disk, as workers do, so that one thread's lines often go out in another's write:
// each store that fails says why in errno, as the engine's pause tells the user. 0 when every failure said "disk
// full"; 10 when none failed, 11 when one said something else.
int SaveAtOnce(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  std::atomic<int> failed{0}, unexplained{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failed, &unexplained] {
      for (int i = 0; i < 200; ++i) {
        ReportRecord record = Result(t % kAddresses);
        record.SentTime = std::to_string(t) + "-" + std::to_string(i);  // each store changes the report
        errno = 0;
        if (SaveMessageResults(kJob, {record}, true, nullptr) == 1) continue;
        ++failed;
        if (errno != ENOSPC) ++unexplained;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return failed == 0 ? 10 : unexplained == 0 ? 0 : 11;
}
const test::ChildStep kSaveAtOnce("save-at-once", &SaveAtOnce);

class SmallDiskJournal : public ReportJournal {
 protected:
  SmallDiskJournal() {
    folder_ = disk_.folder();
    report_ = folder_ + "/jobs/0000000005.rpt";
    journal_ = report_ + ".journal";
  }
  void SetUp() override {
    if (!disk_.ready()) GTEST_SKIP() << SmallDisk::why();
    ReportJournal::SetUp();
  }

  std::uint64_t JournalSize() const { return fs::exists(journal_) ? fs::file_size(journal_) : 0; }

  SmallDisk disk_;
};

// The disk takes the first bytes of a result's journal lines (the room left in the journal's last page), not all of
// them: the store fails, and what reached the disk is never read as a result.
TEST_F(SmallDiskJournal, AShortWriteLeavesNoPartOfItsLines) {
  const std::string expected = Expected({"0", "2"});
  // The result whose lines did not fit stays in memory, and may reach the disk with the report's own write.
  const std::string also_written = Expected({"0", "1", "2"});
  // The sizes of the lines: a first store of result 0 (with what starts a journal), each further one, and result 1's.
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0"}), 0);
  const std::uint64_t first = JournalSize();
  ASSERT_EQ(InChild("save", {"0"}), 0);
  const std::uint64_t again = JournalSize() - first;
  ASSERT_EQ(InChild("save", {"1"}), 0);
  const std::uint64_t lines = JournalSize() - first - again;
  ASSERT_GT(again, 0u);
  ASSERT_LT(again, kPage);
  // Journals that end short of a page's end by fewer bytes than result 1's lines: two such rooms.
  int tried = 0;
  std::vector<std::string> stores{"0"};
  for (std::uint64_t size = first; tried < 2 && stores.size() < 4 * kPage / again; size += again) {
    const std::uint64_t room = (kPage - size % kPage) % kPage;
    if (room > 0 && room < lines) {
      SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(lines) + " bytes");
      ++tried;
      Reset(nullptr);
      ASSERT_EQ(InChild("save", stores), 0);
      ASSERT_EQ(JournalSize(), size);
      ASSERT_EQ(disk_.Fill(), ENOSPC);
      ASSERT_EQ(InChild("short-save", {disk_.filler()}), 0);
      const std::string written = WrittenOut();
      EXPECT_TRUE(written == expected || written == also_written) << written;
    }
    stores.push_back("0");
  }
  EXPECT_EQ(tried, 2) << "journals of " << first << " bytes and " << again << " more a store";
}

TEST_F(SmallDiskJournal, EveryStoreTheDiskRefusesSaysWhy) {
  Reset(nullptr);
  ASSERT_EQ(disk_.Fill(), ENOSPC);
  EXPECT_EQ(InChild("save-at-once"), 0);
}

TEST_F(SmallDiskJournal, AReportWriteThatFailsLosesNothingStored) {
  const std::string expected = Expected({"0", "1", "2"});
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0", "1", "2"}), 0);
  ASSERT_EQ(disk_.Fill(), ENOSPC);
  EXPECT_NE(InChild("write-out"), 0) << "the failure is reported";
  EXPECT_EQ(test::ReadFile(report_), FreshReport()) << "the file is as it was";
  EXPECT_EQ(TemporaryFiles(folder_ + "/jobs"), std::vector<std::string>{});
  ASSERT_EQ(disk_.Free(), 0);
  EXPECT_EQ(WrittenOut(), expected) << "the journal still holds every result";
}

}  // namespace
}  // namespace journal_test
}  // namespace torvane
