#include "platform/ado/connection.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/source.h"
#include "platform/text.h"

#include <utility>

namespace platform::ado {

namespace {

constexpr const char* kConnectionSource = "ADODB.Connection";
constexpr const char* kRecordsetSource = "ADODB.Recordset";

bool IsJetProvider(std::string_view provider) {
  return StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") || StartsWithNoCase(provider, "Microsoft.ACE.OLEDB");
}

bool IsOdbcProvider(std::string_view provider) {
  return EqualsNoCase(provider, "MSDASQL") || StartsWithNoCase(provider, "MSDASQL.");
}

std::unique_ptr<detail::Source> OpenJet(const std::vector<ConnectionAttribute>& attributes, ErrorInfo& error) {
  std::string path = FindAttribute(attributes, "Data Source");
  if (path.empty()) {
    error = detail::MakeError(kErrFail, "Microsoft JET Database Engine", "No data source file is named.");
    return nullptr;
  }
  std::string extended = FindAttribute(attributes, "Extended Properties");
  if (extended.empty()) return detail::OpenAccessSource(path, error);
  // "Excel 8.0;HDR=YES;IMEX=1": the first part names the file kind.
  auto properties = ParseConnectionString(extended);
  std::string_view kind = TrimBlanksAndLineBreaks(std::string_view(extended).substr(0, extended.find(';')));
  if (StartsWithNoCase(kind, "Excel")) {
    std::string header = FindAttribute(properties, "HDR");
    return detail::OpenExcelSource(path, !EqualsNoCase(header, "NO"), error);
  }
  error = detail::MakeError(kErrInstallableIsam, "Microsoft JET Database Engine",
                            "Could not find installable ISAM for \"" + std::string(kind) + "\".");
  return nullptr;
}

// "KEY=value;" as ODBC's connection grammar reads it: braces around a driver's name, and around any other value only
// when it would not read back without them (a ";", a brace, blanks at its ends), a "}" inside doubled. A DSN in braces
// names a data source that does not exist.
std::string OdbcAttribute(std::string_view key, std::string_view value) {
  const bool braced = EqualsNoCase(key, "DRIVER") || value.find_first_of(";{}") != std::string_view::npos ||
                      TrimBlanksAndLineBreaks(value).size() != value.size();
  std::string text(key);
  text += '=';
  if (!braced) return text.append(value).append(";");
  text += '{';
  for (char c : value) {
    text += c;
    if (c == '}') text += c;
  }
  return text.append("};");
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
  std::string extended = FindAttribute(attributes, "Extended Properties");
  if (!extended.empty()) return extended;
  static constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
      {"Data Source", "DSN"}, {"User ID", "UID"}, {"Password", "PWD"}, {"Initial Catalog", "DATABASE"}};
  std::string result;
  for (const ConnectionAttribute& attribute : attributes) {
    if (IsOleDbOnly(attribute.key)) continue;
    std::string_view key = attribute.key;
    for (const auto& [ole_db, odbc] : kRenamed) {
      if (EqualsNoCase(key, ole_db)) key = odbc;
    }
    result += OdbcAttribute(key, attribute.value);
  }
  return result;
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() { Close(); }

HResult Connection::Open(std::string_view connection_string, std::string_view user, std::string_view password,
                         long /*options*/) {
  Close();
  error_ = {};
  if (!connection_string.empty()) connection_string_ = std::string(connection_string);
  auto attributes = ParseConnectionString(connection_string_);
  bool has_provider = false;
  std::string provider = FindAttribute(attributes, "Provider", &has_provider);
  std::unique_ptr<detail::Source> source;
  if (TrimBlanksAndLineBreaks(connection_string_).empty()) {
    error_ = detail::MakeError(kErrInvalidArgument, kConnectionSource, "The connection string is empty.");
  } else if (has_provider && IsJetProvider(provider)) {
    source = OpenJet(attributes, error_);
  } else if (!has_provider || IsOdbcProvider(provider)) {
    std::string odbc = has_provider ? OdbcStringOf(attributes) : connection_string_;
    if (!odbc.empty() && odbc.back() != ';') odbc += ';';
    if (!user.empty()) odbc += OdbcAttribute("UID", user);
    if (!password.empty()) odbc += OdbcAttribute("PWD", password);
    source = detail::OpenOdbcSource(odbc, error_);
  } else {
    error_ = detail::MakeError(kErrProviderNotFound, kConnectionSource,
                               "Provider cannot be found. It may not be properly installed. (Provider=" + provider +
                                   ")");
  }
  if (!source) {
    if (error_.code == kOk) error_ = detail::MakeError(kErrFail, kConnectionSource, "The source cannot be opened.");
    return error_.code;
  }
  source_ = std::move(source);
  return kOk;
}

void Connection::Close() { source_.reset(); }

Recordset::Recordset() = default;

Recordset::~Recordset() { Close(); }

HResult Recordset::Fail(ErrorInfo error) {
  error_ = std::move(error);
  return error_.code;
}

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
  Close();
  error_ = {};
  cursor_type_ = cursor_type;
  if (!connection || connection->State() != adStateOpen)
    return Fail(detail::MakeError(kErrInvalidConnection, kRecordsetSource,
                                  ErrorCodeMeaning(kErrInvalidConnection)));
  std::string text(TrimBlanksAndLineBreaks(source));
  if (text.empty())
    return Fail(detail::MakeError(kErrCommandErrors, kRecordsetSource, "The query text is empty."));
  if (options == adCmdTable && text.front() != '[') text = "[" + text + "]";
  ErrorInfo error;
  auto cursor = connection->source_->Query(text, error);
  if (!cursor) {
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
  cursor_.reset();
  source_.reset();
  connection_.reset();
  row_.clear();
  eof_ = true;
}

HResult Recordset::MoveNext() {
  if (!cursor_) return Fail(detail::MakeError(kErrObjectClosed, kRecordsetSource, ErrorCodeMeaning(kErrObjectClosed)));
  if (eof_)
    return Fail(detail::MakeError(kErrNoCurrentRecord, kRecordsetSource, ErrorCodeMeaning(kErrNoCurrentRecord)));
  ErrorInfo error;
  if (!cursor_->Fetch(row_, error)) {
    eof_ = true;
    row_.clear();
    if (error.code != kOk) return Fail(std::move(error));
  }
  return kOk;
}

long Recordset::FieldCount() const { return cursor_ ? static_cast<long>(cursor_->columns().size()) : 0; }

long Recordset::FieldIndex(std::string_view name) const {
  if (!cursor_) return -1;
  const auto& columns = cursor_->columns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualsNoCase(columns[i].name, name)) return static_cast<long>(i);
  return -1;
}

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
