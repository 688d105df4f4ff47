// The two database wrappers the recipient lists read through: one connection, and one result set on it. Each keeps
// its last error as a code and a text; no call throws.
#pragma once

#include "platform/ado/connection.h"

#include <memory>
#include <string>
#include <string_view>

namespace torvane {

// One column's description.
struct AdoFieldInfo {
  std::string name;  // the whole name, however long
  short type = 0;    // the ADO data type number
  long actual_size = 0;  // bytes of the current value; filled only while not at the end
  long defined_size = 0;
  long attributes = 0;
};

namespace ADO {

class CADODatabase {
 public:
  CADODatabase();
  virtual ~CADODatabase();
  CADODatabase(const CADODatabase&) = delete;
  CADODatabase& operator=(const CADODatabase&) = delete;

  // Closes first; an empty string opens the stored one again.
  bool Open(std::string_view connection_string);
  bool IsOpen() const;
  void Close();

  std::shared_ptr<platform::ado::Connection> GetConnection() const { return connection_; }
  std::string GetConnectionString() const { return connection_string_; }

  long GetLastError() const { return error_code_; }
  const std::string& GetLastErrorString() const { return error_text_; }
  const std::string& GetErrorDescription() const { return error_description_; }

 private:
  void RecordError(const platform::ado::ErrorInfo& error);

  std::shared_ptr<platform::ado::Connection> connection_;
  std::string connection_string_;
  long error_code_ = 0;
  std::string error_text_;
  std::string error_description_;
};

class CADORecordset {
 public:
  // Without a database the result set has no connection and every open fails.
  explicit CADORecordset(CADODatabase* database = nullptr);
  virtual ~CADORecordset();
  CADORecordset(const CADORecordset&) = delete;
  CADORecordset& operator=(const CADORecordset&) = delete;

  // Query text or a table name; an empty text runs the stored query again.
  bool Open(std::string_view query);
  bool OpenSchemaTables();
  bool IsOpen() const;
  bool IsEOF() const;
  void MoveNext();
  int GetFieldCount() const;

  // The current row's value as text (see AdoValueToText); the column by name (any case) or index.
  bool GetFieldValue(std::string_view column, std::string& text, std::string_view date_format = {});
  bool GetFieldValue(int index, std::string& text, std::string_view date_format = {});
  // The first column's value as a number (a count query's result).
  bool GetFieldNumber(double& value);
  bool GetFieldInfo(int index, AdoFieldInfo& info);
  void Close();

  const std::string& GetQuery() const { return query_; }
  long GetLastError() const { return error_code_; }
  const std::string& GetLastErrorString() const { return error_text_; }

 private:
  void RecordError(const platform::ado::ErrorInfo& error);
  void RecordLastError() { RecordError(recordset_->LastError()); }

  std::unique_ptr<platform::ado::Recordset> recordset_;
  std::shared_ptr<platform::ado::Connection> connection_;
  std::string query_;
  long error_code_ = 0;
  std::string error_text_;
};

}  // namespace ADO

}  // namespace torvane
