// The recipients data preview on large sources: opening a 1,000,000-row text file and SQLite table and reading the
// first DataPreviewMax (50) rows, as the list dialogs do, beside the same with the source's total counted (what a
// list's open costs a job). Time is the median of several rounds; memory is the growth of the resident set while
// the rows are read, for a 10,000-row and a 1,000,000-row source, which should not differ. Run by hand:
//   build/bin/list_preview_bench
#include "torvane/core/recipients/recipient_reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace torvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPreviewRows = 50;
constexpr int kRounds = 5;

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Preview {
  double seconds = 0;
  long grown_kb = 0;
  int rows = 0;
};

// Opens, reads the first rows as the preview does, closes.
Preview ReadFirstRows(const RecipientsListSettings& settings, SourceTotal total) {
  RecipientsListRecord list;
  static_cast<RecipientsListSettings&>(list) = settings;
  Preview preview;
  const long before = ResidentKilobytes();
  const auto start = Clock::now();
  if (OpenRecipientSource(list, total)) {
    while (preview.rows < kPreviewRows && !RecipientSourceAtEnd(list) && ReadRecipientRecord(list)) {
      NextRecipientRecord(list);
      ++preview.rows;
    }
  }
  preview.grown_kb = ResidentKilobytes() - before;
  CloseRecipientSource(list);
  preview.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return preview;
}

// The resident growth of one preview in a fresh process, so that no earlier round's heap hides it.
long FreshGrowthKilobytes(const RecipientsListSettings& list, SourceTotal total) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const long grown = ReadFirstRows(list, total).grown_kb;
    (void)!write(channel[1], &grown, sizeof grown);
    _exit(0);
  }
  long grown = -1;
  close(channel[1]);
  (void)!read(channel[0], &grown, sizeof grown);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return grown;
}

Preview Median(const RecipientsListSettings& list, SourceTotal total) {
  std::vector<Preview> rounds;
  for (int i = 0; i < kRounds; ++i) rounds.push_back(ReadFirstRows(list, total));
  std::sort(rounds.begin(), rounds.end(), [](const Preview& a, const Preview& b) { return a.seconds < b.seconds; });
  Preview median = rounds[kRounds / 2];
  median.grown_kb = FreshGrowthKilobytes(list, total);
  return median;
}

RecipientsListSettings TextList(const std::string& path) {
  RecipientsListSettings list;
  list.TargetFile = path;
  list.FieldEmail = "email";
  return list;
}

// The SQLite driver fetches a whole result before the first row unless told to step through it.
RecipientsListSettings SqliteList(const std::string& path, bool step) {
  RecipientsListSettings list;
  list.RcptlistType = kListDatabase;
  list.ConnectString = std::string("DRIVER=") + SQLITE_ODBC_DRIVER + ";Database=" + path + ";NoCreat=1" +
                       (step ? ";StepAPI=1" : "");
  list.SQL = "select * from [people]";
  list.FieldEmail = "email";
  return list;
}

void MakeText(const std::string& path, long rows) {
  std::ofstream out(path, std::ios::binary);
  out << "email,name,city\r\n";
  for (long i = 1; i <= rows; ++i) out << "user" << i << "@example.test,Name " << i << ",City " << i % 97 << "\r\n";
}

bool MakeSqlite(const std::string& path, long rows) {
  const std::string make = "sqlite3 '" + path +
                           "' \"CREATE TABLE people (email TEXT, name TEXT, city TEXT);"
                           " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(rows) +
                           ") INSERT INTO people SELECT 'user' || i || '@example.test', 'Name ' || i, 'City ' || (i % 97)"
                           " FROM n;\"";
  return std::system(make.c_str()) == 0;
}

void Report(const char* source, long rows, const Preview& preview, const Preview& counted) {
  std::printf("%-14s %8ld rows: first %d rows in %7.4f s, resident +%6ld KB   (total counted: %7.4f s, +%6ld KB)\n",
              source, rows, preview.rows, preview.seconds, preview.grown_kb, counted.seconds, counted.grown_kb);
}

}  // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvane-list-preview-bench";
  std::filesystem::create_directories(dir);
  for (long rows : {10000L, 1000000L}) {
    const std::string text = (dir / ("people-" + std::to_string(rows) + ".csv")).string();
    const std::string database = (dir / ("people-" + std::to_string(rows) + ".db")).string();
    MakeText(text, rows);
    std::filesystem::remove(database);
    if (!MakeSqlite(database, rows)) return 1;
    Report("text", rows, Median(TextList(text), SourceTotal::kSkip), Median(TextList(text), SourceTotal::kCount));
    for (bool step : {false, true}) {
      Report(step ? "sqlite StepAPI" : "sqlite", rows, Median(SqliteList(database, step), SourceTotal::kSkip),
             Median(SqliteList(database, step), SourceTotal::kCount));
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
