#include "tests/support/child_process.h"

#include "platform/program.h"
#include "tests/support/child_process_system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

// Waits for the child's end: its exit code, or -1 when a signal ended it.
int Reap(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace

bool WritePipe(std::intptr_t pipe, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(pipe), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

Child::Child(const std::string& step, const std::vector<std::string>& args) {
  int ends[2];
  // Closed on exec: a child started at the same time from another thread holds no end of this pipe.
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const std::vector<std::string> argv = ChildArguments(platform::ProgramFilePath(), step, ends[1], args);
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec in a process with threads.
    if (fcntl(ends[1], F_SETFD, 0) != 0) _exit(126);
    execv(pointers[0], pointers.data());
    _exit(126);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return;
  }
  process_ = pid;
  progress_ = ends[0];
}

Child::~Child() {
  if (process_ == -1) return;
  if (!ended_) Kill();
  close(static_cast<int>(progress_));
}

std::int64_t Child::ReadSome(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(static_cast<int>(progress_), buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool Child::Kill() {
  if (process_ == -1 || ended_) return false;
  kill(static_cast<pid_t>(process_), SIGKILL);
  int status = 0;
  code_ = Reap(static_cast<pid_t>(process_), &status);
  ended_ = true;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int Child::Wait() {
  if (process_ == -1) return -1;
  if (!ended_) {
    int status = 0;
    code_ = Reap(static_cast<pid_t>(process_), &status);
    ended_ = true;
  }
  return code_;
}

}  // namespace test
