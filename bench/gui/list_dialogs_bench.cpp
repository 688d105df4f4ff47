// The recipients-list dialogs on large data, under Wine: the list manager opening on 5,000 stored lists, and the
// data preview of a 1,000,000-row text file, alone and in the text list editor, shown in the sortable list (its first
// DataPreviewMax rows), with the peak memory the preview adds for 1,000 and for 1,000,000 rows (it should not grow
// with the file). Medians of several rounds. Run by hand: wine build/bin/list_dialogs_bench.exe.so
#include "platform/ui/controls.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/data_preview.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/dialogs/lists/text_list_editor.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr int kLists = 5000;
constexpr long kRows = 1000000;
constexpr long kSmallRows = 1000;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Clock::time_point opened_at;
CDialog* running = nullptr;
std::function<int()> rows_now;
std::function<bool()> still_reading;
int rows_at_open = 0;

// The first idle moment of the dialog's modal loop once its source is read: it is on screen with its rows.
void CALLBACK Shown(HWND, UINT, UINT_PTR timer, DWORD) {
  if (still_reading && still_reading()) return;
  ::KillTimer(nullptr, timer);
  opened_at = Clock::now();
  rows_at_open = rows_now();
  running->EndDialog(IDCANCEL);
}

// From DoModal to the dialog's first idle moment; the rows its list shows then.
double OpenSeconds(CDialog& dialog, std::function<int()> rows, int* rows_shown,
                   std::function<bool()> reading = nullptr) {
  running = &dialog;
  rows_now = std::move(rows);
  still_reading = std::move(reading);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 0, Shown);
  const auto start = Clock::now();
  dialog.DoModal();
  ::KillTimer(nullptr, timer);
  *rows_shown = rows_at_open;
  return std::chrono::duration<double>(opened_at - start).count();
}

double OpenManagerSeconds(int* rows) {
  CDlgRecipientsList manager;
  return OpenSeconds(manager, [&] { return manager.Rows().GetItemCount(); }, rows);
}

double OpenEditorSeconds(int list_no, int* rows) {
  CDlgRecipientsListTextFile editor;
  editor.m_nListNo = list_no;
  return OpenSeconds(editor, [&] { return editor.PreviewList().GetItemCount(); }, rows,
                     [&] { return editor.IsReadingSource(); });
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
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

// The peak resident memory a preview of the file adds, in kB (the peak is reset first).
long PreviewPeakKb(const std::string& path) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS");
  int rows = 0;
  PreviewSeconds(path, &rows);
  return StatusKb("VmHWM") - before;
}

void WriteCsv(const std::string& path, long rows) {
  std::ofstream out(path, std::ios::binary);
  out << "email,name,city\r\n";
  for (long i = 1; i <= rows; ++i) out << "user" << i << "@example.test,Name " << i << ",City " << i % 97 << "\r\n";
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
  const std::string csv = home + "/big.csv", small_csv = home + "/small.csv";
  WriteCsv(csv, kRows);
  WriteCsv(small_csv, kSmallRows);
  torvane::RecipientsListSettings big_list;
  big_list.RcptlistName = "Big";
  big_list.TargetFile = csv;
  big_list.FieldEmail = "email";
  torvane::SaveRecipientsList(big_list);

  // Measured first, before the rounds below leave the heap grown.
  const long rss_before = StatusKb("VmRSS");
  const long small_peak = PreviewPeakKb(small_csv), big_peak = PreviewPeakKb(csv);
  std::vector<double> manager, preview, editor;
  int manager_rows = 0, preview_rows = 0, editor_rows = 0;
  for (int round = 0; round < kRounds; ++round) {
    manager.push_back(OpenManagerSeconds(&manager_rows));
    preview.push_back(PreviewSeconds(csv, &preview_rows));
    editor.push_back(OpenEditorSeconds(big_list.RcptlistNo, &editor_rows));
  }
  std::printf("list manager, %d lists: %d rows, open in %.3f s\n", kLists, manager_rows, Median(manager));
  std::printf("data preview, %ld-row text file: %d rows shown in %.4f s\n", kRows, preview_rows, Median(preview));
  std::printf("text list editor, %ld-row text file: %d rows shown, open in %.3f s\n", kRows, editor_rows,
              Median(editor));
  std::printf("data preview peak memory over %ld kB resident: %ld kB more for %ld rows, %ld kB more for %ld rows\n",
              rss_before, small_peak, kSmallRows, big_peak, kRows);
  std::system(("rm -rf " + home).c_str());
  return 0;
}
