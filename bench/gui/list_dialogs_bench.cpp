// The recipients-list dialogs on large data, under Wine: the list manager opening on 5,000 stored lists, and the
// data preview of a 1,000,000-row text file shown in the sortable list (its first DataPreviewMax rows). Medians of
// several rounds. Run by hand: wine build/bin/list_dialogs_bench.exe.so
#include "platform/ui/controls.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/data_preview.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr int kLists = 5000;
constexpr long kRows = 1000000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Clock::time_point opened_at;
CDlgRecipientsList* running = nullptr;

// The first idle moment of the manager's modal loop: it is on screen with its rows.
void CALLBACK Shown(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  opened_at = Clock::now();
  running->EndDialog(IDCANCEL);
}

double OpenManagerSeconds(int* rows) {
  CDlgRecipientsList manager;
  running = &manager;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 0, Shown);
  const auto start = Clock::now();
  manager.DoModal();
  ::KillTimer(nullptr, timer);
  *rows = manager.Rows().m_hWnd ? manager.Rows().GetItemCount() : *rows;
  return std::chrono::duration<double>(opened_at - start).count();
}

double PreviewSeconds(const std::string& path, int* rows) {
  CWnd host;
  host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0);
  CSortListCtrl list;
  CComboBox address, name;
  list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 200), &host, 1068);
  address.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), &host, 1078);
  name.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 100), &host, 1079);
  torvane::RecipientsListRecord record;
  record.TargetFile = path;
  const auto start = Clock::now();
  FillDataPreview(record, {list, address, name});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  *rows = list.GetItemCount();
  host.DestroyWindow();
  return seconds;
}

}  // namespace

int main() {
  const std::string home = "/tmp/torvane-list-dialogs-bench";
  std::system(("rm -rf " + home).c_str());
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  if (!torvane::PrepareDataFolder("Torvane") || !torvane::PrepareDataSubFolders()) return 1;
  for (int i = 1; i <= kLists; ++i) {
    torvane::RecipientsListSettings list;
    list.RcptlistName = "List " + std::to_string(i);
    list.TargetFile = "/data/list" + std::to_string(i) + ".csv";
    list.FieldEmail = "Email";
    torvane::SaveRecipientsList(list);
  }
  const std::string csv = home + "/big.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    out << "email,name,city\r\n";
    for (long i = 1; i <= kRows; ++i) out << "user" << i << "@example.test,Name " << i << ",City " << i % 97 << "\r\n";
  }
  std::vector<double> manager, preview;
  int manager_rows = 0, preview_rows = 0;
  for (int round = 0; round < kRounds; ++round) {
    manager.push_back(OpenManagerSeconds(&manager_rows));
    preview.push_back(PreviewSeconds(csv, &preview_rows));
  }
  std::printf("list manager, %d lists: open in %.3f s\n", kLists, Median(manager));
  std::printf("data preview, %ld-row text file: %d rows shown in %.4f s\n", kRows, preview_rows, Median(preview));
  std::system(("rm -rf " + home).c_str());
  return 0;
}
