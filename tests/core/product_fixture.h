// No product placeholders read yet, for each test of the product; the product and program index files a test writes
// beside the program are removed after it.
#pragma once

#include "tests/support/temp_dir.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace test {

class ProductTest : public testing::Test {
 protected:
  void SetUp() override { torvane::ForgetProductPlaceholders(); }
  void TearDown() override {
    std::filesystem::remove(torvane::ProductFilePath());
    std::filesystem::remove(torvane::ProgramIndexFilePath());
    torvane::ForgetProductPlaceholders();
  }
  static void WriteProduct(std::string_view content) { WriteFile(torvane::ProductFilePath(), content); }
  static void WriteIndex(std::string_view content) { WriteFile(torvane::ProgramIndexFilePath(), content); }
};

}  // namespace test
