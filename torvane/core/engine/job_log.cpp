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

int AppendLogFile(const std::string& path, std::string_view text) {
  platform::FileDescriptor fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    CreateWithMark(path);
    fd.reset(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  }
  if (fd.get() < 0) return 0;
  return platform::WriteAll(fd.get(), text) ? 1 : 0;
}

}  // namespace torvane
