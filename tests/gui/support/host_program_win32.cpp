#include "tests/gui/support/host_program.h"

#include "tests/support/process.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gui_test {

struct HostProgram::State {
  std::unique_ptr<test::Process> process;
};

HostProgram::HostProgram(const std::vector<std::string>& argv) : state_(std::make_unique<State>()) {
  try {
    state_->process = std::make_unique<test::Process>(argv);
  } catch (const std::runtime_error&) {
  }
}

HostProgram::~HostProgram() = default;

bool HostProgram::ReadLine(std::string* line) {
  line->clear();
  if (!state_->process) return false;
  *line = state_->process->ReadLine(60000);
  // An empty answer is an empty line only while the program still runs or lines of its output wait to be read.
  return !line->empty() || state_->process->Running() || state_->process->LineLeft();
}

std::string HostPath(const std::string& path) { return test::PeerPath(path); }

// Wine opens the host's files in this very process: /proc/self, read through the drive of the Unix root, gives its
// pid, and a host program looks at that process's open files.
bool OpenHere(const std::string& path) {
  std::string stat;
  FILE* file = ::_wfopen(L"Z:\\proc\\self\\stat", L"rb");
  if (!file) return false;
  char head[32] = {};
  std::fread(head, 1, sizeof head - 1, file);
  std::fclose(file);
  const std::string pid = std::to_string(std::atoi(head));
  HostProgram python({"/usr/bin/python3", "-c",
                      "import os,sys\n"
                      "folder = '/proc/%s/fd' % sys.argv[1]\n"
                      "def target(name):\n"
                      "  try: return os.readlink(os.path.join(folder, name))\n"
                      "  except OSError: return ''\n"
                      "print(int(any(target(n).startswith(sys.argv[2]) for n in os.listdir(folder))))",
                      pid, path});
  std::string line;
  return python.ReadLine(&line) && line == "1";
}

}  // namespace gui_test
