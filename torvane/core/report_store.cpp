#include "torvane/core/report_store.h"

#include "platform/file_bytes.h"
#include "platform/thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace torvane::detail {

using Clock = std::chrono::steady_clock;

namespace {

constexpr Clock::duration kMinWriteInterval = std::chrono::milliseconds(200);
constexpr int kIntervalPerWriteTime = 2;
constexpr Clock::duration kRetryAfterFailure = std::chrono::seconds(2);
constexpr Clock::duration kIdleDrop = std::chrono::seconds(30);
constexpr Clock::duration kIdleCheck = std::chrono::seconds(5);
constexpr size_t kWritePiece = 1 << 20;

}  // namespace

struct ReportEntry {
  explicit ReportEntry(std::string file) : path(std::move(file)) {}

  const std::string path;
  std::mutex file_mutex;  // held while the file is written; taken before mutex
  std::mutex mutex;       // guards everything below
  bool loaded = false;
  bool exists = false;
  bool dirty = false;    // changes not yet handed to a write
  bool writing = false;  // a write is under way with the state lock released
  bool dead = false;     // dropped from the store: users take a fresh entry
  platform::IniFile ini;
  platform::FileStamp disk;  // the file as last read or written here
  std::string bytes;  // the last content written, kept for its memory; guarded by file_mutex
  Clock::time_point last_use{};
  Clock::time_point next_write{};
  Clock::duration interval = kMinWriteInterval;
  platform::FileDescriptor journal;  // open for appending while values are journaled; guarded by mutex
  bool old_journal = false;  // the previous journal exists; guarded by file_mutex and mutex

  std::string JournalPath() const { return path + ".journal"; }
  std::string OldJournalPath() const { return path + ".journal.old"; }

  // Reads the file and then the values journaled since its last write; true when any were taken again.
  bool Load();
};

namespace {

// Journal lines are "section TAB key TAB value LF" with backslash, tab and line ends escaped.
void AppendJournalField(std::string& line, std::string_view text, char end) {
  for (char c : text) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      default: line += c;
    }
  }
  line += end;
}

std::string UnescapeJournalField(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Sets every whole line of the journal; a line cut short by a kill is left out. Returns how many were set.
int ReplayJournal(const std::string& path, platform::IniFile& ini) {
  std::string bytes;
  if (platform::ReadFileBytes(path, &bytes) != 0) return 0;
  int replayed = 0;
  std::string_view rest = bytes;
  for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    const std::string_view line = rest.substr(0, end);
    const size_t first = line.find('\t');
    const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    replayed += ini.Set(UnescapeJournalField(line.substr(0, first)),
                        UnescapeJournalField(line.substr(first + 1, second - first - 1)),
                        UnescapeJournalField(line.substr(second + 1)));
  }
  return replayed;
}

void CloseJournal(ReportEntry& entry) { entry.journal.reset(); }

// For a report whose file holds every value: the journals are no longer needed.
void DeleteJournals(ReportEntry& entry) {
  CloseJournal(entry);
  unlink(entry.JournalPath().c_str());
  unlink(entry.OldJournalPath().c_str());
  entry.old_journal = false;
}

// Appends the lines in one write; a journal that cannot be written leaves the values to the next report write.
bool AppendJournal(ReportEntry& entry, std::string_view lines) {
  if (entry.journal.get() < 0) {
    entry.journal.reset(open(entry.JournalPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  }
  return entry.journal.get() >= 0 && platform::WriteAll(entry.journal.get(), lines);
}

}  // namespace

bool ReportEntry::Load() {
  std::string bytes;
  platform::FileStamp stamp;
  exists = platform::ReadFileBytes(path, &bytes, &stamp) == 0;
  ini = exists ? platform::IniFile::FromBytes(bytes) : platform::IniFile();
  disk = exists ? stamp : platform::FileStamp{};
  loaded = true;
  CloseJournal(*this);
  old_journal = access(OldJournalPath().c_str(), F_OK) == 0;
  const int replayed = ReplayJournal(OldJournalPath(), ini) + ReplayJournal(JournalPath(), ini);
  if (replayed == 0) return false;
  exists = true;
  dirty = true;
  return true;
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

  std::shared_ptr<ReportEntry> Acquire(const std::string& path) {
    std::lock_guard guard(mutex_);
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

  // Called when a report gets changes to write; starts the flusher on first use.
  void Wake() {
    std::lock_guard guard(mutex_);
    work_ = true;
    if (!flusher_started_) flusher_started_ = platform::StartThread([this] { FlusherLoop(); });
    wake_.notify_one();
  }

 private:
  void FlusherLoop();

  std::mutex mutex_;  // guards the fields below; never held while taking an entry's locks
  std::condition_variable wake_;
  std::unordered_map<std::string, std::shared_ptr<ReportEntry>> entries_;
  bool work_ = false;
  bool flusher_started_ = false;
};

// Hands the entry's pending changes to a write and stores them. With keep_locked the state lock stays held during
// the write (nobody can change the report meanwhile); otherwise it is released while the bytes go to disk. The caller
// holds the entry's file lock and its state lock. False when the write failed.
bool WriteEntry(ReportEntry& entry, std::unique_lock<std::mutex>& state, bool keep_locked) {
  if (entry.dead || !entry.dirty) return true;
  const Clock::time_point start = Clock::now();
  // Values journaled from here on go to a new journal; the previous one goes once this write is on disk (or stays
  // for the next write, which then covers it too, when this one fails).
  CloseJournal(entry);
  if (!entry.old_journal) {
    entry.old_journal = rename(entry.JournalPath().c_str(), entry.OldJournalPath().c_str()) == 0;
  }
  entry.dirty = false;
  entry.writing = true;
  // Put together in pieces, letting the workers store results in between, so that a large report does not hold them
  // up for the whole copy. The file need not be one moment's state: whatever changes meanwhile is also in the new
  // journal, whose values are set again over the file's when the report is read.
  entry.bytes.clear();
  size_t next = 0;
  while (!entry.ini.AppendBytes(entry.bytes, next, kWritePiece)) {
    if (keep_locked) continue;
    state.unlock();
    std::this_thread::yield();
    state.lock();
  }
  if (!keep_locked) state.unlock();
  platform::FileStamp stamp;
  const bool ok = platform::ReplaceFileBytes(entry.path, entry.bytes, &stamp);
  const Clock::time_point end = Clock::now();
  if (!keep_locked) state.lock();
  entry.writing = false;
  if (ok) {
    if (entry.old_journal) unlink(entry.OldJournalPath().c_str());
    entry.old_journal = false;
    entry.disk = stamp;
    entry.interval = std::max<Clock::duration>(kMinWriteInterval, (end - start) * kIntervalPerWriteTime);
    entry.next_write = end + entry.interval;
  } else {
    entry.dirty = true;
    entry.next_write = end + kRetryAfterFailure;
  }
  return ok;
}

void ReportStore::FlusherLoop() {
  for (;;) {
    Clock::time_point wake_at = Clock::time_point::max();
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return work_ || !entries_.empty(); });
      work_ = false;
    }
    const Clock::time_point now = Clock::now();
    for (const std::shared_ptr<ReportEntry>& entry : All()) {
      std::unique_lock file_lock(entry->file_mutex, std::defer_lock);
      std::unique_lock state(entry->mutex);
      if (entry->dead) continue;
      if (entry->dirty) {
        if (entry->next_write > now) {
          wake_at = std::min(wake_at, entry->next_write);
          continue;
        }
        state.unlock();
        file_lock.lock();
        state.lock();
        WriteEntry(*entry, state, false);
        if (entry->dirty) wake_at = std::min(wake_at, entry->next_write);
      } else if (!entry->writing && now - entry->last_use > kIdleDrop) {
        DeleteJournals(*entry);
        entry->dead = true;
        Remove(*entry);
        continue;
      }
      wake_at = std::min(wake_at, now + kIdleCheck);
    }
    std::unique_lock lock(mutex_);
    if (wake_at != Clock::time_point::max()) {
      wake_.wait_until(lock, wake_at, [this] { return work_; });
    }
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
  if (replayed) ReportStore::Get().Wake();
  entry.last_use = Clock::now();
  generation_ = entry.ini.generation();
}

ReportAccess::~ReportAccess() {
  ReportEntry& entry = *entry_;
  Commit();
  const bool became_dirty = entry.ini.generation() != generation_ && !entry.dirty;
  if (entry.ini.generation() != generation_) entry.dirty = true;
  lock_.unlock();
  if (became_dirty) ReportStore::Get().Wake();
}

bool ReportAccess::exists() const { return entry_->exists; }

const platform::IniFile& ReportAccess::ini() const { return entry_->ini; }

platform::IniFile& ReportAccess::Edit() {
  entry_->exists = true;
  return entry_->ini;
}

void ReportAccess::Record(std::string_view section, std::string_view key, std::string_view value) {
  if (!Edit().Set(section, key, value)) return;
  AppendJournalField(journal_, section, '\t');
  AppendJournalField(journal_, key, '\t');
  AppendJournalField(journal_, value, '\n');
}

bool ReportAccess::Commit() {
  if (journal_.empty()) return true;
  const bool written = AppendJournal(*entry_, journal_);
  journal_.clear();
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
    DeleteJournals(*entry);  // nothing was recorded during the write: the file holds every value
    entry->dead = true;
    ReportStore::Get().Remove(*entry);
  }
  return 1;
}

void DiscardReport(const std::string& path) {
  std::shared_ptr<ReportEntry> entry = ReportStore::Get().Find(path);
  if (!entry) return;
  std::lock_guard file_lock(entry->file_mutex);
  std::lock_guard state(entry->mutex);
  DeleteJournals(*entry);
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
