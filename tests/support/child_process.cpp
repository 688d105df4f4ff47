#include "tests/support/child_process.h"

#include "tests/support/child_process_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace test {
namespace {

constexpr std::string_view kStepFlag = "--child-step";

std::map<std::string, StepFunction>& Steps() {
  static std::map<std::string, StepFunction> steps;
  return steps;
}

// The pipe to the parent, in a child.
std::intptr_t parent_pipe = -1;

}  // namespace

ChildStep::ChildStep(const char* name, StepFunction run) { Steps()[name] = run; }

bool TellParent(const void* data, std::size_t size) {
  static std::mutex one_at_a_time;
  const std::lock_guard lock(one_at_a_time);
  return parent_pipe != -1 && WritePipe(parent_pipe, data, size);
}

std::vector<std::string> ChildArguments(const std::string& program, const std::string& step, std::intptr_t pipe,
                                        const std::vector<std::string>& args) {
  std::vector<std::string> argv{program, std::string(kStepFlag), step, std::to_string(pipe)};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

bool Child::Read(void* data, std::size_t size) {
  // All the child told so far in one read: a parent reading a few bytes a time falls behind a busy child.
  while (told_.size() < size) {
    char piece[4096];
    const std::int64_t got = ReadSome(piece, sizeof piece);
    if (got <= 0) return false;
    told_.append(piece, static_cast<std::size_t>(got));
  }
  std::memcpy(data, told_.data(), size);
  told_.erase(0, size);
  return true;
}

int RunChild(const std::string& step, const std::vector<std::string>& args) {
  Child child(step, args);
  return child.started() ? child.Wait() : -1;
}

std::vector<int> RunChildren(const std::string& step, const std::vector<std::vector<std::string>>& args,
                             std::size_t at_once) {
  std::vector<int> codes(args.size(), -1);
  std::deque<std::pair<std::size_t, std::unique_ptr<Child>>> running;
  for (std::size_t i = 0; i < args.size() || !running.empty();) {
    if (i < args.size() && running.size() < std::max<std::size_t>(at_once, 1)) {
      running.emplace_back(i, std::make_unique<Child>(step, args[i]));
      ++i;
      continue;
    }
    auto& [index, child] = running.front();
    if (child->started()) codes[index] = child->Wait();
    running.pop_front();
  }
  return codes;
}

int ChildMain(int argc, char** argv) {
  if (argc >= 4 && argv[1] == kStepFlag) {
    parent_pipe = std::strtoll(argv[3], nullptr, 10);
    const auto step = Steps().find(argv[2]);
    if (step == Steps().end()) {
      std::fprintf(stderr, "no step %s\n", argv[2]);
      return 127;
    }
    const int code = step->second(std::vector<std::string>(argv + 4, argv + argc));
    // Ends as a killed process would, but for the step's output: nothing the program holds is written out.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace test
