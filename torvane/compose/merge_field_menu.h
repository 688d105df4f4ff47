// The merge-field menu of the compose window: the subscribe and unsubscribe links, the global merge fields as
// "[%Name%]" and the columns of the job's saved recipients list as "(%Name%)".
#pragma once

#include "platform/ui/cstring.h"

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

// The items in menu order, separators included: after the two links, and after the global fields when there are
// any. The columns are those of the list saved with the job.
std::vector<MergeFieldItem> MergeFieldItems(int job_no);

}  // namespace torvane::compose
