#include "torvane/core/recipients/recipients_total.h"

#include "torvane/core/recipients/recipient_reader.h"

namespace torvane {

int RecipientsListTotal(RecipientsListRecord& list) {
  const int total = OpenRecipientSource(list) ? list.total : 0;
  CloseRecipientSource(list);
  return total;
}

}  // namespace torvane
