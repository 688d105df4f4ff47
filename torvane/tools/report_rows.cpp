/*
 * Holds a report's rows compactly in memory and fills them from the stored results. The texts of a
 * row lie end to end in large blocks, and the row keeps a pointer and three lengths, so Cell can
 * answer with a view instead of a copy. LoadReportPart lists the addresses, adds the rows and
 * hands control to its caller after each address; SelectRows then picks row numbers by kind. Views
 * of stored texts hold only until the rows are cleared.
 */
#include "torvane/tools/report_rows.h"

#include "platform/ui/cstring.h"
#include "torvane/core/report/job_report.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

namespace torvane {
namespace {

// Texts go into blocks taken from the system and given back whole when the rows are cleared: small ones first, so that
// a small report takes little, then ever larger ones up to this size.
constexpr size_t kFirstBlockSize = size_t{64} << 10;
// Equals the first size doubled five times, 64 KB << 5 = 2 MB, which is why Reserve caps its shift
// at 5.
constexpr size_t kLargestBlockSize = size_t{2} << 20;

}  // namespace

void ReportRows::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  blocks_.clear();
  // With nothing left and no block end, the next text that needs room takes a new block instead of
  // writing into a freed one.
  block_left_ = 0;
  block_end_ = nullptr;
}

char* ReportRows::Reserve(size_t size) {
  // A block too full for the request is kept and its rest given up, so texts stored earlier stay
  // where the rows point. Sizes run 64 KB, 128 KB and so on to 2 MB; a larger request gets a block
  // of its own.
  if (size > block_left_) {
    size_t block_size = std::min(kLargestBlockSize, kFirstBlockSize << std::min<size_t>(blocks_.size(), 5));
    if (size > block_size) block_size = platform::PagesAllocator<char>::Rounded(size);
    platform::MemoryPages pages(block_size);
    if (!pages.data()) throw std::bad_alloc();
    block_end_ = pages.data();
    block_left_ = pages.size();
    blocks_.push_back(std::move(pages));
  }
  char* at = block_end_;
  block_end_ += size;
  block_left_ -= size;
  return at;
}

void ReportRows::Add(ReportRowKind kind, std::string_view address, std::string_view time,
                     std::string_view information) {
  // Cell gives fixed texts for these two cases, so storing them would only take memory.
  if (kind == ReportRowKind::kSkipped) time = {};
  if (kind == ReportRowKind::kSucceeded) information = {};
  // One reservation keeps the three texts together, as Cell finds them by offset: after an address
  // of 10 and a time of 19 characters, the information starts at 29.
  char* texts = Reserve(address.size() + time.size() + information.size());
  // Copies of empty texts may have no block at all to go to.
  std::copy(information.begin(), information.end(),
            std::copy(time.begin(), time.end(), std::copy(address.begin(), address.end(), texts)));
  rows_.push_back(Row{texts, static_cast<std::uint32_t>(address.size()), static_cast<std::uint32_t>(time.size()),
                      static_cast<std::uint32_t>(information.size()), kind});
}

std::string_view ReportRows::Cell(size_t row, int column) const {
  // The row is not checked here; callers must keep it below size().
  const Row& r = rows_[row];
  switch (column) {
    case 0:
      return {r.texts, r.address_size};
    case 1:
      return r.kind == ReportRowKind::kSucceeded ? "Succeeded" : r.kind == ReportRowKind::kFailed ? "Failed" : "Skipped";
    case 2:
      return r.kind == ReportRowKind::kSkipped ? "-" : std::string_view(r.texts + r.address_size, r.time_size);
    case 3:
      return r.kind == ReportRowKind::kSucceeded
                 ? "Sent successfully"
                 : std::string_view(r.texts + r.address_size + r.time_size, r.information_size);
    default:
      return {};
  }
}

void ReportPart::Clear() {
  rows.Clear();
  total = succeeded = failed = 0;
  loaded = false;
}

bool LoadReportPart(int job_no, ReportPart& part, const std::function<bool(size_t)>& after_row) {
  part.Clear();
  std::vector<std::string> addresses;
  ListResultAddresses(&addresses, job_no, part.skipped ? kSkippedAddresses : kReportAddresses);
  part.total = static_cast<long>(addresses.size());
  ReportRecord record;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (part.skipped) {
      // The record is reused, so the last address's reason must go first: a skipped address gets
      // its row even when its result cannot be loaded.
      record.SentError.clear();
      LoadResult(job_no, &record, addresses[i]);
      part.rows.Add(ReportRowKind::kSkipped, addresses[i], {}, record.SentError);
    } else if (LoadResult(job_no, &record, addresses[i])) {
      // A result that is neither failed nor sent gets no row and counts in total only.
      if (record.SentResult == kResultFailed) {
        ++part.failed;
        part.rows.Add(ReportRowKind::kFailed, addresses[i], record.SentTime, record.SentError);
      } else if (record.SentResult == kResultSent) {
        ++part.succeeded;
        part.rows.Add(ReportRowKind::kSucceeded, addresses[i], record.SentTime, {});
      }
    }
    // The address is not needed again: its memory goes back as the reading goes on.
    std::string().swap(addresses[i]);
    // i counts addresses, not rows. Stopping here keeps the rows read so far but leaves loaded
    // false.
    if (after_row && !after_row(i)) return false;
  }
  addresses = {};
  platform::ReturnFreeHeap();
  part.loaded = true;
  return true;
}

// Appends without emptying shown, so a caller can go on from where it stopped by passing the old
// row count as from.
void SelectRows(const ReportRows& rows, const ReportFilter& filter, size_t from, std::vector<std::uint32_t>& shown) {
  for (size_t row = from; row < rows.size(); ++row) {
    if (filter.Shows(rows.Kind(row))) shown.push_back(static_cast<std::uint32_t>(row));
  }
}

}  // namespace torvane
