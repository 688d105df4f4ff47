#include "torvane/core/report/report_store.h"

#include "platform/file_bytes.h"
#include "platform/memory_pages.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "torvane/core/report/report_journal.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace torvane::detail {

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<ReportClock> report_clock{&Clock::now};

Clock::time_point Now() { return report_clock.load()(); }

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
// A release writes again what changed during its write, this many times with the report free between the pieces.
constexpr int kFreeRewrites = 2;
// What the writes left free in the heap is given back at most this often.
constexpr Clock::duration kTrimInterval = std::chrono::seconds(60);
// The journal's lines reach the disk at most this long after their append: what a power cut can take. Waiting for the
// disk after every append would cost each message a flush.
constexpr Clock::duration kJournalFlush = std::chrono::seconds(1);

std::uint64_t FileSize(const std::string& path) {
  platform::FileInfo info;
  return platform::PathInfo(path, &info) == 0 ? info.size : 0;
}

}  // namespace

struct ReportEntry {
  explicit ReportEntry(std::string file) : path(std::move(file)) {}

  const std::string path;
  std::mutex file_mutex;  // held while the file is written; taken before mutex
  std::string write_piece;  // under file_mutex: kept from one write to the next, no heap churn per write
  std::timed_mutex mutex;  // guards everything below
  bool loaded = false;
  bool exists = false;
  bool dirty = false;        // changes the file does not hold yet (nor a write under way)
  // Some of them are in no journal: only a write of the file keeps them. Also set by the thread appending to the
  // journal, without the state lock, when its write failed.
  std::atomic<bool> unjournaled{false};
  bool writing = false;      // a write is under way with the state lock released
  bool dead = false;         // dropped from the store: users take a fresh entry
  ReportModel ini;
  platform::FileStamp disk;       // the file as last read or written here
  Clock::time_point last_use = Now();
  Clock::time_point last_change{};
  Clock::time_point retry_at{};   // after a failed write
  bool old_journal = false;       // the previous journal exists; guarded by file_mutex and mutex

  // Also changed by the thread appending to the journal, without the state lock.
  std::atomic<std::uint64_t> journaled{0};      // bytes journaled since the last write began
  std::atomic<std::uint64_t> fold_at{kMinJournal};  // the journal's size at which the file is written

  // The journal's appends. Lines are queued under the state lock, in the order their values were set, and appended by
  // one thread at a time without it: each queued batch in one write with those queued before it, so that readers and
  // writers of the report do not wait for the disk, and workers that store at once share one write.
  std::mutex journal_mutex;  // guards the fields below; taken after mutex, or alone
  std::condition_variable journal_done;
  // Open for appending while values are journaled; used by the appending thread only.
  JournalFile journal{path + ".journal"};
  std::string queued;           // lines not appended yet
  std::string appended;         // the lines being appended; used by the appending thread only
  std::uint64_t queued_batches = 0;
  std::uint64_t settled_batches = 0;  // appended, failed or dropped
  bool appending = false;
  // Recent failed writes: their first and last batch, and the system's error, which the thread whose batch it was
  // reports (the write may have been another thread's).
  struct FailedWrite {
    std::uint64_t first;
    std::uint64_t last;
    int error;
  };
  std::deque<FailedWrite> failed_batches;
  Clock::time_point flushed_at{};  // when the journal's last flush to the disk began
  bool unflushed = false;          // lines appended since then
  bool flushing = false;           // a flush is under way, without the lock

  const std::string& JournalPath() const { return journal.path(); }
  std::string OldJournalPath() const { return path + ".journal.old"; }

  // Reads the file and then the values journaled since its last write; true when any were taken again.
  bool Load();
  // For a report whose file holds every value, or that is gone: its journals are no longer needed, nor lines queued
  // for them.
  void DeleteJournals();
  // Whether the journal has grown enough to be folded into the file.
  bool JournalFull() const { return journaled >= fold_at; }
  void SetDisk(const platform::FileStamp& stamp) {
    disk = stamp;
    fold_at = std::max<std::uint64_t>(kMinJournal, disk.size / kJournalShare);
  }
  // Under the state lock: queues the lines and returns their batch's number for AppendQueued.
  std::uint64_t QueueLines(std::string& lines);
  // Appends the queued lines up to the batch, or waits for the thread that does. False, with errno set to why, when
  // the batch's write failed.
  bool AppendQueued(std::uint64_t batch);
  // The journal's file and queue for exclusive use: no append is under way while the lock is held.
  std::unique_lock<std::mutex> QuietJournal();
  // Under journal_mutex with no append under way: a handle of the journal to flush to the disk when lines appended are
  // due at now (folder: its name too), else one not valid and wake_at (when given) lowered to when they are due.
  platform::File TakeJournalFlush(Clock::time_point now, Clock::time_point* wake_at, bool* folder);
  // Without locks: flushes what was taken, then lets the next flush begin.
  void RunJournalFlush(platform::File file, bool folder);
  // The flusher's share of the journal's flushes: the last lines of a run, which no later append flushes.
  void FlushJournalIfDue(Clock::time_point now, Clock::time_point& wake_at);
  // Whether the flusher writes the report now; otherwise wake_at is lowered to when it may.
  bool WriteDue(Clock::time_point now, Clock::time_point& wake_at) const;
};

std::unique_lock<std::mutex> ReportEntry::QuietJournal() {
  std::unique_lock lock(journal_mutex);
  journal_done.wait(lock, [this] { return !appending; });
  return lock;
}

void ReportEntry::DeleteJournals() {
  std::unique_lock quiet = QuietJournal();
  journal.Close();
  platform::RemoveFile(JournalPath());
  platform::RemoveFile(OldJournalPath());
  old_journal = false;
  unflushed = false;
  queued.clear();
  settled_batches = queued_batches;
  journal_done.notify_all();
}

bool ReportEntry::Load() {
  platform::FileStamp stamp;
  ini = ReportModel();
  exists = LoadReportModel(path, &ini, &stamp);
  SetDisk(exists ? stamp : platform::FileStamp{});
  loaded = true;
  dirty = unjournaled = false;
  journaled = 0;
  if (!exists) {
    // Journals left without their report (a reset or a new report cut short by a kill) belong to no report.
    DeleteJournals();
    return false;
  }
  std::unique_lock quiet = QuietJournal();
  journal.Close();
  old_journal = platform::PathExists(OldJournalPath());
  const int replayed = ReplayJournal(OldJournalPath(), ini) + ReplayJournal(JournalPath(), ini);
  if (replayed == 0) return false;
  dirty = true;
  journaled = FileSize(OldJournalPath()) + FileSize(JournalPath());
  return true;
}

std::uint64_t ReportEntry::QueueLines(std::string& lines) {
  std::lock_guard lock(journal_mutex);
  queued += lines;
  lines.clear();
  return ++queued_batches;
}

platform::File ReportEntry::TakeJournalFlush(Clock::time_point now, Clock::time_point* wake_at, bool* folder) {
  if (!unflushed) return {};
  if (flushing || now - flushed_at < kJournalFlush) {
    if (wake_at) *wake_at = std::min(*wake_at, flushed_at + kJournalFlush);
    return {};
  }
  // A journal closed since is the previous journal now, which the report's write makes needless.
  unflushed = false;
  platform::File file = journal.SyncHandle(folder);
  if (file.valid()) {
    flushing = true;
    flushed_at = now;
  }
  return file;
}

void ReportEntry::FlushJournalIfDue(Clock::time_point now, Clock::time_point& wake_at) {
  bool folder = false;
  platform::File file;
  {
    std::unique_lock quiet = QuietJournal();
    file = TakeJournalFlush(now, &wake_at, &folder);
  }
  if (file.valid()) RunJournalFlush(std::move(file), folder);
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
    // The platform's plain thread: in the Windows program a bare C++ thread could take a signal meant for the
    // window system's threads, whose handler cannot run on it.
    if (!flusher_started_) flusher_started_ = platform::StartThread([this] { FlusherLoop(); });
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
    {
      std::lock_guard lock(wake_mutex_);
      work_ = true;
    }
    woken_.notify_one();
  }

 private:
  void FlusherLoop();
  // Sleeps until Wake or the time (max: no time). The wait holds no lock while it sleeps: a flusher ended in the wait
  // (the window system ends every other thread when the process exits) leaves the store free for the exit handler.
  // Not a std::counting_semaphore: GCC 12's could miss a release and leave the flusher asleep for good.
  void WaitForWork(Clock::time_point until);

  std::mutex mutex_;  // guards the fields below; never held while taking an entry's locks
  std::unordered_map<std::string, std::shared_ptr<ReportEntry>> entries_;
  bool flusher_started_ = false;
  // Raised by Wake, lowered by the flusher when it wakes; guarded by wake_mutex_, which only these two take.
  std::mutex wake_mutex_;
  std::condition_variable woken_;
  bool work_ = false;
};

}  // namespace

void ReportEntry::RunJournalFlush(platform::File file, bool folder) {
  if (file.Sync() != 0) {
    // Lines the disk may not hold: only a write of the file keeps them now.
    unjournaled = true;
    ReportStore::Get().Wake();
  }
  if (folder) platform::SyncFolder(platform::FolderOf(JournalPath()));
  file.Close();
  std::lock_guard lock(journal_mutex);
  flushing = false;
}

bool ReportEntry::AppendQueued(std::uint64_t batch) {
  constexpr size_t kFailuresKept = 256;
  std::unique_lock lock(journal_mutex);
  while (settled_batches < batch) {
    if (appending) {
      journal_done.wait(lock);
      continue;
    }
    appending = true;
    std::string& lines = appended;
    lines.swap(queued);
    const std::uint64_t first = settled_batches + 1, last = queued_batches;
    lock.unlock();
    const bool written = journal.Append(lines);
    const int error = written ? 0 : errno;
    bool woke = false;
    if (written) {
      const std::uint64_t before = journaled.fetch_add(lines.size());
      woke = before < fold_at && before + lines.size() >= fold_at;
    } else {
      unjournaled = true;  // left to the next write of the file
      woke = true;
    }
    lines.clear();
    lock.lock();
    // Flushed here when due, else by the flusher: it learns of the first lines appended since the last flush.
    platform::File flush;
    bool flush_folder = false;
    if (written) {
      const bool had_unflushed = unflushed;
      unflushed = true;
      flush = TakeJournalFlush(Now(), nullptr, &flush_folder);
      woke = woke || (!had_unflushed && unflushed);
    }
    // The two buffers trade places at each append: one that grew large is not kept.
    if (lines.capacity() > (1 << 20)) lines = {};
    if (!written) {
      failed_batches.push_back({first, last, error});
      if (failed_batches.size() > kFailuresKept) failed_batches.pop_front();
    }
    settled_batches = last;
    appending = false;
    journal_done.notify_all();
    if (woke || flush.valid()) {
      lock.unlock();
      if (woke) ReportStore::Get().Wake();
      if (flush.valid()) RunJournalFlush(std::move(flush), flush_folder);
      lock.lock();
    }
  }
  const auto failed = std::find_if(failed_batches.begin(), failed_batches.end(),
                                   [batch](const FailedWrite& write) { return write.first <= batch && batch <= write.last; });
  if (failed == failed_batches.end()) return true;
  errno = failed->error;
  return false;
}

namespace {

// Writes the report with its pending changes. With keep_locked the state lock stays held during the write (nobody
// can change the report meanwhile); otherwise it is released between the pieces of the file, so that the workers can
// store results while a large report goes to disk. The caller holds the entry's file lock and its state lock. False
// when the write failed: the file and the journals are then as they were, and the changes stay pending.
bool WriteEntry(ReportEntry& entry, std::unique_lock<std::timed_mutex>& state, bool keep_locked) {
  if (entry.dead || !entry.dirty) return true;
  // Values journaled from here on go to a new journal; the previous one goes once this write is on disk (or stays
  // for the next write, which then covers it too, when this one fails).
  std::uint64_t journaled_before = 0;
  {
    // Lines queued but not appended yet go to the new journal: they are set again over values the file holds too.
    std::unique_lock quiet = entry.QuietJournal();
    entry.journal.Close();
    if (!entry.old_journal) {
      entry.old_journal = platform::ReplaceWith(entry.JournalPath(), entry.OldJournalPath()) == 0;
    }
    journaled_before = entry.journaled.exchange(0);
    entry.dirty = entry.unjournaled = false;
  }
  entry.writing = true;
  // Section by section, straight to the file. The file need not be one moment's state: whatever changes meanwhile is
  // also in the new journal, whose values are set again over the file's when the report is read.
  // A long section (the list of every address) is written from the report itself with the lock held: a copy would
  // add the largest section of a million-address report to the memory it takes.
  platform::FileReplacement file(entry.path);
  std::string& piece = entry.write_piece;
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
    if (entry.old_journal) platform::RemoveFile(entry.OldJournalPath());
    entry.old_journal = false;
    entry.SetDisk(stamp);
  } else {
    // Everything written since the last write that succeeded is still to come, and only partly journaled.
    entry.dirty = entry.unjournaled = true;
    entry.journaled += journaled_before;
    entry.retry_at = Now() + kRetryAfterFailure;
  }
  return ok;
}

void ReportStore::WaitForWork(Clock::time_point until) {
  std::unique_lock lock(wake_mutex_);
  const auto raised = [this] { return work_; };
  if (until == Clock::time_point::max()) {
    woken_.wait(lock, raised);
  } else {
    woken_.wait_for(lock, until - Now(), raised);
  }
  work_ = false;
}

void ReportStore::FlusherLoop() {
  Clock::time_point last_trim{};
  for (;;) {
    Clock::time_point wake_at = Clock::time_point::max();
    bool idle = false;
    {
      std::lock_guard guard(mutex_);
      idle = entries_.empty();
    }
    if (idle) WaitForWork(wake_at);
    const Clock::time_point now = Now();
    bool wrote = false;
    for (const std::shared_ptr<ReportEntry>& entry : All()) {
      entry->FlushJournalIfDue(now, wake_at);
      std::unique_lock file_lock(entry->file_mutex, std::defer_lock);
      std::unique_lock state(entry->mutex);
      if (entry->dead) continue;
      if (entry->WriteDue(now, wake_at)) {
        state.unlock();
        file_lock.lock();
        state.lock();
        WriteEntry(*entry, state, false);
        if (entry->dirty) entry->WriteDue(Now(), wake_at);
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
    // Rarely: a trim walks and locks every thread's heap, which many workers busy with their messages feel.
    if (wrote && now - last_trim >= kTrimInterval) {
      platform::ReturnFreeHeap();
      last_trim = now;
    }
    if (wake_at != Clock::time_point::max()) WaitForWork(wake_at);
  }
}

}  // namespace

ReportAccess::ReportAccess(const std::string& path, std::chrono::milliseconds patience) {
  for (;;) {
    entry_ = ReportStore::Get().Acquire(path);
    lock_ = std::unique_lock(entry_->mutex, std::defer_lock);
    if (patience == kNoLimit) {
      lock_.lock();
    } else if (!lock_.try_lock_for(patience)) {
      entry_.reset();
      return;
    }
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
  entry.last_use = Now();
  generation_ = entry.ini.generation();
}

ReportAccess::~ReportAccess() {
  if (!entry_) return;  // ended
  const std::uint64_t batch = Queue();
  Unlock();
  if (batch) entry_->AppendQueued(batch);
}

std::uint64_t ReportAccess::Queue() {
  if (journal_.empty()) return 0;
  EndJournalRecord(journal_);
  return entry_->QueueLines(journal_);
}

void ReportAccess::Unlock() {
  ReportEntry& entry = *entry_;
  const bool was_unjournaled = entry.unjournaled;
  if (entry.ini.generation() != generation_) {
    entry.dirty = true;
    entry.last_change = Now();
    entry.unjournaled = entry.unjournaled || edited_;
  }
  // The flusher learns of changes that only a write keeps once, and then goes by the time of the last one.
  const bool wake = entry.unjournaled && !was_unjournaled;
  lock_.unlock();
  if (wake) ReportStore::Get().Wake();
}

bool ReportAccess::End() {
  const std::uint64_t batch = Queue();
  Unlock();
  const bool written = batch == 0 || entry_->AppendQueued(batch);
  entry_.reset();
  return written;
}

bool ReportAccess::exists() const { return entry_->exists; }

const ReportModel& ReportAccess::ini() const { return entry_->ini; }

ReportModel& ReportAccess::Edit() {
  entry_->exists = true;
  edited_ = true;
  return entry_->ini;
}

void ReportAccess::Record(std::string_view section, std::string_view key, std::string_view value) {
  entry_->exists = true;
  if (!entry_->ini.Set(section, key, value)) return;
  Journal(section, key, value);
}

void ReportAccess::Record(std::string_view section, ReportModel::KeyValues values) {
  entry_->exists = true;
  entry_->ini.SetAll(section, values);
  for (const auto& [key, value] : values) {
    if (ReportModel::Storable(section, key)) Journal(section, key, value);
  }
}

void ReportAccess::Journal(std::string_view section, std::string_view key, std::string_view value) {
  // Room for a message's results and totals at once, rather than growing step by step.
  constexpr size_t kJournalRoom = 1024;
  if (journal_.empty()) journal_.reserve(kJournalRoom);
  AddJournalValue(journal_, section, key, value);
}

bool ReportAccess::Commit() {
  const std::uint64_t batch = Queue();
  return batch == 0 || entry_->AppendQueued(batch);
}

int FlushReport(const std::string& path, bool release) {
  std::shared_ptr<ReportEntry> entry = ReportStore::Get().Find(path);
  if (!entry) return 1;
  std::lock_guard file_lock(entry->file_mutex);
  std::unique_lock state(entry->mutex);
  if (entry->dead) return 1;
  // The report is free between the pieces of the file, so that readers and workers storing a late result do not wait
  // for the whole of a large report. Before a release drops the copy and its journals, what they changed meanwhile is
  // written too: again without holding the report while that goes on, then at last holding it.
  for (int write = 0; write == 0 || (release && entry->dirty); ++write) {
    if (!WriteEntry(*entry, state, write > kFreeRewrites)) return 0;
  }
  if (release) {
    entry->DeleteJournals();  // nothing changed since the last write: the file holds every value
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

bool ReportHeld(const std::string& path) { return ReportStore::Get().Find(path) != nullptr; }

namespace {

// A section longer than this is read with the whole report.
constexpr size_t kMaxLeadingSection = 64 * 1024;
constexpr size_t kHeadPiece = 4096;

// Appends up to kHeadPiece bytes of the file to text; the count read, 0 at the end, negative on an error.
std::int64_t ReadPiece(platform::File& file, std::string& text) {
  const size_t had = text.size();
  text.resize(had + kHeadPiece);
  const std::int64_t n = file.Read(text.data() + had, kHeadPiece);
  text.resize(had + static_cast<size_t>(std::max<std::int64_t>(n, 0)));
  return n;
}

}  // namespace

bool ReadLeadingSection(const std::string& path, std::string_view section, platform::IniFile* out) {
  const ReportEntry names(path);
  if (ReportHeld(path) || platform::PathExists(names.JournalPath()) || platform::PathExists(names.OldJournalPath())) {
    return false;
  }
  platform::File file;
  if (file.Open(path, platform::kOpenRead) != 0) return false;
  // Up to the second section's header: a line whose text, blanks trimmed, starts with "[" (as the ini reader sees it).
  std::string head;
  size_t line = 0;
  bool in_section = false, complete = false;
  while (!complete) {
    if (head.size() > kMaxLeadingSection) return false;
    const bool first_piece = head.empty();
    const std::int64_t read = ReadPiece(file, head);
    if (read < 0) return false;
    const bool at_end = read == 0;
    if (first_piece && head.starts_with("\xFF\xFE")) return false;  // UTF-16: read whole
    if (first_piece && head.starts_with("\xEF\xBB\xBF")) line = 3;
    for (;;) {
      const size_t line_end = head.find('\n', line);
      if (line_end == std::string::npos && !at_end) break;
      const std::string_view text = std::string_view(head).substr(line, line_end - line);
      if (platform::TrimBlanks(text).starts_with('[')) {
        if (in_section) {
          head.resize(line);
          complete = true;
          break;
        }
        in_section = true;
      }
      if (line_end == std::string::npos) break;
      line = line_end + 1;
    }
    complete = complete || at_end;
  }
  *out = platform::IniFile::FromBytes(head);
  return out->HasSection(section);
}

int FlushAllReports(bool release) {
  int result = 1;
  for (const std::shared_ptr<ReportEntry>& entry : ReportStore::Get().All()) {
    if (!FlushReport(entry->path, release)) result = 0;
  }
  return result;
}

void SetReportClock(ReportClock clock) { report_clock = clock ? clock : &Clock::now; }

}  // namespace torvane::detail
