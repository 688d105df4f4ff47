// Handle-style access to databases for the recipient lists and the list dialogs. A handle is an object owned by the
// caller through its unique_ptr.
#pragma once

#include "torvane/core/recipients/ado_database.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// False for an empty string (no object is made); otherwise makes the object, stores it in the handle even when the
// open fails, and returns whether it opened.
bool AdoOpenDatabase(std::string_view connection_string, std::unique_ptr<ADO::CADODatabase>& database);
// Closes and deletes the object; the handle is left empty.
void AdoCloseDatabase(std::unique_ptr<ADO::CADODatabase>& database);
// A new result set on the database's connection; none when the database is missing or not open.
std::unique_ptr<ADO::CADORecordset> AdoOpenRecordset(ADO::CADODatabase* database);
// Appends the names of the source's tables (not views or system tables) and returns the list's size; 0 when the
// source cannot be opened.
int AdoListTables(std::string_view connection_string, std::vector<std::string>& tables);
// The connection string the user builds in the data link dialog (the program's connection-string dialog); "" when
// the user cancels, also an edit of an existing string, or there is no dialog.
std::string AdoPromptConnectionString(std::string_view existing = {});

}  // namespace torvane
