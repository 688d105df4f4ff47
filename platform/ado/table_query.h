// A small SELECT for sources without an SQL engine of their own (worksheets):
//   SELECT * | COUNT(*) | column [, column ...] FROM table [WHERE condition] [ORDER BY column [ASC|DESC], ...]
// Names are bare words or [bracketed] or `quoted`; conditions compare a column with a literal ('text', "text",
// numbers) by =, <>, !=, <, >, <=, >=, LIKE (* ? % _), IS [NOT] NULL, joined by AND, OR, NOT and parentheses.
// Text compares without regard to case, as Jet does.
#pragma once

#include "platform/ado/source.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ado::detail {

struct Condition;

struct TableQuery {
  std::string table;
  bool count = false;
  bool all_columns = false;
  std::vector<std::string> columns;
  std::shared_ptr<Condition> where;
  std::vector<std::pair<std::string, bool>> order;  // column, descending
};

// False with a readable message when the text is not such a query.
bool ParseTableQuery(std::string_view text, TableQuery& query, std::string& error);

// Runs the query over a whole table; false with a message for unknown columns.
bool RunTableQuery(const TableQuery& query, const std::vector<Column>& columns,
                   std::vector<std::vector<Variant>> rows, std::unique_ptr<Cursor>& result, std::string& error);

}  // namespace platform::ado::detail
