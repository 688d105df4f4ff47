// Our stand-in for the ADO Connection and Recordset objects. A connection string picks the back end:
//   Provider=Microsoft.Jet.OLEDB.* or Microsoft.ACE.OLEDB.* with Data Source naming an Access file -> mdbtools (on
//     Windows the Access ODBC driver);
//   the same with Extended Properties naming Excel ("Excel 8.0;HDR=YES") -> freexl (on Windows the Excel ODBC
//     driver), worksheets as tables named "Sheet1$", the first row as column names unless HDR=NO;
//   Provider=MSDASQL, or no Provider at all -> the string goes to the ODBC driver manager's SQLDriverConnect;
//   any other provider -> the "provider cannot be found" error.
// Errors are values: every failing call returns a failed HResult and leaves its details in LastError().
#pragma once

#include "platform/ado/ado_types.h"
#include "platform/ado/variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado {

namespace detail {
class Source;
class Cursor;
struct Column;
}  // namespace detail

class Recordset;

// What a connection string opens, read as Open reads it: an Access or Excel file named to the Jet or ACE provider,
// or the string for the ODBC driver manager (user and password added as UID and PWD).
struct ConnectionTarget {
  enum class Kind { Invalid, AccessFile, ExcelFile, Odbc };
  Kind kind = Kind::Invalid;
  std::string path;              // the file
  bool first_row_names = true;   // a workbook's first row names its columns (HDR)
  std::string odbc;              // the ODBC string
  ErrorInfo error;               // why the string opens nothing
};
ConnectionTarget ResolveConnection(std::string_view connection_string, std::string_view user = {},
                                   std::string_view password = {});

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens with the given string (the stored string when it is empty). User and password, when given, are passed
  // to sources that take them. Options are accepted for shape and ignored.
  HResult Open(std::string_view connection_string, std::string_view user = {}, std::string_view password = {},
               long options = 0);
  void Close();
  ObjectState State() const { return source_ ? adStateOpen : adStateClosed; }
  const std::string& ConnectionString() const { return connection_string_; }
  void SetConnectionString(std::string_view text) { connection_string_ = std::string(text); }

  const ErrorInfo& LastError() const { return error_; }

 private:
  friend class Recordset;
  std::string connection_string_;
  std::shared_ptr<detail::Source> source_;
  ErrorInfo error_;
};

struct FieldDescription {
  std::string name;
  DataType type = adEmpty;
  long defined_size = 0;
  long attributes = 0;
};

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Recorded for shape; rows are always read forward from the source.
  void SetCursorLocation(CursorLocation location) { cursor_location_ = location; }
  void SetCursorType(CursorType type) { cursor_type_ = type; }
  CursorLocation GetCursorLocation() const { return cursor_location_; }

  // Source is a statement or a table name (adCmdUnknown lets the back end decide, adCmdTable forces a table).
  HResult Open(std::string_view source, const std::shared_ptr<Connection>& connection, CursorType cursor_type,
               LockType lock_type, long options);
  // Opens a schema listing of the connection (adSchemaTables only).
  HResult OpenSchema(SchemaType schema, const std::shared_ptr<Connection>& connection);
  void Close();
  ObjectState State() const { return cursor_ ? adStateOpen : adStateClosed; }
  // The connection this recordset was opened on (none while closed).
  const std::shared_ptr<Connection>& ActiveConnection() const { return connection_; }

  // True at the end, and while closed.
  bool IsEOF() const { return !cursor_ || eof_; }
  HResult MoveNext();

  long FieldCount() const;
  // Index of the field with that name (compared without regard to case); -1 when none.
  long FieldIndex(std::string_view name) const;
  // Description of a field; false when the index is out of range or the recordset is closed.
  bool Field(long index, FieldDescription& description) const;
  // The current row's value; false (and an error) at the end, while closed or for a bad index.
  bool Value(long index, Variant& value);
  // The same without a copy: valid until the next move, open or close; null on failure.
  const Variant* ValueRef(long index);
  // Bytes of the current value (text as UTF-8); -1 when there is no current row.
  long ActualSize(long index) const;

  const ErrorInfo& LastError() const { return error_; }

 private:
  void Attach(std::unique_ptr<detail::Cursor> cursor, const std::shared_ptr<Connection>& connection);
  HResult Fail(ErrorInfo error);

  CursorLocation cursor_location_ = adUseServer;
  CursorType cursor_type_ = adOpenForwardOnly;
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<detail::Source> source_;  // keeps the back end alive while rows are read
  std::unique_ptr<detail::Cursor> cursor_;
  std::vector<Variant> row_;
  bool eof_ = true;
  ErrorInfo error_;
};

}  // namespace platform::ado
