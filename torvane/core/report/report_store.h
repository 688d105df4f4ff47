// Job reports held in memory while they are in use, one copy per report file, shared by every thread.
//
// A running job changes one entry per message in a report that grows with its list; rewriting the whole file for each
// change would make a job cost the square of its size. So each report is read once into memory and edited there, and
// each value set through Record is appended to a journal beside the report before the access that set it returns (short
// writes in the order the values were set; accesses that end at once share one, made without holding the report); a
// report read from disk takes its journal's values again, so a killed process loses none of them. The journal reaches
// the disk at most a second after its lines (a power cut loses at most that second), flushed by the first append after
// the second is up or else by the store itself. The whole file is written (a temporary file renamed over the old one,
// put together section by section while the workers go on) only when the journal has grown to a quarter of the file, so
// the bytes written stay a fixed multiple of what changed however large the report; changes made through Edit, which no
// journal holds, are written once the report was left alone for a second. FlushReport writes at once. A write turns the
// journal into the previous journal and deletes that once the new file is in place; a report released or dropped with
// everything written has no journal left.
//
// A copy without pending changes is checked against the file (identity, size, time) on each use and read again when
// something else replaced the file; one with pending changes is what the file will hold. Copies idle for a while
// without pending changes are dropped; pending changes are also written when the process exits normally.
#pragma once

#include "platform/ini.h"
#include "torvane/core/report/report_model.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace torvane::detail {

struct ReportEntry;

// Exclusive use of one report for as long as the object lives: reads see every earlier write of this process.
class ReportAccess {
 public:
  static constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();

  explicit ReportAccess(const std::string& path) : ReportAccess(path, kNoLimit) {}
  // Waits at most patience for another access to end; held() tells whether the report was taken.
  ReportAccess(const std::string& path, std::chrono::milliseconds patience);
  ~ReportAccess();
  ReportAccess(const ReportAccess&) = delete;
  ReportAccess& operator=(const ReportAccess&) = delete;

  bool held() const { return entry_ != nullptr; }
  // Whether the report file exists (or was written here and will exist once written out).
  bool exists() const;
  const ReportModel& ini() const;
  // The report for writing; it exists from now on, and its changes are written out soon.
  ReportModel& Edit();
  // Sets a value as Edit().Set does and journals it, so that it outlives a kill before the next write.
  void Record(std::string_view section, std::string_view key, std::string_view value);
  // Record of each value in turn, as one change of the report (ReportModel::SetAll).
  void Record(std::string_view section, ReportModel::KeyValues values);
  // Appends the values recorded so far to the journal (the end of the access does it too). False when they could not
  // be written: they are set in memory and reach the disk with the report's next write, but a kill before it loses
  // them.
  bool Commit();
  // Ends the access (as the end of the object does) and then appends the values recorded to the journal, so that
  // others use the report while the disk takes them. Returns what Commit returns. Nothing may use the object after.
  bool End();

 private:
  // Queues the lines recorded for the journal; the number of their batch, 0 when there were none.
  std::uint64_t Queue();
  // Marks the report changed when it is and lets go of it.
  void Unlock();
  // Adds a value set to the journal's line.
  void Journal(std::string_view section, std::string_view key, std::string_view value);

  std::shared_ptr<ReportEntry> entry_;
  std::unique_lock<std::timed_mutex> lock_;
  std::uint64_t generation_ = 0;
  bool edited_ = false;  // changed through Edit: what it changed is in no journal
  std::string journal_;  // the values recorded by this access: one journal line, queued in one batch
};

// Writes the report now when it has pending changes; with release the in-memory copy is dropped afterwards (kept when
// the write failed). 1 on success (also when nothing was held), 0 when the write failed.
int FlushReport(const std::string& path, bool release);
// Drops the in-memory copy and its pending changes: for a report file that is about to be deleted.
void DiscardReport(const std::string& path);
// FlushReport for every report held; 0 when any write failed.
int FlushAllReports(bool release);

// Whether a copy of the report is held in memory now.
bool ReportHeld(const std::string& path);
// The first section of the report's file into out when it is the named one, read from the head of the file without the
// rest, and without taking the report into memory: for a report of which no copy is held here and beside which lies no
// journal, whose file then holds every value. False otherwise, or when the file is missing or its first section is
// long; the caller then reads the report through ReportAccess.
bool ReadLeadingSection(const std::string& path, std::string_view section, platform::IniFile* out);

// The clock the store goes by (quiet and idle times, the flusher's waits): the steady clock, or a test's own; nullptr
// gives the steady clock back.
using ReportClock = std::chrono::steady_clock::time_point (*)();
void SetReportClock(ReportClock clock);

}  // namespace torvane::detail
