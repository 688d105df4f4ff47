// The sortable list with 100,000 rows: filling it, and sorting by a number column, a date column and a text column,
// against the plain list view filled with the same texts (and sorted by the same texts read from the list) in the
// same run, the two in turns for a few rounds, each on a list made for the round. Aim: within 2x of the plain list on
// the medians; a round whose lists do not hold every row fails the run.
#include "torvane/controls/small/sort_list_ctrl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr double kLimit = 2.0;
constexpr int kRounds = 3;

struct RowTexts {
  CString number, date, text;
};

std::vector<RowTexts> MakeRows() {
  std::vector<RowTexts> rows;
  rows.reserve(kRows);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < kRows; ++i) {
    RowTexts row;
    row.number = CString::Formatted(L"%u", next() % 1000000);
    row.date = CString::Formatted(L"%02u/%02u/%04u", next() % 28 + 1, next() % 12 + 1, next() % 30 + 1990);
    row.text = CString::Formatted(L"recipient%u@example.org", next() % 1000000);
    rows.push_back(row);
  }
  return rows;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The plain list sorts by the text of a column read back from the list, the usual way without copies.
struct PlainSort {
  CListCtrl* list;
  int column;
};
int CALLBACK ComparePlain(LPARAM first, LPARAM second, LPARAM context) {
  const auto* sort = reinterpret_cast<const PlainSort*>(context);
  return ::lstrcmpW(sort->list->GetItemText(static_cast<int>(first), sort->column),
                    sort->list->GetItemText(static_cast<int>(second), sort->column));
}

void ClickColumn(CSortListCtrl& list, HWND parent, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = 1;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = column;
  ::SendMessageW(parent, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&click));
}

// One side's fill and its three sorts, in seconds; a fill of fewer rows than asked gives a count of the rows instead.
struct SideTimes {
  double fill = 0;
  double sort[3] = {};
  int rows = 0;
};

SideTimes PlainSide(CWnd& host, const std::vector<RowTexts>& rows) {
  SideTimes times;
  CListCtrl plain;
  plain.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 580, 380), &host, 2);
  for (int column = 0; column < 3; ++column) plain.InsertColumn(column, L"c", LVCFMT_LEFT, 100);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRows; ++i) {
    const int item = plain.InsertItem(LVIF_TEXT | LVIF_PARAM, i, rows[i].number, 0, 0, 0, i);
    plain.SetItemText(item, 1, rows[i].date);
    plain.SetItemText(item, 2, rows[i].text);
  }
  times.fill = Seconds(start);
  times.rows = plain.GetItemCount();
  for (int column = 0; column < 3; ++column) {
    PlainSort context{&plain, column};
    start = std::chrono::steady_clock::now();
    plain.SortItemsEx(ComparePlain, reinterpret_cast<DWORD_PTR>(&context));
    times.sort[column] = Seconds(start);
  }
  plain.DestroyWindow();
  return times;
}

SideTimes SortableSide(CWnd& host, const std::vector<RowTexts>& rows) {
  SideTimes times;
  CSortListCtrl sortable;
  sortable.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 580, 380), &host, 1);
  sortable.AddColumn(L"Number", 100);
  sortable.AddColumn(L"Date", 100);
  sortable.AddColumn(L"Text", 100);
  sortable.CreateColumns();
  auto start = std::chrono::steady_clock::now();
  for (const RowTexts& row : rows) sortable.AddItem(row.number, row.date, row.text);
  times.fill = Seconds(start);
  times.rows = sortable.GetItemCount();
  for (int column = 0; column < 3; ++column) {
    start = std::chrono::steady_clock::now();
    ClickColumn(sortable, host, column);
    times.sort[column] = Seconds(start);
  }
  sortable.DestroyWindow();
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  CWnd host;
  if (!host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0)) return 2;
  const std::vector<RowTexts> rows = MakeRows();

  // The two sides in turns, which goes first changing each round, each on a list of its own made for the round.
  std::vector<SideTimes> plain, sortable;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      plain.push_back(PlainSide(host, rows));
      sortable.push_back(SortableSide(host, rows));
    } else {
      sortable.push_back(SortableSide(host, rows));
      plain.push_back(PlainSide(host, rows));
    }
    if (plain.back().rows != kRows || sortable.back().rows != kRows) {
      std::printf("RUN FAILED: round %d listed %d rows in the plain list and %d in the sortable one, of %d\n",
                  round + 1, plain.back().rows, sortable.back().rows, kRows);
      host.DestroyWindow();
      return 1;
    }
  }
  auto median = [](const std::vector<SideTimes>& side, int figure) {
    std::vector<double> values;
    for (const SideTimes& times : side) values.push_back(figure < 0 ? times.fill : times.sort[figure]);
    return Median(values);
  };

  const double plain_fill = median(plain, -1), sortable_fill = median(sortable, -1);
  std::printf("%d rows, medians of %d rounds in turns: fill plain %.3f s, sortable %.3f s (%.2fx)\n", kRows, kRounds,
              plain_fill, sortable_fill, sortable_fill / plain_fill);
  const char* kinds[] = {"number", "date", "text"};
  bool within = sortable_fill <= kLimit * plain_fill;
  for (int column = 0; column < 3; ++column) {
    const double plain_sort = median(plain, column), sortable_sort = median(sortable, column);
    std::printf("sort by %s: plain %.3f s, sortable %.3f s (%.2fx)\n", kinds[column], plain_sort, sortable_sort,
                sortable_sort / plain_sort);
    within = within && sortable_sort <= kLimit * plain_sort;
  }
  std::printf("limit %.1fx: %s\n", kLimit, within ? "within" : "OVER the limit");
  host.DestroyWindow();
  return within ? 0 : 1;
}
