/*
 * Turns a connection string into an open back end and reads its rows forward, one at a time.
 * ResolveConnection only classifies the string; Connection::Open acts on the result and keeps the
 * source, and a Recordset asks that source for a cursor through Query or Tables. Attach buffers
 * the first row at once, MoveNext replaces it, and the value readers look only at that buffer. A
 * recordset holds its own reference to the source, so closing the connection does not take the
 * back end from an open recordset.
 */
#include "platform/ado/connection.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/source.h"
#include "platform/text.h"

#include <utility>

namespace platform::ado {

namespace {

constexpr const char* kConnectionSource = "ADODB.Connection";
constexpr const char* kRecordsetSource = "ADODB.Recordset";

// Compares prefixes, so a version suffix does not matter: "Microsoft.Jet.OLEDB.4.0" matches.
bool IsJetProvider(std::string_view provider) {
  return StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") || StartsWithNoCase(provider, "Microsoft.ACE.OLEDB");
}

// Takes the bare name or the name with a dotted suffix, such as "MSDASQL.1"; the dot keeps a
// longer name that merely begins the same way from matching.
bool IsOdbcProvider(std::string_view provider) {
  return EqualsNoCase(provider, "MSDASQL") || StartsWithNoCase(provider, "MSDASQL.");
}

// OLE DB's keywords that mean nothing to an ODBC driver.
bool IsOleDbOnly(std::string_view key) {
  static constexpr std::string_view kKeys[] = {
      "Provider", "Persist Security Info", "Extended Properties", "Mode", "Prompt", "Connect Timeout", "Location",
      "Locale Identifier", "OLE DB Services", "Window Handle", "Integrated Security", "Cache Authentication",
      "Encrypt Password", "Mask Password", "Protection Level", "Impersonation Level", "Bind Flags"};
  for (std::string_view known : kKeys) {
    if (EqualsNoCase(key, known)) return true;
  }
  return false;
}

// The ODBC string for Provider=MSDASQL: its Extended Properties; else the OLE DB keys turned into their ODBC names
// (Data Source is the DSN) and every key the provider does not know passed on to the driver, as MSDASQL does.
std::string OdbcStringOf(const std::vector<ConnectionAttribute>& attributes) {
  // A non-empty value is taken as the complete ODBC string, and the other keys, Data Source
  // included, are then dropped.
  std::string extended = FindAttribute(attributes, "Extended Properties");
  if (!extended.empty()) return extended;
  static constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
      {"Data Source", "DSN"}, {"User ID", "UID"}, {"Password", "PWD"}, {"Initial Catalog", "DATABASE"}};
  std::string result;
  // The pairs keep their order. "Provider=MSDASQL;Data Source=Sales;User ID=ann" loses its
  // Provider and becomes "DSN=Sales;UID=ann;".
  for (const ConnectionAttribute& attribute : attributes) {
    if (IsOleDbOnly(attribute.key)) continue;
    std::string_view key = attribute.key;
    for (const auto& [ole_db, odbc] : kRenamed) {
      // No ODBC name in the table is also an OLE DB name there, so a key is renamed at most once.
      // The view then points at a static literal, which outlives the loop.
      if (EqualsNoCase(key, ole_db)) key = odbc;
    }
    result += OdbcAttributeText(key, attribute.value);
  }
  return result;
}

// A Jet or ACE provider's file: an Access database, or with Extended Properties naming Excel a workbook.
void ResolveJet(const std::vector<ConnectionAttribute>& attributes, ConnectionTarget& target) {
  std::string path = FindAttribute(attributes, "Data Source");
  if (path.empty()) {
    // The kind stays Invalid on this path, which is what makes Connection::Open report the error.
    target.error = detail::MakeError(kErrFail, "Microsoft JET Database Engine", "No data source file is named.");
    return;
  }
  std::string extended = FindAttribute(attributes, "Extended Properties");
  if (extended.empty()) {
    target.kind = ConnectionTarget::Kind::AccessFile;
    target.path = std::move(path);
    return;
  }
  // "Excel 8.0;HDR=YES;IMEX=1": the first part names the file kind.
  auto properties = ParseConnectionString(extended);
  // Without a ";" find gives npos and substr takes the whole text, so a plain "Excel 8.0" works as
  // well.
  std::string_view kind = TrimBlanksAndLineBreaks(std::string_view(extended).substr(0, extended.find(';')));
  if (StartsWithNoCase(kind, "Excel")) {
    target.kind = ConnectionTarget::Kind::ExcelFile;
    target.path = std::move(path);
    // A missing HDR reads as "", which is not "NO", so column names in the first row are the
    // default.
    target.first_row_names = !EqualsNoCase(FindAttribute(properties, "HDR"), "NO");
    return;
  }
  target.error = detail::MakeError(kErrInstallableIsam, "Microsoft JET Database Engine",
                                   "Could not find installable ISAM for \"" + std::string(kind) + "\".");
}

}  // namespace

ConnectionTarget ResolveConnection(std::string_view connection_string, std::string_view user,
                                   std::string_view password) {
  ConnectionTarget target;
  auto attributes = ParseConnectionString(connection_string);
  bool has_provider = false;
  // The flag separates a missing Provider, which means ODBC, from an empty one: "Provider=;" ends
  // in the provider error below.
  std::string provider = FindAttribute(attributes, "Provider", &has_provider);
  if (TrimBlanksAndLineBreaks(connection_string).empty()) {
    target.error = detail::MakeError(kErrInvalidArgument, kConnectionSource, "The connection string is empty.");
  } else if (has_provider && IsJetProvider(provider)) {
    ResolveJet(attributes, target);
  } else if (!has_provider || IsOdbcProvider(provider)) {
    target.kind = ConnectionTarget::Kind::Odbc;
    // Without a Provider the text is passed on as written rather than rebuilt from the parsed
    // pairs, so its quoting and braces reach the driver manager unchanged.
    target.odbc = has_provider ? OdbcStringOf(attributes) : std::string(connection_string);
    // The separator has to be there before anything is appended: "DSN=Sales" with user ann becomes
    // "DSN=Sales;UID=ann;". An empty string gets none, so it does not start with a stray ";".
    if (!target.odbc.empty() && target.odbc.back() != ';') target.odbc += ';';
    if (!user.empty()) target.odbc += OdbcAttributeText("UID", user);
    if (!password.empty()) target.odbc += OdbcAttributeText("PWD", password);
  } else {
    target.error = detail::MakeError(kErrProviderNotFound, kConnectionSource,
                                     "Provider cannot be found. It may not be properly installed. (Provider=" +
                                         provider + ")");
  }
  return target;
}

Connection::Connection() = default;

Connection::~Connection() { Close(); }

HResult Connection::Open(std::string_view connection_string, std::string_view user, std::string_view password,
                         long /*options*/) {
  // The old source is released first, so a failed Open leaves the connection closed rather than on
  // its former source.
  Close();
  error_ = {};
  // Stored before the attempt, so after a failure an Open with an empty string tries the same text
  // again. User and password arguments are not stored with it.
  if (!connection_string.empty()) connection_string_ = std::string(connection_string);
  ConnectionTarget target = ResolveConnection(connection_string_, user, password);
  std::unique_ptr<detail::Source> source;
  switch (target.kind) {
    case ConnectionTarget::Kind::AccessFile: source = detail::OpenAccessSource(target.path, error_); break;
    case ConnectionTarget::Kind::ExcelFile:
      source = detail::OpenExcelSource(target.path, target.first_row_names, error_);
      break;
    case ConnectionTarget::Kind::Odbc: source = detail::OpenOdbcSource(target.odbc, error_); break;
    case ConnectionTarget::Kind::Invalid: error_ = std::move(target.error); break;
  }
  if (!source) {
    // A failed Open must return a failing code. If the back end gave no source and no error,
    // error_ would still be kOk and the caller would take the call for a success.
    if (error_.code == kOk) error_ = detail::MakeError(kErrFail, kConnectionSource, "The source cannot be opened.");
    return error_.code;
  }
  source_ = std::move(source);
  return kOk;
}

// Drops only this object's reference; a recordset still reading holds its own, and the source goes
// with the last of them.
void Connection::Close() { source_.reset(); }

Recordset::Recordset() = default;

// Defined here because the header only forward-declares Cursor, and destroying the unique_ptr to
// it needs the complete type.
Recordset::~Recordset() { Close(); }

// Stores the error and returns its code, so a caller can record and return in one statement. The
// cursor and the buffered row are left as they are.
HResult Recordset::Fail(ErrorInfo error) {
  error_ = std::move(error);
  return error_.code;
}

// Takes over the cursor and stands on the first row when it returns; with no row to fetch, eof_ is
// set at once. Callers must have checked that the connection is open and the cursor is not null,
// since both are used unchecked.
void Recordset::Attach(std::unique_ptr<detail::Cursor> cursor, const std::shared_ptr<Connection>& connection) {
  cursor_ = std::move(cursor);
  connection_ = connection;
  source_ = connection->source_;
  row_.clear();
  ErrorInfo error;
  eof_ = !cursor_->Fetch(row_, error);
  if (error.code != kOk) error_ = std::move(error);
}

HResult Recordset::Open(std::string_view source, const std::shared_ptr<Connection>& connection,
                        CursorType cursor_type, LockType /*lock_type*/, long options) {
  // Closing comes before the checks, so a call that fails leaves the recordset closed and none of
  // the earlier rows readable.
  Close();
  error_ = {};
  cursor_type_ = cursor_type;
  if (!connection || connection->State() != adStateOpen)
    return Fail(detail::MakeError(kErrInvalidConnection, kRecordsetSource,
                                  ErrorCodeMeaning(kErrInvalidConnection)));
  std::string text(TrimBlanksAndLineBreaks(source));
  if (text.empty())
    return Fail(detail::MakeError(kErrCommandErrors, kRecordsetSource, "The query text is empty."));
  // With adCmdTable, "Customers" becomes "[Customers]", the form that marks a table name; a name
  // already in brackets is left alone. Other options change nothing, and the back end decides from
  // the text.
  if (options == adCmdTable && text.front() != '[') text = "[" + text + "]";
  ErrorInfo error;
  auto cursor = connection->source_->Query(text, error);
  if (!cursor) {
    // Keeps Fail from returning kOk when the back end supplies neither a cursor nor an error.
    if (error.code == kOk) error = detail::MakeError(kErrFail, kRecordsetSource, "The query cannot be run.");
    return Fail(std::move(error));
  }
  Attach(std::move(cursor), connection);
  return kOk;
}

HResult Recordset::OpenSchema(SchemaType schema, const std::shared_ptr<Connection>& connection) {
  Close();
  error_ = {};
  if (!connection || connection->State() != adStateOpen)
    return Fail(detail::MakeError(kErrInvalidConnection, kRecordsetSource,
                                  ErrorCodeMeaning(kErrInvalidConnection)));
  if (schema != adSchemaTables)
    return Fail(detail::MakeError(kErrInvalidArgument, kRecordsetSource, "Only the table schema is provided."));
  ErrorInfo error;
  auto cursor = connection->source_->Tables(error);
  if (!cursor) return Fail(error.code != kOk ? std::move(error)
                                             : detail::MakeError(kErrFail, kRecordsetSource, "No table list."));
  Attach(std::move(cursor), connection);
  return kOk;
}

void Recordset::Close() {
  // The cursor goes first because it reads from the source, which the next line may destroy.
  // error_ is kept, so LastError can still be read after closing.
  cursor_.reset();
  source_.reset();
  connection_.reset();
  row_.clear();
  eof_ = true;
}

// Stepping off the last row is a success; only a further call fails. With three rows, Open stands
// on row 1, two calls reach row 3, the third returns kOk and sets eof_, and the fourth returns
// kErrNoCurrentRecord.
HResult Recordset::MoveNext() {
  if (!cursor_) return Fail(detail::MakeError(kErrObjectClosed, kRecordsetSource, ErrorCodeMeaning(kErrObjectClosed)));
  if (eof_)
    return Fail(detail::MakeError(kErrNoCurrentRecord, kRecordsetSource, ErrorCodeMeaning(kErrNoCurrentRecord)));
  ErrorInfo error;
  if (!cursor_->Fetch(row_, error)) {
    eof_ = true;
    row_.clear();
    // Fetch returns false both at the end and on a failure; only the error code tells them apart.
    if (error.code != kOk) return Fail(std::move(error));
  }
  return kOk;
}

long Recordset::FieldCount() const { return cursor_ ? static_cast<long>(cursor_->columns().size()) : 0; }

// When several columns share a name, the first one is found.
long Recordset::FieldIndex(std::string_view name) const {
  if (!cursor_) return -1;
  const auto& columns = cursor_->columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualsNoCase(columns[i].name, name)) return static_cast<long>(i);
  return -1;
}

// Reads the cursor's columns and not the row, so it also works at the end or on an empty result.
// On false the description is left untouched.
bool Recordset::Field(long index, FieldDescription& description) const {
  if (!cursor_ || index < 0 || index >= FieldCount()) return false;
  const auto& column = cursor_->columns()[static_cast<size_t>(index)];
  description = FieldDescription{column.name, column.type, column.defined_size, column.attributes};
  return true;
}

bool Recordset::Value(long index, Variant& value) {
  const Variant* current = ValueRef(index);
  if (!current) return false;
  value = *current;
  return true;
}

// The order of the checks decides the error: closed, then bad index, then no row, so a bad index
// at the end reports kErrItemNotFound. A success does not clear an earlier error, so test the
// returned pointer and not LastError.
const Variant* Recordset::ValueRef(long index) {
  if (!cursor_) {
    Fail(detail::MakeError(kErrObjectClosed, kRecordsetSource, ErrorCodeMeaning(kErrObjectClosed)));
    return nullptr;
  }
  if (index < 0 || index >= FieldCount()) {
    Fail(detail::MakeError(kErrItemNotFound, kRecordsetSource, ErrorCodeMeaning(kErrItemNotFound)));
    return nullptr;
  }
  if (eof_ || static_cast<size_t>(index) >= row_.size()) {
    Fail(detail::MakeError(kErrNoCurrentRecord, kRecordsetSource, ErrorCodeMeaning(kErrNoCurrentRecord)));
    return nullptr;
  }
  return &row_[static_cast<size_t>(index)];
}

// Unlike ValueRef this records no error; -1 is the only sign of failure. Fixed-size kinds give
// their storage size, and those not listed count as 8 bytes.
long Recordset::ActualSize(long index) const {
  if (!cursor_ || eof_ || index < 0 || static_cast<size_t>(index) >= row_.size()) return -1;
  const Variant& v = row_[static_cast<size_t>(index)];
  switch (v.type) {
    case VarType::Empty:
    case VarType::Null: return 0;
    case VarType::String: return static_cast<long>(v.text.size());
    case VarType::Bytes: return static_cast<long>(v.bytes.size());
    case VarType::Bool:
    case VarType::I2:
    case VarType::UI2: return 2;
    case VarType::I1:
    case VarType::UI1: return 1;
    case VarType::I4:
    case VarType::UI4:
    case VarType::Int:
    case VarType::UInt:
    case VarType::R4: return 4;
    case VarType::Decimal: return 16;
    default: return 8;
  }
}

namespace detail {

// TableListRow fills its values in this column order, so the two must change together.
std::vector<Column> TableListColumns() {
  std::vector<Column> columns;
  for (const char* name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"})
    columns.push_back(Column{name, adVarWChar, 255, adFldMayBeNull | adFldIsNullable});
  return columns;
}

std::vector<Variant> TableListRow(std::string_view name, std::string_view type) {
  return {Variant::Null(), Variant::Null(), Variant::String(std::string(name)), Variant::String(std::string(type)),
          Variant::Null()};
}

}  // namespace detail

}  // namespace platform::ado
