/*
 * Builds the paths and connection strings of the sources the list tests read, and gives a test its
 * own data folder. SetUp makes a temporary folder, points the data home at it and only then
 * prepares the folders inside; TearDown lets go of it. The remaining helpers store lists and files
 * there or read back what a control or file holds.
 */
#include "tests/gui/list_dialogs/list_test_support.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"

#include <commctrl.h>

#include <cstdlib>

namespace list_test {

std::string SourcePath(const std::string& name) { return std::string(TORVANE_LIST_SOURCES) + "/" + name; }

std::string AccessFixture(const std::string& name) {
  // Without the variable the path is taken from the current folder, as in
  // ./tests/data/access/fruit.mdb.
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  return std::string(source ? source : ".") + "/tests/data/access/" + name;
}

std::string SqliteConnection(const std::string& database) {
  // NoCreat=1 keeps the SQLite driver from making an empty database where the file is missing, so
  // a wrong path shows up as a failure.
  return std::string("Driver=") + SQLITE_ODBC_DRIVER + ";Database=" + database + ";NoCreat=1";
}

std::string AccessConnection(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";Persist Security Info=False";
}

std::string ExcelConnection(const std::string& path) {
  // The Jet provider opens workbooks too; HDR=YES makes it take the first row as the column names.
  return AccessConnection(path) + ";Extended Properties=\"Excel 8.0;HDR=YES\"";
}

void DataFolderTest::SetUp() {
  home = std::make_unique<gui_test::TempFolder>("torvane-list-dialogs");
  gui_test::UseDataHome(home->path());
  ASSERT_TRUE(torvane::PrepareDataFolder("Torvane"));
  ASSERT_TRUE(torvane::PrepareDataSubFolders());
}

void DataFolderTest::TearDown() { home.reset(); }

// The list is a copy: a number given to it by the save comes back only as the return value, and
// the caller's record stays as it was.
int DataFolderTest::StoreList(torvane::RecipientsListSettings list) {
  torvane::SaveRecipientsList(list);
  return list.RcptlistNo;
}

std::string DataFolderTest::ListFile(int list_no) const {
  return torvane::DataFilePath("", ".lst", list_no, torvane::kJobsFolder);
}

std::string DataFolderTest::Write(const std::string& name, const std::string& bytes) {
  const std::string path = *home / name;
  gui_test::WriteFile(path, bytes);
  return path;
}

bool HasFocus(HWND dialog, int id) { return ::GetFocus() == ::GetDlgItem(dialog, id); }

std::vector<CString> Headings(HWND list) {
  std::vector<CString> headings;
  HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  const LRESULT count = header ? ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
  for (LRESULT c = 0; c < count; ++c) {
    // Room for 255 characters and the closing null; a longer heading would be cut.
    WCHAR text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
    headings.emplace_back(text);
  }
  return headings;
}

std::string FileText(const std::string& path) {
  std::string bytes;
  gui_test::ReadFileBytes(path, &bytes);
  return bytes;
}

}  // namespace list_test
