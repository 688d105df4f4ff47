/*
 * Wraps the platform's ADO connection and recordset so that a failure is kept as a code and a
 * text. A recordset shares the database's connection object from its construction, so that object
 * outlives the CADODatabase if need be, but closing the database closes the connection for both.
 * After Open, rows are walked with IsEOF, the field getters and MoveNext. A later success does not
 * clear an error, so the error is meaningful only right after a failed call.
 */
#include "torvane/core/recipients/ado_database.h"

#include "torvane/core/recipients/ado_value_text.h"

#include <cstdio>

namespace torvane::ADO {

namespace pa = platform::ado;

namespace {

// The error block both wrappers write after their own first line.
std::string ErrorBlock(const char* title, const pa::ErrorInfo& error) {
  char code[16];
  // The cast to 32 bits keeps a negative code at eight digits where long has 64 bits: -1 prints as
  // "ffffffff".
  std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(error.code)));
  return std::string(title) + " Error\n\tCode = " + code + "\n\tCode meaning = " + pa::ErrorCodeMeaning(error.code) +
         "\n\tSource = " + error.source + "\n\tDescription = " + error.description + "\n";
}

}  // namespace

CADODatabase::CADODatabase() : connection_(std::make_shared<pa::Connection>()) {}

CADODatabase::~CADODatabase() { Close(); }

void CADODatabase::RecordError(const pa::ErrorInfo& error) {
  error_code_ = error.code;
  error_description_ = error.description;
  error_text_ = "Connection String = " + connection_string_ + "\n" + ErrorBlock("CADODataBase", error);
}

bool CADODatabase::Open(std::string_view connection_string) {
  if (IsOpen()) Close();
  // Stored before the attempt, so the error text shows the string that was tried, and a later
  // empty argument tries it again even if it failed.
  if (!connection_string.empty()) connection_string_ = std::string(connection_string);
  if (pa::Failed(connection_->Open(connection_string_, {}, {}, 0))) {
    RecordError(connection_->LastError());
    return false;
  }
  return true;
}

// Any state other than closed counts as open.
bool CADODatabase::IsOpen() const { return connection_->State() != pa::adStateClosed; }

void CADODatabase::Close() {
  if (IsOpen()) connection_->Close();
}

CADORecordset::CADORecordset(CADODatabase* database) : recordset_(std::make_unique<pa::Recordset>()) {
  // Without a database connection_ stays null, which IsOpen has to test before asking for the
  // state.
  if (database) connection_ = database->GetConnection();
}

CADORecordset::~CADORecordset() { Close(); }

void CADORecordset::RecordError(const pa::ErrorInfo& error) {
  error_code_ = error.code;
  error_text_ = "Query = " + query_ + "\n" + ErrorBlock("CADORecordset", error);
}

bool CADORecordset::Open(std::string_view query) {
  Close();
  if (!query.empty()) query_ = std::string(query);
  // ADO lets the cursor location change only while the recordset is closed, so this has to follow
  // Close and precede the open.
  recordset_->SetCursorLocation(pa::adUseClient);
  recordset_->SetCursorType(pa::adOpenStatic);
  if (pa::Failed(recordset_->Open(query_, connection_, pa::adOpenStatic, pa::adLockOptimistic, pa::adCmdUnknown))) {
    RecordLastError();
    return false;
  }
  // An open that succeeds but leaves the result set closed gives false without recording an error;
  // the stored error may then be an older one.
  return recordset_->State() != pa::adStateClosed;
}

// Leaves query_ alone, so a later Open with an empty text still runs the last query.
bool CADORecordset::OpenSchemaTables() {
  Close();
  if (pa::Failed(recordset_->OpenSchema(pa::adSchemaTables, connection_))) {
    RecordLastError();
    return false;
  }
  return true;
}

bool CADORecordset::IsOpen() const {
  return recordset_ && connection_ && connection_->State() != pa::adStateClosed &&
         recordset_->State() != pa::adStateClosed;
}

bool CADORecordset::IsEOF() const { return recordset_->IsEOF(); }

void CADORecordset::MoveNext() {
  if (pa::Failed(recordset_->MoveNext())) RecordLastError();
}

int CADORecordset::GetFieldCount() const { return static_cast<int>(recordset_->FieldCount()); }

bool CADORecordset::GetFieldValue(std::string_view column, std::string& text, std::string_view date_format) {
  long index = recordset_->FieldIndex(column);
  // A missing name shows up only as a negative index, so the error record is made here.
  if (index < 0) {
    text.clear();
    RecordError({pa::kErrItemNotFound, "ADODB.Recordset",
                 "No column is named \"" + std::string(column) + "\"."});
    return false;
  }
  return GetFieldValue(static_cast<int>(index), text, date_format);
}

// False has two causes: no value at the index, which records an error, or a value AdoValueToText
// cannot convert, which records none. A database null is a success with empty text.
bool CADORecordset::GetFieldValue(int index, std::string& text, std::string_view date_format) {
  text.clear();
  const pa::Variant* value = recordset_->ValueRef(index);
  if (!value) {
    RecordLastError();
    return false;
  }
  return AdoValueToText(*value, date_format, text);
}

// The result tells only whether there was a value: a text column gives true and 0.
bool CADORecordset::GetFieldNumber(double& number) {
  number = 0;
  const pa::Variant* value = recordset_->ValueRef(0);
  if (!value) {
    RecordLastError();
    return false;
  }
  number = AdoValueToNumber(*value);
  return true;
}

bool CADORecordset::GetFieldInfo(int index, AdoFieldInfo& info) {
  info = AdoFieldInfo{};
  pa::FieldDescription field;
  if (!recordset_->Field(index, field)) {
    RecordError({pa::kErrItemNotFound, "ADODB.Recordset", pa::ErrorCodeMeaning(pa::kErrItemNotFound)});
    return false;
  }
  info.name = field.name;
  info.type = static_cast<short>(field.type);
  // Past the last row there is no current value to measure, so the size stays 0; the other members
  // describe the column and are filled even for an empty result.
  if (!recordset_->IsEOF()) info.actual_size = recordset_->ActualSize(index);
  info.defined_size = field.defined_size;
  info.attributes = field.attributes;
  return true;
}

void CADORecordset::Close() {
  // The state test lets the destructor and both opens call this without knowing whether anything
  // is open.
  if (recordset_->State() != pa::adStateClosed) recordset_->Close();
}

}  // namespace torvane::ADO
