// A recipients list's source read as one sequence of records with named columns, whatever its kind: a delimited
// text file (0), or a table or query of an Access file (1), an Excel workbook (2) or any other database (3). The
// address and name of each record come from the columns the list names in FieldEmail and FieldName (any case).
//
// Calling order: open; then until the source is at its end or a read fails: read, use the values, next; close.
// A record and its open source belong to one thread at a time.
#pragma once

#include "torvane/core/store/recipients_list_file.h"

#include <string_view>

namespace torvane {

// What an open learns besides the columns: the total costs a pass over a text file or a count query, which a
// preview of the first rows does without; a text file's estimate (EstimateTextLines) costs a few reads, room to reserve
// before reading the whole list (a database's total is counted).
enum class SourceTotal { kCount, kEstimate, kSkip };

// Opens the source and sets the column names and kinds and, unless skipped, the total (a database's total only when
// its count query runs). 1 on success, 0 on failure; a list of an unknown kind opens with no columns.
int OpenRecipientSource(RecipientsListRecord& list, SourceTotal total = SourceTotal::kCount);
// True when no further record can be read.
bool RecipientSourceAtEnd(const RecipientsListRecord& list);
// Reads the current record into the values and sets the current address and name; 1 on success, 0 at the end or on
// an error.
int ReadRecipientRecord(RecipientsListRecord& list);
// Moves to the next record; 1 while the source is still readable.
int NextRecipientRecord(RecipientsListRecord& list);
void CloseRecipientSource(RecipientsListRecord& list);

// Writes the current record: with an address into the job's report (RcptToAddr and RcptToName in the section of the
// bare address, the columns in "<address>*Fields"), without one into the job file's Preview section. 1 when the list
// has at least one column; 0 for job number 0.
int StoreRecipientFields(std::string_view address, const RecipientsListRecord& list, int job_no);

}  // namespace torvane
