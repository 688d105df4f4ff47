/*
 * Starts a child process with its standard output on a pipe, hands that output out line by line,
 * and finds this process's open files through /proc. When the start fails, output stays null and
 * ReadLine returns false.
 */
#include "tests/gui/support/host_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace gui_test {

struct HostProgram::State {
  pid_t pid = -1;
  FILE* output = nullptr;
};

HostProgram::HostProgram(const std::vector<std::string>& argv) : state_(std::make_unique<State>()) {
  int pipe[2];
  if (::pipe(pipe) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  // The duplicate on descriptor 1 is made first; the child then needs neither original end.
  posix_spawn_file_actions_addclose(&actions, pipe[1]);
  std::vector<char*> args;
  for (const std::string& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
  args.push_back(nullptr);
  if (posix_spawn(&state_->pid, args[0], &actions, nullptr, args.data(), environ) != 0) state_->pid = -1;
  // The parent's write end is closed next: while it stayed open, the reader would never see the
  // output end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (state_->pid > 0) {
    state_->output = ::fdopen(pipe[0], "r");
  } else {
    ::close(pipe[0]);
  }
}

HostProgram::~HostProgram() {
  if (state_->output) std::fclose(state_->output);
  // A child that has already ended keeps its pid until waitpid collects it, so the signal cannot
  // reach another process.
  if (state_->pid > 0) {
    ::kill(state_->pid, SIGTERM);
    ::waitpid(state_->pid, nullptr, 0);
  }
}

bool HostProgram::ReadLine(std::string* line) {
  line->clear();
  if (!state_->output) return false;
  char part[4096];
  while (std::fgets(part, sizeof part, state_->output)) {
    *line += part;
    // A line of 5000 characters comes in two parts, 4095 and the rest; only the newline completes
    // it.
    if (line->back() == '\n') {
      line->pop_back();
      return true;
    }
  }
  // A last line without a newline still counts.
  return !line->empty();
}

std::string HostPath(const std::string& path) { return path; }

bool OpenHere(const std::string& path) {
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder) return false;
  bool open = false;
  while (const dirent* entry = ::readdir(folder)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    // readlink adds no terminating null, hence the length. A prefix suffices: "/tmp/a.db" also
    // matches "/tmp/a.db-journal".
    if (length > 0 && std::string(target, static_cast<size_t>(length)).rfind(path, 0) == 0) open = true;
  }
  ::closedir(folder);
  return open;
}

}  // namespace gui_test
