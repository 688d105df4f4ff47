// What the list dialogs' tests share: a data folder of their own, the prepared sources (made at build time by
// make_list_sources.sh), the SQLite ODBC driver, and what the dialogs' controls show beyond their text.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/test_files.h"
#include "torvane/core/store/recipients_list_file.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace list_test {

// The prepared sources and the Access fixture of the tests' data.
std::string SourcePath(const std::string& name);
std::string AccessFixture(const std::string& name);
std::string SqliteConnection(const std::string& database);
std::string AccessConnection(const std::string& path);
std::string ExcelConnection(const std::string& path);

// A fresh data folder for each test, with the settings file's DataPreviewMax left out.
class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A stored list; its number.
  int StoreList(torvane::RecipientsListSettings list);
  std::string ListFile(int list_no) const;
  std::string Write(const std::string& name, const std::string& bytes);

  std::unique_ptr<gui_test::TempFolder> home;
};

bool HasFocus(HWND dialog, int id);
// The headings of a report list's columns, in order.
std::vector<CString> Headings(HWND list);

std::string FileText(const std::string& path);

}  // namespace list_test
