#include "tests/gui/support/held_database.h"

#include "tests/gui/support/host_program.h"
#include "tests/gui/support/test_files.h"

#include <vector>

namespace gui_test {
namespace {

// Makes the table when asked, takes the write lock, says so, and keeps it until the release file appears (a minute at
// most, so that a test that died leaves no lock behind); then says whether it was let go or gave up.
constexpr const char kHolder[] = R"(
import os, sqlite3, sys, time
path, release = sys.argv[1], sys.argv[2]
made = not os.path.exists(path)
db = sqlite3.connect(path, isolation_level=None)
if made:
    db.execute('CREATE TABLE people (email TEXT, name TEXT)')
    db.executemany('INSERT INTO people VALUES (?, ?)',
                   [('ann@example.com', 'Ann'), ('bob@example.com', 'Bob'), ('cy@example.com', 'Cy')])
db.execute('BEGIN EXCLUSIVE')
print('held', flush=True)
end = time.monotonic() + 60
while not os.path.exists(release) and time.monotonic() < end:
    time.sleep(0.01)
db.execute('ROLLBACK')
print('let go' if os.path.exists(release) else 'gave up', flush=True)
)";

}  // namespace

HeldDatabase::HeldDatabase(std::string path) : path_(std::move(path)), release_file_(path_ + ".release") {
  RemoveTree(release_file_);
  holder_ = std::make_unique<HostProgram>(
      std::vector<std::string>{"/usr/bin/python3", "-c", kHolder, HostPath(path_), HostPath(release_file_)});
  std::string line;
  held_ = holder_->ReadLine(&line) && line == "held";
}

bool HeldDatabase::Release() {
  if (!holder_) return false;
  WriteFile(release_file_, "");
  std::string line;
  const bool let_go = holder_->ReadLine(&line) && line == "let go";
  holder_.reset();
  held_ = false;
  RemoveTree(release_file_);
  return let_go;
}

}  // namespace gui_test
