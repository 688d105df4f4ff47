// A fresh data folder with its jobs and logs folders for each test of the stored records.
#pragma once

#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "jobs");
    std::filesystem::create_directories(dir_.path() / "logs");
    torvane::SetDataFolder(dir_.path().string());
  }
  void TearDown() override { torvane::SetDataFolder(""); }

  // A file in the jobs folder, e.g. JobsFile("0000000003.acc").
  std::string JobsFile(std::string_view name) const { return (dir_.path() / "jobs" / name).string(); }
  std::string LogsFile(std::string_view name) const { return (dir_.path() / "logs" / name).string(); }
  bool Exists(std::string_view path) const { return std::filesystem::exists(path); }
  // The names in the jobs folder, sorted: what a call left behind.
  std::string JobsListing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "jobs")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += name + " ";
    return text;
  }

  TempDir dir_{"records"};
};

}  // namespace test
