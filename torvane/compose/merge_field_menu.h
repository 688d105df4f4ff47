// The merge-field menu of the compose window: the subscribe and unsubscribe links, the global merge fields as
// "[%Name%]" and the columns of the job's saved recipients list as "(%Name%)".
#pragma once

#include "platform/ui/cstring.h"

#include <string>
#include <vector>

namespace torvane::compose {

enum MergeFieldMenuId : unsigned {
  kUnsubscribeLinkItem = 1,
  kSubscribeLinkItem = 2,
  kFirstGlobalFieldItem = 100,
  kFirstColumnItem = 500,
};

struct MergeFieldItem {
  unsigned id = 0;  // 0: a separator
  CString text;     // the menu text, which is also the text inserted
};

// The column names of the recipients list saved with the job; none when its source cannot be opened. It opens the
// source (perhaps a slow server) and touches no window, so that it can run on a thread of its own.
std::vector<std::string> SavedListColumns(int job_no);

// The items in menu order, separators included: after the two links, and after the global fields when there are
// any; then the columns given.
std::vector<MergeFieldItem> MergeFieldItems(const std::vector<std::string>& columns);
// The same with the columns of the list saved with the job.
inline std::vector<MergeFieldItem> MergeFieldItems(int job_no) { return MergeFieldItems(SavedListColumns(job_no)); }

}  // namespace torvane::compose
