// A report's journal and the report itself on a full disk, made with a file size limit (Linux only: the Windows
// build has no such limit to set): a short write leaves no part of its lines, and a report write that fails loses
// nothing stored.
#include "tests/core/report_journal_fixture.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace torvane::journal_test {
namespace {

const test::ChildStep kSave("save", &SaveStep);
const test::ChildStep kSaveAndWriteOut("save-and-write-out", &SaveAndWriteOutStep);
const test::ChildStep kWriteOut("write-out", &WriteOutStep);

// Makes writes past limit bytes of a file come back short, as on a full disk; false when it cannot.
bool LimitFileSize(rlim_t limit, rlimit* old) {
  signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, old);
  rlimit low = *old;
  low.rlim_cur = limit;
  return setrlimit(RLIMIT_FSIZE, &low) == 0;
}

// Stores result 1 with room for args[1] bytes of journal, which fails; then result 2 with room enough.
int ShortSave(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  rlimit old{};
  if (!LimitFileSize(std::strtoull(args.at(1).c_str(), nullptr, 10), &old)) return 10;
  if (SaveResult(Result(1)) != 0) return 11;  // the failure is reported
  setrlimit(RLIMIT_FSIZE, &old);
  return SaveResult(Result(2)) == 1 ? 0 : 12;
}
const test::ChildStep kShortSave("short-save", &ShortSave);

// Stores results 0 to 2, then writes the report out on a disk that takes no more than half of it.
int FailedWriteOut(const std::vector<std::string>& args) {
  SetDataFolder(args.at(0));
  for (int i = 0; i < 3; ++i) {
    if (SaveResult(Result(i)) != 1) return 10;
  }
  rlimit old{};
  if (!LimitFileSize(FreshReport().size() / 2, &old)) return 11;
  return FlushJobReport(kJob, false) == 0 ? 0 : 12;  // the failure is reported
}
const test::ChildStep kFailedWriteOut("failed-write-out", &FailedWriteOut);

TEST_F(ReportJournal, AShortWriteLeavesNoPartOfItsLines) {
  const std::string expected = Expected({"0", "2"});
  // The result whose lines did not fit stays in memory, and may reach the disk with the report's own write.
  const std::string also_written = Expected({"0", "1", "2"});
  Reset(nullptr);
  ASSERT_EQ(InChild("save", {"0"}), 0);
  const std::string first = test::ReadFile(journal_);
  // Lengths the disk can take of the second result's lines, from nothing to all but their last byte (every third: the
  // cut test goes through each byte).
  size_t lines_size = 0;
  {
    Reset(&first);
    ASSERT_EQ(InChild("save", {"1"}), 0);
    lines_size = test::ReadFile(journal_).size() - first.size();
  }
  std::vector<size_t> rooms;
  for (size_t room = 0; room < lines_size; room += 3) rooms.push_back(room);
  rooms.push_back(lines_size - 1);
  for (size_t room : rooms) {
    Reset(&first);
    ASSERT_EQ(InChild("short-save", {std::to_string(first.size() + room)}), 0) << "room for " << room << " bytes";
    const std::string written = WrittenOut();
    EXPECT_TRUE(written == expected || written == also_written) << "room for " << room << " bytes:\n" << written;
  }
}

TEST_F(ReportJournal, AReportWriteThatFailsLosesNothingStored) {
  const std::string expected = Expected({"0", "1", "2"});
  Reset(nullptr);
  ASSERT_EQ(InChild("failed-write-out"), 0);
  EXPECT_EQ(test::ReadFile(report_), FreshReport()) << "the file is as it was";
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "jobs")) {
    EXPECT_FALSE(file.path().extension() == ".tmp") << "a temporary file is left: " << file.path();
  }
  EXPECT_EQ(WrittenOut(), expected) << "the journal still holds every result";
}

}  // namespace
}  // namespace torvane::journal_test
