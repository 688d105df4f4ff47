#include "tests/gui/support/host_program.h"

#include "tests/gui/support/test_files.h"

#include <cstdio>
#include <cstdlib>

namespace gui_test {
namespace {

std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

struct HostProgram::State {
  FILE* pipe = nullptr;
};

HostProgram::HostProgram(const std::vector<std::string>& argv) : state_(std::make_unique<State>()) {
  std::string command;
  for (const std::string& argument : argv) command += (command.empty() ? "" : " ") + Quoted(argument);
  state_->pipe = ::popen(command.c_str(), "r");
}

HostProgram::~HostProgram() {
  if (state_->pipe) ::pclose(state_->pipe);
}

bool HostProgram::started() const { return state_->pipe != nullptr; }

bool HostProgram::ReadLine(std::string* line) {
  line->clear();
  if (!state_->pipe) return false;
  char part[4096];
  while (std::fgets(part, sizeof part, state_->pipe)) {
    *line += part;
    if (line->back() == '\n') {
      line->pop_back();
      return true;
    }
  }
  return !line->empty();
}

std::string HostPath(const std::string& path) { return path; }

bool StartsThisProgram(const std::string& command) {
  const bool under_wine = command.rfind("wine ", 0) == 0 || command.rfind("env WINEPREFIX=", 0) == 0;
  const std::string end = ".exe.so";
  return under_wine && command.size() > end.size() && command.compare(command.size() - end.size(), end.size(), end) == 0;
}

AutostartPlace::AutostartPlace(const std::string& folder) : folder_(folder) {
  ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
}

AutostartPlace::~AutostartPlace() { ::unsetenv("XDG_CONFIG_HOME"); }

bool AutostartPlace::Block() {
  const std::string blocked = folder_ + "-blocked";
  ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  return WriteFile(blocked, "a file where the folder goes");
}

void AutostartPlace::Unblock() { ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1); }

}  // namespace gui_test
