// The journal beside a report: the values set since the report file was last written, appended as they are set so
// that a killed process loses none of them. Reading the report sets them again over the file's.
//
// The values one access set make one line, "section TAB key TAB value [TAB section TAB key TAB value ...] TAB check
// LF", the fields with backslash, tab and line ends escaped and check the hash of the text before it in eight hex
// digits, so that they are taken together or not at all: a message's results never without its count in the totals.
// A line is written whole or not at all; one that is cut short or damaged anyway (a kill in the middle of a write,
// which the system may cut at any page, or a disk that filled up) fails its check and is passed over, and never joins
// the line written after it. Appends are not each waited for on the disk: the report store has them flushed at an
// interval (SyncHandle), so a power cut loses at most the lines of that interval, and a line it cuts fails its check.
#pragma once

#include "platform/file_bytes.h"
#include "platform/file_io.h"
#include "platform/ini.h"
#include "torvane/core/report/report_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace torvane::detail {

// Adds the value of the key of the section to the line being put together in record.
void AddJournalValue(std::string& record, std::string_view section, std::string_view key, std::string_view value);
// Ends the line in record with its check; the values added since it was empty are then taken together.
void EndJournalRecord(std::string& record);

// Sets the value of every intact line of the journal file over ini, in order. Returns how many lines were set.
int ReplayJournal(const std::string& path, platform::IniFile& ini);
int ReplayJournal(const std::string& path, ReportModel& report);

// A journal open for appending.
class JournalFile {
 public:
  explicit JournalFile(std::string path) : path_(std::move(path)) {}

  // Appends the lines in one write, creating the file when missing. After a short or failed write the file is cut
  // back to its length before it, so that it only ever holds whole lines. False, with errno set to why, when the lines
  // were not written.
  bool Append(std::string_view lines);
  void Close() { file_.Close(); }
  const std::string& path() const { return path_; }
  // A second handle of the open journal, to wait for the disk on while appends go on (not valid when the journal is
  // not open); opened tells whether the journal was opened since the last one was taken: the name of a file that may
  // be new reaches the disk with its folder.
  platform::File SyncHandle(bool* opened);

 private:
  // Opens the file and cuts off a last line that lacks its line end (left by a kill, or by a write that could not be
  // undone), so that the next line starts a line of its own.
  bool Open();

  const std::string path_;
  platform::File file_;
  std::int64_t size_ = 0;  // the file's length while open: only this object appends to it
  bool opened_ = false;    // opened since the last SyncHandle
};

}  // namespace torvane::detail
