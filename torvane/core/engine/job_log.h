// Appending session logs to a log file that several threads write at once.
#pragma once

#include "platform/file_bytes.h"

#include <string>
#include <string_view>
#include <utility>

namespace torvane {

// A log file held open for appending while a worker sends (one open per run instead of one per message). Each text
// goes out in one write of its own, nothing is held back: a killed process loses at most the text being written, and
// texts of concurrent writers never mix. A file that does not exist yet is created with the UTF-8 byte-order mark
// first. After a failed write the file is let go, and the next append opens it again by its path. Without keep_open
// the file is opened and closed for each text, for a process that cannot spare an open file for each worker.
class LogFile {
 public:
  explicit LogFile(std::string path, bool keep_open = true) : path_(std::move(path)), keep_open_(keep_open) {}
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // 0 when the file cannot be opened or written.
  int Append(std::string_view text);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool keep_open_;
  platform::File file_;
};

// Appends the text as a LogFile that is not kept open does. 0 when the file cannot be written.
int AppendLogFile(const std::string& path, std::string_view text);

// What marks a job's lines in its log and in the log pane: "JOB=[<number>] <name> ".
std::string JobLogTag(int job_no, std::string_view job_name);

}  // namespace torvane
