#include "torvane/core/recipients_total.h"

#include "torvane/core/delimited_reader.h"

namespace torvane {

// A text list counts its non-empty lines less its header line, as the recipient-list reader's open reports them.
// Database lists report their count through the recipient-list reader's count query; until that reader exists here
// they report none.
int RecipientsListTotal(RecipientsListRecord& list) {
  if (list.RcptlistType != kListTextFile) return 0;
  if (!IsTextFile(list.TargetFile)) return 0;
  return CountTextLines(list.TargetFile, list.HasHeader);
}

}  // namespace torvane
