#include "torvane/core/engine/job_log.h"

#include "platform/file_bytes.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Creates the file holding only the mark. The mark is written to a private file that is then linked under the
// name, which fails when the name exists: of two threads creating the file, one mark wins and no text comes first.
void CreateWithMark(const std::string& path) {
  std::string temp = path + ".XXXXXX";
  platform::FileDescriptor fd(mkstemp(temp.data()));
  if (fd.get() < 0) return;
  fchmod(fd.get(), 0644);
  if (platform::WriteAll(fd.get(), kUtf8Mark)) link(temp.c_str(), path.c_str());
  unlink(temp.c_str());
}

}  // namespace

std::string JobLogTag(int job_no, std::string_view job_name) {
  std::string tag = "JOB=[" + std::to_string(job_no) + "] ";
  return tag.append(job_name).append(" ");
}

int LogFile::Append(std::string_view text) {
  if (fd_.get() < 0) {
    fd_.reset(open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (fd_.get() < 0 && errno == ENOENT) {
      CreateWithMark(path_);
      fd_.reset(open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    }
    if (fd_.get() < 0) return 0;
  }
  const bool written = platform::WriteAll(fd_.get(), text);
  // Let go after a failure too: a file in the way may be gone by the next try.
  if (!written || !keep_open_) {
    const int error = errno;  // says why to the caller
    fd_.reset();
    errno = error;
  }
  return written ? 1 : 0;
}

int AppendLogFile(const std::string& path, std::string_view text) { return LogFile(path, false).Append(text); }

}  // namespace torvane
