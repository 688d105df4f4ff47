// What the list dialogs' tests share: a data folder of their own, the prepared sources (made at build time by
// make_list_sources.sh), the SQLite ODBC driver, and the user's actions on a dialog's controls.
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

// The user's actions on a dialog's controls, each as the control reports it to its dialog.
void Type(HWND dialog, int id, const WCHAR* text);
void Click(HWND dialog, int id);
void Tick(HWND dialog, int id, bool on);
// Selects the combo's entry with exactly that text (false when there is none) and reports the change.
bool Choose(HWND dialog, int id, const WCHAR* text);
CString Text(HWND dialog, int id);
// The combo's selected entry, "" with none.
CString Chosen(HWND dialog, int id);
// The combo's entries in order.
std::vector<CString> Entries(HWND dialog, int id);
bool HasFocus(HWND dialog, int id);
// The headings of a report list's columns, in order.
std::vector<CString> Headings(HWND list);

std::string FileText(const std::string& path);

}  // namespace list_test
