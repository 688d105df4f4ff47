// Appending a session log to a log file that several threads write at once.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Appends the UTF-8 text to the file in one write, so texts of concurrent writers never mix. A file that does not
// exist yet is created with the UTF-8 byte-order mark first. 0 when the file cannot be written.
int AppendLogFile(const std::string& path, std::string_view text);

// What marks a job's lines in its log and in the log pane: "JOB=[<number>] <name> ".
std::string JobLogTag(int job_no, std::string_view job_name);

}  // namespace torvane
