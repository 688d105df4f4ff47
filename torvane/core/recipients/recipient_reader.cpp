/*
 * Reads recipients from a text file or an ADO database through one set of open, read, next and
 * close functions that branch on RcptlistType. The state lives in the list record: opening fills
 * the column names and kinds and looks up the address and name columns, and reading uses those
 * positions to set the current address and name beside the values. Storing then writes what the
 * last read left there, so it belongs after a successful read. Reading a text record already
 * consumes its line, while a database row stays current until the move to the next.
 */
#include "torvane/core/recipients/recipient_reader.h"

#include "platform/text.h"
#include "torvane/core/recipients/ado_handles.h"
#include "torvane/core/recipients/ado_value_text.h"
#include "torvane/core/report/report_names.h"
#include "torvane/core/report/report_store.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/address.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>

namespace torvane {
namespace {

// A range test: it relies on the database kinds having consecutive numbers, so a new kind numbered
// between them would be opened as a database too.
bool IsDatabase(const RecipientsListRecord& list) {
  return list.RcptlistType >= kListAccess && list.RcptlistType <= kListDatabase;
}

bool RecordsetReadable(const RecipientsListRecord& list) { return list.recordset && list.recordset->IsOpen(); }

// Also runs before an open and after a failed one, so the recordset may be null here.
void ReleaseDatabase(RecipientsListRecord& list) {
  if (list.recordset) list.recordset->Close();
  list.recordset.reset();  // before the connection it reads through
  AdoCloseDatabase(list.database);
}

// "Select count(*) " and the query from its " from " on; the total keeps its value when there is none or it fails.
void CountRecords(RecipientsListRecord& list) {
  const size_t from = list.SQL.find(" from ");
  if (from == std::string::npos) return;
  // A second recordset on the same connection, so that counting leaves the list's own recordset at
  // its first row.
  std::unique_ptr<ADO::CADORecordset> count = AdoOpenRecordset(list.database.get());
  if (!count) return;
  double total = 0;
  // Converting a NaN or an out-of-range double to int is undefined, hence the finite test and the
  // clamp: a count of 3000000000 becomes 2147483647.
  if (count->Open("Select count(*) " + list.SQL.substr(from)) && count->GetFieldNumber(total) && std::isfinite(total)) {
    list.total = static_cast<int>(std::clamp(std::trunc(total), 0.0, static_cast<double>(INT_MAX)));
  }
  count->Close();
}

// Without a total only the file's head is checked for binary content, so that opening costs the same for any size.
constexpr std::uintmax_t kCheckedHead = 65536;

int OpenTextSource(RecipientsListRecord& list, SourceTotal total) {
  if (!IsTextFile(list.TargetFile, total == SourceTotal::kSkip ? kCheckedHead : UINTMAX_MAX)) return 0;
  // Set before the file is opened: without a header line, the first record is split at this
  // separator to find the number of columns.
  list.text_source.separator = list.Delimiter;
  // HasHeader doubles as the number of lines to subtract: 101 non-empty lines with HasHeader 1
  // give a total of 100.
  if (total == SourceTotal::kCount) list.total = CountTextLines(list.TargetFile, list.HasHeader);
  if (total == SourceTotal::kEstimate) list.total = EstimateTextLines(list.TargetFile, list.HasHeader);
  if (OpenDelimitedFile(list.text_source, list.TargetFile, list.HasHeader) == -1) return 0;
  GetColumnNames(&list.column_names, list.text_source);
  list.column_kinds.assign(list.column_names.size(), 0);
  return 1;
}

int OpenDatabaseSource(RecipientsListRecord& list, SourceTotal total) {
  ReleaseDatabase(list);
  if (list.ConnectString.empty()) return 0;
  if (!AdoOpenDatabase(list.ConnectString, list.database)) {
    AdoCloseDatabase(list.database);
    return 0;
  }
  list.recordset = AdoOpenRecordset(list.database.get());
  if (!list.recordset || !list.recordset->Open(list.SQL)) {
    ReleaseDatabase(list);
    return 0;
  }
  if (total != SourceTotal::kSkip) CountRecords(list);
  const int columns = list.recordset->GetFieldCount();
  for (int i = 0; i < columns; ++i) {
    AdoFieldInfo info;
    if (!list.recordset->GetFieldInfo(i, info)) continue;
    list.column_names.push_back(info.name);
    list.column_kinds.push_back(AdoColumnKind(info.type));
  }
  return 1;
}

// The columns the list names for the address and the name (any case), looked up once so a record costs no name
// comparison.
void FindNamedColumns(RecipientsListRecord& list) {
  list.address_columns.clear();
  list.name_columns.clear();
  for (size_t i = 0; i < list.column_names.size(); ++i) {
    // Several columns can match: with FieldEmail "email", the columns Email, Name, EMAIL give
    // positions 0 and 2.
    if (platform::EqualsIgnoreCase(list.column_names[i], list.FieldEmail)) list.address_columns.push_back(i);
    if (platform::EqualsIgnoreCase(list.column_names[i], list.FieldName)) list.name_columns.push_back(i);
  }
}

// The value of the last of the columns that the record's first `count` values reach; empty when it reaches none.
void TakeNamedValue(const std::vector<size_t>& columns, const RecipientsListRecord& list, size_t count,
                    std::string& out) {
  out.clear();
  // Searched from the back: with positions 0 and 2, a record of three values takes value 2, even
  // if it is empty, and a record of two takes value 0.
  for (auto i = columns.rbegin(); i != columns.rend(); ++i) {
    if (*i < count) {
      out = list.values[*i];
      return;
    }
  }
}

void TakeAddressAndName(RecipientsListRecord& list, size_t count) {
  TakeNamedValue(list.address_columns, list, count, list.current_address);
  TakeNamedValue(list.name_columns, list, count, list.current_name);
}

int ReadTextRecord(RecipientsListRecord& list) {
  if (list.text_source.reader.AtEnd()) {
    list.values.clear();
    return 0;
  }
  const int count = ReadRecord(list.text_source, &list.values);
  // The values are empty by now, but the current address and name are still the previous record's,
  // so callers must go by the result.
  if (count == -1) return 0;
  // The values are padded up to the number of columns, so count tells which were really in the
  // line: two fields under three columns give 2 here, though there are three values.
  TakeAddressAndName(list, std::min({static_cast<size_t>(count), list.values.size(), list.column_names.size()}));
  return 1;
}

int ReadDatabaseRecord(RecipientsListRecord& list) {
  if (!RecordsetReadable(list) || list.recordset->IsEOF()) {
    list.values.clear();
    return 0;
  }
  const int columns = list.recordset->GetFieldCount();
  // The last row's strings are written over, so a long list costs no allocation per value.
  list.values.resize(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    std::string& text = list.values[static_cast<size_t>(i)];
    // Without the clear, a field that cannot be read could show the previous row's text, as the
    // strings are reused.
    if (!list.recordset->GetFieldValue(i, text)) text.clear();
  }
  TakeAddressAndName(list, std::min(list.values.size(), list.column_names.size()));
  return 1;
}

}  // namespace

int OpenRecipientSource(RecipientsListRecord& list, SourceTotal total) {
  list.column_names.clear();
  list.column_kinds.clear();
  int opened = 1;
  if (list.RcptlistType == kListTextFile) opened = OpenTextSource(list, total);
  else if (IsDatabase(list)) opened = OpenDatabaseSource(list, total);
  // Runs after a failed open as well, so that no positions from an earlier source remain.
  FindNamedColumns(list);
  return opened;
}

bool RecipientSourceAtEnd(const RecipientsListRecord& list) {
  if (list.RcptlistType == kListTextFile) {
    return !list.text_source.reader.IsOpen() || list.text_source.reader.AtEnd();
  }
  if (IsDatabase(list)) return !RecordsetReadable(list) || list.recordset->IsEOF();
  return true;
}

int ReadRecipientRecord(RecipientsListRecord& list) {
  if (IsDatabase(list)) return ReadDatabaseRecord(list);
  // A text record is read over the last one's strings.
  if (list.RcptlistType == kListTextFile) return ReadTextRecord(list);
  // For an unknown kind both this and the move to the next record report success; only
  // RecipientSourceAtEnd stops a loop over such a list.
  list.values.clear();
  return 1;
}

int NextRecipientRecord(RecipientsListRecord& list) {
  if (list.RcptlistType == kListTextFile) {
    // Nothing moves here, because the read has already passed the line; the result only tells
    // whether more text is left.
    return list.text_source.reader.IsOpen() && !list.text_source.reader.AtEnd() ? 1 : 0;
  }
  if (IsDatabase(list)) {
    if (!RecordsetReadable(list) || list.recordset->IsEOF()) return 0;
    list.recordset->MoveNext();
    // Also 1 when the move leaves the last row, so the end must be tested again before reading.
    return 1;
  }
  return 1;
}

// Goes by RcptlistType, which must still be the kind that was opened. Column names and values
// stay, so the last record can still be stored afterwards.
void CloseRecipientSource(RecipientsListRecord& list) {
  if (list.RcptlistType == kListTextFile) {
    list.text_source.reader.Close();
  } else if (IsDatabase(list)) {
    ReleaseDatabase(list);
  }
}

int StoreRecipientFields(std::string_view address, const RecipientsListRecord& list, int job_no) {
  if (job_no == 0) return 0;
  if (!address.empty()) {
    // The address passed in only chooses the section; the stored RcptToAddr is the current address
    // as the list wrote it.
    const std::string key = NormalizeAddress(address);
    detail::ReportAccess report(detail::ReportFilePath(job_no));
    detail::ReportModel& ini = report.Edit();
    ini.Set(key, kRcptToAddr, list.current_address);
    ini.Set(key, kRcptToName, list.current_name);
    detail::StoreRecipientColumns(ini, key, list.column_names, list.values);
  } else {
    // A line may hold more fields than there are names: five values under three names store three.
    const size_t columns = std::min(list.column_names.size(), list.values.size());
    IniWriter ini(JobFilePath(job_no, ".job"));
    ini.String("Preview", kRcptToAddr, list.current_address);
    ini.String("Preview", kRcptToName, list.current_name);
    for (size_t i = 0; i < columns; ++i) ini.String("Preview", list.column_names[i], list.values[i]);
    ini.Commit();
  }
  return list.column_names.empty() ? 0 : 1;
}

}  // namespace torvane
