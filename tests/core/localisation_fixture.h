// An empty language folder beside the test program and no language chosen yet, for each test of the localisation;
// the product files a test writes beside the program are removed after it. The system language is none (LC_ALL=C)
// unless a test sets another.
#pragma once

#include "tests/support/environment.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace test {

class LocalisationTest : public testing::Test {
 protected:
  void SetUp() override {
    torvane::SetDataFolder(data_.path().string());
    std::filesystem::create_directories(LanguageFolder());
    torvane::ForgetCurrentLanguage();
    torvane::ForgetProductPlaceholders();
  }
  void TearDown() override {
    std::filesystem::remove_all(LanguageFolder());
    std::filesystem::remove(torvane::ProductFilePath());
    std::filesystem::remove(torvane::ProgramIndexFilePath());
    torvane::ForgetCurrentLanguage();
    torvane::ForgetProductPlaceholders();
    torvane::SetDataFolder("");
  }
  static std::string LanguageFolder() { return torvane::ProgramPath("language"); }
  static void WriteLanguage(std::string_view name, std::string_view content) {
    WriteFile(torvane::ProgramPath(std::string(name) + ".ini", "language"), content);
  }

  TempDir data_;
  ScopedEnv lc_all_{"LC_ALL", "C"};
};

}  // namespace test
