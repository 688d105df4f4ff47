// Helpers for tests that change the environment (tests/support/environment.h) and start programs: stand-in programs
// (small shell scripts) that record the arguments they were started with.
#pragma once

#include "tests/support/environment.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace test {

inline void WriteScript(const std::string& path, std::string_view body) {
  WriteFile(path, "#!/bin/sh\n" + std::string(body));
  ::chmod(path.c_str(), 0755);
}

// A program named name in folder that writes its arguments, one a line, to record and exits with exit_code. The
// record appears whole (written aside, then renamed), so a reader never sees half of it.
inline void WriteRecorder(const std::string& folder, std::string_view name, const std::string& record,
                          int exit_code = 0) {
  WriteScript(folder + "/" + std::string(name),
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\n/bin/mv '" + record +
                  ".part' '" + record + "'\nexit " + std::to_string(exit_code) + "\n");
}

// The record's content once it exists (a program started in the background writes it a little later); "" when it
// does not appear within a generous bound.
inline std::string AwaitRecord(const std::string& record) {
  for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(record) ? ReadFile(record) : std::string();
}

}  // namespace test
