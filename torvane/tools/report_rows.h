// The rows of a job's report as the detailed results list shows them. A large report has a hundred thousand rows, so
// they are held compactly: every row's texts in large shared blocks, a small record per row, and the list itself asks
// for the cells of the rows it draws instead of holding copies of them.
#pragma once

#include "platform/memory_pages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace torvane {

enum class ReportRowKind : std::uint8_t { kSucceeded, kFailed, kSkipped };

class ReportRows {
 public:
  // Email address, sent result, delivery time, delivery information.
  static constexpr int kColumns = 4;

  void Clear();
  // Copies the texts; time and information are ignored where the kind has fixed ones.
  void Add(ReportRowKind kind, std::string_view address, std::string_view time, std::string_view information);
  size_t size() const { return rows_.size(); }
  ReportRowKind Kind(size_t row) const { return rows_[row].kind; }
  // A cell as the list shows it, UTF-8; valid as long as the rows are not cleared. "" for a column past the last.
  std::string_view Cell(size_t row, int column) const;

 private:
  struct Row {
    const char* texts;  // address, then time, then information, in one block
    std::uint32_t address_size;
    std::uint32_t time_size;
    std::uint32_t information_size;
    ReportRowKind kind;
  };
  char* Reserve(size_t size);

  std::vector<Row> rows_;
  std::vector<platform::MemoryPages> blocks_;
  size_t block_left_ = 0;
  char* block_end_ = nullptr;
};

// One part of a job's report: the addresses of the report, or the skipped ones.
struct ReportPart {
  explicit ReportPart(bool skipped_addresses) : skipped(skipped_addresses) {}

  const bool skipped;
  ReportRows rows;    // the report's addresses that succeeded or failed for good; every skipped address
  long total = 0;     // every address of the part, pending ones too
  long succeeded = 0;
  long failed = 0;
  bool loaded = false;

  void Clear();
};

// Reads that part of the job's report into part (cleared first). after_row runs after each address with its index;
// when it returns false the reading stops, part stays incomplete (not loaded) and the result is false.
bool LoadReportPart(int job_no, ReportPart& part, const std::function<bool(size_t)>& after_row);

// Whether a row shows under the filters of the valid addresses' view (skipped rows always show in theirs).
struct ReportFilter {
  bool show_succeeded = true;
  bool show_failed = true;
  bool Shows(ReportRowKind kind) const {
    return kind == ReportRowKind::kSkipped || (kind == ReportRowKind::kSucceeded ? show_succeeded : show_failed);
  }
};

// Adds the rows [from, rows.size()) that the filter shows to shown, as indexes.
void SelectRows(const ReportRows& rows, const ReportFilter& filter, size_t from, std::vector<std::uint32_t>& shown);

}  // namespace torvane
