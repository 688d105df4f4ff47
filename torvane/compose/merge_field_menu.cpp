/*
 * Collects what the merge-field menu offers. SavedListColumns goes from the job to its recipients
 * list and on to the column names of the source; MergeFieldItems combines such names with the
 * stored global fields into numbered items.
 */
#include "torvane/compose/merge_field_menu.h"

#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <string>

namespace torvane::compose {

std::vector<std::string> SavedListColumns(int job_no) {
  std::vector<std::string> columns;
  JobRecord job;
  RecipientsListRecord list;
  // Each condition needs the one before it, and a failure at any of them leaves columns empty. The
  // total is skipped because only the names are used.
  if (LoadJob(job_no, &job) && LoadRecipientsList(job.RcptlistNo, &list) &&
      OpenRecipientSource(list, SourceTotal::kSkip)) {
    columns = list.column_names;
  }
  CloseRecipientSource(list);
  return columns;
}

std::vector<MergeFieldItem> MergeFieldItems(const std::vector<std::string>& columns) {
  std::vector<MergeFieldItem> items{{kUnsubscribeLinkItem, L"Unsubscribe Link"},
                                    {kSubscribeLinkItem, L"Subscribe Link"},
                                    {0, {}}};
  std::vector<std::string> values, names;
  ReadGlobalFields(values, names);
  unsigned id = kFirstGlobalFieldItem;
  // Ids count up from 100, so the third field gets 102. They stay apart from the column ids, which
  // start at 500, as long as there are at most 400 global fields.
  for (const std::string& name : names) items.push_back({id++, CString::FromUtf8("[%" + name + "%]")});
  if (!names.empty()) items.push_back({0, {}});

  id = kFirstColumnItem;
  for (const std::string& column : columns) items.push_back({id++, CString::FromUtf8("(%" + column + "%)")});
  return items;
}

}  // namespace torvane::compose
