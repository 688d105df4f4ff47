#include "torvane/core/report/report_store.h"

#include "platform/file_bytes.h"
#include "platform/memory_pages.h"
#include "torvane/core/report/report_journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace torvane::detail {

using Clock = std::chrono::steady_clock;

namespace {

// The journal is folded into the file once it holds this share of the file's size, and at least kMinJournal bytes:
// the bytes written for a running job are then a fixed multiple of what changed, however large its report.
constexpr std::uint64_t kJournalShare = 4;
constexpr std::uint64_t kMinJournal = 256 * 1024;
// Changes that are in no journal are written once the report was left alone this long.
constexpr Clock::duration kQuiet = std::chrono::seconds(1);
constexpr Clock::duration kRetryAfterFailure = std::chrono::seconds(2);
constexpr Clock::duration kIdleDrop = std::chrono::seconds(30);
constexpr Clock::duration kIdleCheck = std::chrono::seconds(5);
constexpr size_t kWritePiece = 1 << 20;

std::uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

}  // namespace

struct ReportEntry {
  explicit ReportEntry(std::string file) : path(std::move(file)) {}

  const std::string path;
  std::mutex file_mutex;  // held while the file is written; taken before mutex
  std::mutex mutex;       // guards everything below
  bool loaded = false;
  bool exists = false;
  bool dirty = false;        // changes the file does not hold yet (nor a write under way)
  bool unjournaled = false;  // some of them are in no journal: only a write of the file keeps them
  bool writing = false;      // a write is under way with the state lock released
  bool dead = false;         // dropped from the store: users take a fresh entry
  platform::IniFile ini;
  platform::FileStamp disk;       // the file as last read or written here
  std::uint64_t journaled = 0;    // bytes journaled since the last write began
  Clock::time_point last_use = Clock::now();
  Clock::time_point last_change{};
  Clock::time_point retry_at{};   // after a failed write
  JournalFile journal;            // open for appending while values are journaled
  bool old_journal = false;       // the previous journal exists; guarded by file_mutex and mutex

  std::string JournalPath() const { return path + ".journal"; }
  std::string OldJournalPath() const { return path + ".journal.old"; }

  // Reads the file and then the values journaled since its last write; true when any were taken again.
  bool Load();
  // For a report whose file holds every value, or that is gone: its journals are no longer needed.
  void DeleteJournals();
  // Whether the journal has grown enough to be folded into the file.
  bool JournalFull() const { return journaled >= std::max<std::uint64_t>(kMinJournal, disk.size / kJournalShare); }
  // Whether the flusher writes the report now; otherwise wake_at is lowered to when it may.
  bool WriteDue(Clock::time_point now, Clock::time_point& wake_at) const;
};

void ReportEntry::DeleteJournals() {
  journal.Close();
  unlink(JournalPath().c_str());
  unlink(OldJournalPath().c_str());
  old_journal = false;
}

bool ReportEntry::Load() {
  std::string bytes;
  platform::FileStamp stamp;
  exists = platform::ReadFileBytes(path, &bytes, &stamp) == 0;
  ini = exists ? platform::IniFile::FromBytes(bytes) : platform::IniFile();
  disk = exists ? stamp : platform::FileStamp{};
  loaded = true;
  dirty = unjournaled = false;
  journaled = 0;
  if (!exists) {
    // Journals left without their report (a reset or a new report cut short by a kill) belong to no report.
    DeleteJournals();
    return false;
  }
  journal.Close();
  old_journal = access(OldJournalPath().c_str(), F_OK) == 0;
  bytes = {};
  const int replayed = ReplayJournal(OldJournalPath(), ini) + ReplayJournal(JournalPath(), ini);
  if (replayed == 0) return false;
  dirty = true;
  journaled = FileSize(OldJournalPath()) + FileSize(JournalPath());
  return true;
}

bool ReportEntry::WriteDue(Clock::time_point now, Clock::time_point& wake_at) const {
  if (dead || !dirty || writing) return false;
  if (now < retry_at) {
    wake_at = std::min(wake_at, retry_at);
    return false;
  }
  if (JournalFull()) return true;
  if (!unjournaled) return false;
  if (now - last_change >= kQuiet) return true;
  wake_at = std::min(wake_at, last_change + kQuiet);
  return false;
}

namespace {

class ReportStore {
 public:
  static ReportStore& Get() {
    // Never destroyed: detached threads may still use it while the process exits; pending changes are written by
    // the exit handler instead.
    static ReportStore* store = [] {
      auto* created = new ReportStore;
      std::atexit([] { FlushAllReports(false); });
      return created;
    }();
    return *store;
  }

  // The report's entry; starts the flusher on first use.
  std::shared_ptr<ReportEntry> Acquire(const std::string& path) {
    std::lock_guard guard(mutex_);
    // A thread of the C++ library, not the platform's: it only writes files, and in the Windows program a thread
    // the platform starts is one of Wine's, which the process's exit could find waiting here and end by force.
    if (!flusher_started_) {
      std::thread([this] { FlusherLoop(); }).detach();
      flusher_started_ = true;
    }
    auto& slot = entries_[path];
    if (!slot) slot = std::make_shared<ReportEntry>(path);
    return slot;
  }

  std::shared_ptr<ReportEntry> Find(const std::string& path) {
    std::lock_guard guard(mutex_);
    auto found = entries_.find(path);
    return found == entries_.end() ? nullptr : found->second;
  }

  std::vector<std::shared_ptr<ReportEntry>> All() {
    std::lock_guard guard(mutex_);
    std::vector<std::shared_ptr<ReportEntry>> all;
    all.reserve(entries_.size());
    for (auto& [path, entry] : entries_) all.push_back(entry);
    return all;
  }

  // Takes the entry out of the store; the caller holds its state lock and has marked it dead.
  void Remove(const ReportEntry& entry) {
    std::lock_guard guard(mutex_);
    auto found = entries_.find(entry.path);
    if (found != entries_.end() && found->second.get() == &entry) entries_.erase(found);
  }

  // Called when a report may soon need writing.
  void Wake() {
    if (!work_.exchange(true)) wake_.release();
  }

 private:
  void FlusherLoop();
  // Sleeps until Wake or the time (max: no time). A semaphore holds no lock while it waits: a flusher ended in the
  // wait (the window system ends every other thread when the process exits) leaves the store free for the exit
  // handler, which a lock held by the ended thread would block for good.
  void WaitForWork(Clock::time_point until);

  std::mutex mutex_;  // guards the fields below; never held while taking an entry's locks
  std::unordered_map<std::string, std::shared_ptr<ReportEntry>> entries_;
  bool flusher_started_ = false;
  // Raised by Wake, with one release of the semaphore per raise; lowered by the flusher once it took that release.
  std::atomic<bool> work_ = false;
  std::counting_semaphore<> wake_{0};
};

// Writes the report with its pending changes. With keep_locked the state lock stays held during the write (nobody
// can change the report meanwhile); otherwise it is released between the pieces of the file, so that the workers can
// store results while a large report goes to disk. The caller holds the entry's file lock and its state lock. False
// when the write failed: the file and the journals are then as they were, and the changes stay pending.
bool WriteEntry(ReportEntry& entry, std::unique_lock<std::mutex>& state, bool keep_locked) {
  if (entry.dead || !entry.dirty) return true;
  // Values journaled from here on go to a new journal; the previous one goes once this write is on disk (or stays
  // for the next write, which then covers it too, when this one fails).
  entry.journal.Close();
  if (!entry.old_journal) {
    entry.old_journal = rename(entry.JournalPath().c_str(), entry.OldJournalPath().c_str()) == 0;
  }
  const std::uint64_t journaled_before = entry.journaled;
  entry.dirty = entry.unjournaled = false;
  entry.journaled = 0;
  entry.writing = true;
  // Section by section, straight to the file. The file need not be one moment's state: whatever changes meanwhile is
  // also in the new journal, whose values are set again over the file's when the report is read.
  // A long section (the list of every address) is written from the report itself with the lock held: a copy would
  // add the largest section of a million-address report to the memory it takes.
  platform::FileReplacement file(entry.path);
  std::string piece;
  piece.reserve(kWritePiece + kWritePiece / 4);
  std::string_view long_section;
  size_t next = 0;
  bool ok = true;
  for (bool done = false; ok && !done;) {
    piece.clear();
    done = entry.ini.AppendBytes(piece, long_section, next, kWritePiece);
    if (!long_section.empty()) {
      ok = file.Write(long_section);
      continue;
    }
    if (!keep_locked) state.unlock();
    ok = file.Write(piece);
    if (!keep_locked) state.lock();
  }
  platform::FileStamp stamp;
  if (!keep_locked) state.unlock();
  ok = ok && file.Commit(&stamp);
  if (!keep_locked) state.lock();
  entry.writing = false;
  if (ok) {
    if (entry.old_journal) unlink(entry.OldJournalPath().c_str());
    entry.old_journal = false;
    entry.disk = stamp;
  } else {
    // Everything written since the last write that succeeded is still to come, and only partly journaled.
    entry.dirty = entry.unjournaled = true;
    entry.journaled += journaled_before;
    entry.retry_at = Clock::now() + kRetryAfterFailure;
  }
  return ok;
}

void ReportStore::WaitForWork(Clock::time_point until) {
  const bool woken = until == Clock::time_point::max() ? (wake_.acquire(), true) : wake_.try_acquire_until(until);
  if (woken) work_.store(false);
}

void ReportStore::FlusherLoop() {
  for (;;) {
    Clock::time_point wake_at = Clock::time_point::max();
    bool idle = false;
    {
      std::lock_guard guard(mutex_);
      idle = entries_.empty();
    }
    if (idle) WaitForWork(wake_at);
    const Clock::time_point now = Clock::now();
    bool wrote = false;
    for (const std::shared_ptr<ReportEntry>& entry : All()) {
      std::unique_lock file_lock(entry->file_mutex, std::defer_lock);
      std::unique_lock state(entry->mutex);
      if (entry->dead) continue;
      if (entry->WriteDue(now, wake_at)) {
        state.unlock();
        file_lock.lock();
        state.lock();
        WriteEntry(*entry, state, false);
        if (entry->dirty) entry->WriteDue(Clock::now(), wake_at);
        wrote = true;
      } else if (entry->loaded && !entry->dirty && !entry->writing && now - entry->last_use > kIdleDrop) {
        // Only once read: the journals beside a report not read yet may hold what an earlier process stored.
        entry->DeleteJournals();
        entry->dead = true;
        Remove(*entry);
        continue;
      }
      wake_at = std::min(wake_at, now + kIdleCheck);
    }
    if (wrote) platform::ReturnFreeHeap();
    if (wake_at != Clock::time_point::max()) WaitForWork(wake_at);
  }
}

}  // namespace

ReportAccess::ReportAccess(const std::string& path) {
  for (;;) {
    entry_ = ReportStore::Get().Acquire(path);
    lock_ = std::unique_lock(entry_->mutex);
    if (!entry_->dead) break;
    lock_.unlock();
  }
  ReportEntry& entry = *entry_;
  bool replayed = false;
  if (!entry.loaded) {
    replayed = entry.Load();
  } else if (!entry.dirty && !entry.writing && platform::StampFile(entry.path) != entry.disk) {
    replayed = entry.Load();  // replaced or deleted by someone else since
  }
  if (replayed && entry.JournalFull()) ReportStore::Get().Wake();
  entry.last_use = Clock::now();
  generation_ = entry.ini.generation();
}

ReportAccess::~ReportAccess() {
  ReportEntry& entry = *entry_;
  const bool was_unjournaled = entry.unjournaled;
  Commit();
  if (entry.ini.generation() != generation_) {
    entry.dirty = true;
    entry.last_change = Clock::now();
    entry.unjournaled = entry.unjournaled || edited_;
  }
  // The flusher learns of changes that only a write keeps once, and then goes by the time of the last one.
  const bool wake = entry.unjournaled && !was_unjournaled;
  lock_.unlock();
  if (wake) ReportStore::Get().Wake();
}

bool ReportAccess::exists() const { return entry_->exists; }

const platform::IniFile& ReportAccess::ini() const { return entry_->ini; }

platform::IniFile& ReportAccess::Edit() {
  entry_->exists = true;
  edited_ = true;
  return entry_->ini;
}

void ReportAccess::Record(std::string_view section, std::string_view key, std::string_view value) {
  entry_->exists = true;
  if (!entry_->ini.Set(section, key, value)) return;
  AppendJournalLine(journal_, section, key, value);
}

bool ReportAccess::Commit() {
  if (journal_.empty()) return true;
  ReportEntry& entry = *entry_;
  const bool was_full = entry.JournalFull();
  const bool written = entry.journal.Append(entry.JournalPath(), journal_);
  if (written) {
    entry.journaled += journal_.size();
  } else {
    entry.unjournaled = true;  // left to the next write of the file
  }
  journal_.clear();
  if (written && !was_full && entry.JournalFull()) ReportStore::Get().Wake();
  return written;
}

int FlushReport(const std::string& path, bool release) {
  std::shared_ptr<ReportEntry> entry = ReportStore::Get().Find(path);
  if (!entry) return 1;
  std::lock_guard file_lock(entry->file_mutex);
  std::unique_lock state(entry->mutex);
  if (entry->dead) return 1;
  if (!WriteEntry(*entry, state, release)) return 0;
  if (release) {
    entry->DeleteJournals();  // nothing was recorded during the write: the file holds every value
    entry->dead = true;
    ReportStore::Get().Remove(*entry);
    state.unlock();
    platform::ReturnFreeHeap();
  }
  return 1;
}

void DiscardReport(const std::string& path) {
  std::shared_ptr<ReportEntry> entry = ReportStore::Get().Find(path);
  if (!entry) {
    // Not held here, but journals of an earlier process may lie beside the file.
    ReportEntry(path).DeleteJournals();
    return;
  }
  std::lock_guard file_lock(entry->file_mutex);
  std::lock_guard state(entry->mutex);
  entry->DeleteJournals();
  entry->dead = true;
  ReportStore::Get().Remove(*entry);
}

int FlushAllReports(bool release) {
  int result = 1;
  for (const std::shared_ptr<ReportEntry>& entry : ReportStore::Get().All()) {
    if (!FlushReport(entry->path, release)) result = 0;
  }
  return result;
}

}  // namespace torvane::detail
