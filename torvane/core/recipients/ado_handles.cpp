/*
 * Hands out databases and recordsets as owning handles, lists a source's tables and asks the user
 * for a connection string. The order is to open the database, make recordsets on it, and close it
 * last.
 */
#include "torvane/core/recipients/ado_handles.h"

#include "platform/ado/data_link.h"

namespace torvane {

bool AdoOpenDatabase(std::string_view connection_string, std::unique_ptr<ADO::CADODatabase>& database) {
  if (connection_string.empty()) return false;
  // An object already in the handle is destroyed here, which closes it. The new one stays after a
  // failed open, so the caller can read its error.
  database = std::make_unique<ADO::CADODatabase>();
  return database->Open(connection_string);
}

void AdoCloseDatabase(std::unique_ptr<ADO::CADODatabase>& database) {
  if (!database) return;
  database->Close();
  database.reset();
}

std::unique_ptr<ADO::CADORecordset> AdoOpenRecordset(ADO::CADODatabase* database) {
  if (!database || !database->IsOpen()) return nullptr;
  // The result set is still closed; the caller runs a query with its Open.
  return std::make_unique<ADO::CADORecordset>(database);
}

int AdoListTables(std::string_view connection_string, std::vector<std::string>& tables) {
  ADO::CADODatabase database;
  if (!database.Open(connection_string)) return 0;
  ADO::CADORecordset recordset(&database);
  if (!recordset.OpenSchemaTables()) {
    database.Close();
    // Names the caller's list already held count here, so the result can be above zero although
    // nothing was added.
    return static_cast<int>(tables.size());
  }
  std::string name, type;
  while (!recordset.IsEOF()) {
    recordset.GetFieldValue("TABLE_NAME", name);
    recordset.GetFieldValue("TABLE_TYPE", type);
    if (type == "TABLE") tables.push_back(name);
    recordset.MoveNext();
  }
  recordset.Close();
  database.Close();
  return static_cast<int>(tables.size());
}

std::string AdoPromptConnectionString(std::string_view existing) {
  std::string chosen;
  switch (platform::ado::PromptDataLink(existing, chosen)) {
    case platform::ado::DataLinkResult::Chosen: return chosen;
    case platform::ado::DataLinkResult::Cancelled:
    case platform::ado::DataLinkResult::Unavailable: break;
  }
  return {};
}

}  // namespace torvane
