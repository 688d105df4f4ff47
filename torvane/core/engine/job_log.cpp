#include "torvane/core/engine/job_log.h"

#include "platform/file_bytes.h"

#include <cerrno>

namespace torvane {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Creates the file holding only the mark, in one step that fails when the name exists: of two threads creating the
// file, one mark wins and no text comes first.
void CreateWithMark(const std::string& path) { platform::CreateFileBytes(path, kUtf8Mark); }

}  // namespace

std::string JobLogTag(int job_no, std::string_view job_name) {
  std::string tag = "JOB=[" + std::to_string(job_no) + "] ";
  return tag.append(job_name).append(" ");
}

int LogFile::Append(std::string_view text) {
  if (!file_.valid()) {
    if (file_.Open(path_, platform::kOpenAppend) == ENOENT) {
      CreateWithMark(path_);
      file_.Open(path_, platform::kOpenAppend | platform::kOpenCreate);
    }
    if (!file_.valid()) return 0;
  }
  const int error = file_.WriteAll(text);
  const bool written = error == 0;
  // Let go after a failure too: a file in the way may be gone by the next try.
  if (!written || !keep_open_) {
    file_.Close();
    if (!written) errno = error;  // says why to the caller
  }
  return written ? 1 : 0;
}

int AppendLogFile(const std::string& path, std::string_view text) { return LogFile(path, false).Append(text); }

}  // namespace torvane
