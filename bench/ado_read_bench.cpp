// Reading 100,000 rows from each kind of database source through the core's wrappers, every value as text, against
// the source library's own command-line export of the same table in the same run. Each reader runs several rounds, in
// turns so none always meets a fresh heap or a cold cache first; medians are printed. Run by hand:
//   build/bin/ado_read_bench [odbc|excel|access]   (all three without an argument)
#include "torvane/core/recipients/ado_database.h"
#include "torvane/core/recipients/recipient_reader.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>
#include <functional>

using namespace torvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kRows = 100000;
constexpr int kRounds = 5;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs the timed readers kRounds times, starting each round with the next one, and returns each one's median.
std::vector<double> MedianSeconds(const std::vector<std::function<double()>>& readers) {
  std::vector<std::vector<double>> seconds(readers.size());
  for (int round = 0; round < kRounds; ++round)
    for (size_t i = 0; i < readers.size(); ++i) {
      size_t which = (i + static_cast<size_t>(round)) % readers.size();
      seconds[which].push_back(readers[which]());
    }
  std::vector<double> medians;
  for (auto& s : seconds) medians.push_back(Median(s));
  return medians;
}

// Reads every row of the query; returns the rows read.
long ReadAll(ADO::CADODatabase& database, const std::string& query) {
  ADO::CADORecordset recordset(&database);
  if (!recordset.Open(query)) {
    std::fprintf(stderr, "%s\n", recordset.GetLastErrorString().c_str());
    return 0;
  }
  long rows = 0;
  int columns = recordset.GetFieldCount();
  std::string text;
  while (!recordset.IsEOF()) {
    for (int i = 0; i < columns; ++i) recordset.GetFieldValue(i, text);
    ++rows;
    recordset.MoveNext();
  }
  return rows;
}

// The same rows as recipients, the way a mailing job reads them: open (with its count query), then read and move on.
long ReadRecipients(const std::string& connection, const std::string& query) {
  RecipientsListRecord list;
  list.RcptlistType = kListDatabase;
  list.ConnectString = connection;
  list.SQL = query;
  list.FieldEmail = "email";
  list.FieldName = "name";
  long rows = 0;
  if (OpenRecipientSource(list))
    while (!RecipientSourceAtEnd(list) && ReadRecipientRecord(list)) {
      ++rows;
      if (!NextRecipientRecord(list)) break;
    }
  CloseRecipientSource(list);
  return rows;
}

double TimeCommand(const std::string& command) {
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return Seconds(start);
}

void Report(const char* source, long rows, double seconds, const char* tool, long tool_rows, double tool_seconds) {
  double rate = rows / seconds;
  std::printf("%-8s %8ld rows in %7.3f s: %10.0f rows/s", source, rows, seconds, rate);
  if (tool) {
    double tool_rate = tool_rows / tool_seconds;
    std::printf("   %s: %10.0f rows/s   ratio %.2f (above 1 is faster)", tool, tool_rate, rate / tool_rate);
  }
  std::printf("\n");
}

// The same rows through bare ODBC calls: every value fetched as text (the floor the driver sets for any ODBC reader),
// or every column bound once to its own C type (the floor for a reader that keeps the values' types).
double BareOdbcSeconds(const std::string& connection, bool typed) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string text = connection;
  SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr,
                   SQL_DRIVER_NOPROMPT);
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  auto start = Clock::now();
  char query[] = "select * from people";
  SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(query), SQL_NTS);
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt, &columns);
  char buffer[256];
  SQLLEN length = 0;
  if (typed) {
    // id, email, name, score, joined
    SQLBIGINT id = 0;
    char email[256], name[256];
    double score = 0;
    SQL_TIMESTAMP_STRUCT joined{};
    SQLLEN indicators[5];
    SQLBindCol(stmt, 1, SQL_C_SBIGINT, &id, sizeof id, &indicators[0]);
    SQLBindCol(stmt, 2, SQL_C_CHAR, email, sizeof email, &indicators[1]);
    SQLBindCol(stmt, 3, SQL_C_CHAR, name, sizeof name, &indicators[2]);
    SQLBindCol(stmt, 4, SQL_C_DOUBLE, &score, sizeof score, &indicators[3]);
    SQLBindCol(stmt, 5, SQL_C_TYPE_TIMESTAMP, &joined, sizeof joined, &indicators[4]);
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
    }
  } else {
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
      for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns); ++i)
        SQLGetData(stmt, i, SQL_C_CHAR, buffer, sizeof buffer, &length);
  }
  double seconds = Seconds(start);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return seconds;
}

void Odbc(const std::filesystem::path& dir) {
  std::string db = (dir / "people.db").string();
  std::string make = "sqlite3 " + db +
                     " \"CREATE TABLE people (id INTEGER, email TEXT, name TEXT, score REAL, joined TIMESTAMP);"
                     " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(kRows) +
                     ") INSERT INTO people SELECT i, 'user' || i || '@example.test', 'Name ' || i, i * 0.25,"
                     " '2020-01-01 10:00:00' FROM n;\"";
  if (std::system(make.c_str()) != 0) return;
  const std::string connection = std::string("DRIVER=") + SQLITE_ODBC_DRIVER + ";Database=" + db;
  ADO::CADODatabase database;
  if (!database.Open(connection)) {
    std::fprintf(stderr, "%s\n", database.GetLastErrorString().c_str());
    return;
  }
  long rows = 0;
  auto times = MedianSeconds({
      [&] {
        auto start = Clock::now();
        rows = ReadAll(database, "select * from [people]");
        return Seconds(start);
      },
      [&] { return TimeCommand("sqlite3 -csv " + db + " 'select * from people' > /dev/null"); },
      [&] { return BareOdbcSeconds(connection, false); },
      [&] { return BareOdbcSeconds(connection, true); },
      [&] {
        auto start = Clock::now();
        if (ReadRecipients(connection, "select * from [people]") != kRows) std::fprintf(stderr, "recipients short\n");
        return Seconds(start);
      },
  });
  Report("ODBC", rows, times[0], "sqlite3 -csv", kRows, times[1]);
  std::printf("         as recipients (connect, count, read): %.0f rows/s, ratio %.2f against sqlite3 -csv\n",
              kRows / times[4], times[1] / times[4]);
  std::printf("         bare ODBC, values as text:   %10.0f rows/s, ratio %.2f against sqlite3 -csv; ours to it %.2f\n",
              kRows / times[2], times[1] / times[2], times[2] / times[0]);
  std::printf("         bare ODBC, typed bound columns: %7.0f rows/s, ratio %.2f against sqlite3 -csv; ours to it %.2f\n",
              kRows / times[3], times[1] / times[3], times[3] / times[0]);
}

void Excel(const std::filesystem::path& dir) {
  // A worksheet holds at most 65,536 rows: two sheets of half the rows each.
  std::string book = (dir / "people.xls").string();
  std::string script = (dir / "make.py").string();
  std::ofstream(script) << "import sys, xlwt\n"
                           "book = xlwt.Workbook(encoding='utf-8')\n"
                           "for s in (1, 2):\n"
                           "    sheet = book.add_sheet('Sheet%d' % s)\n"
                           "    for c, h in enumerate(['id', 'email', 'name', 'score']):\n"
                           "        sheet.write(0, c, h)\n"
                           "    for r in range(1, " << kRows / 2 + 1 << "):\n"
                           "        i = (s - 1) * " << kRows / 2 << " + r\n"
                           "        sheet.write(r, 0, i)\n"
                           "        sheet.write(r, 1, 'user%d@example.test' % i)\n"
                           "        sheet.write(r, 2, 'Name %d' % i)\n"
                           "        sheet.write(r, 3, i * 0.25)\n"
                           "book.save(sys.argv[1])\n";
  if (std::system(("/usr/bin/python3 " + script + " " + book).c_str()) != 0) return;
  ADO::CADODatabase database;
  if (!database.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + book +
                     "\";Extended Properties=\"Excel 8.0;HDR=YES\"")) {
    std::fprintf(stderr, "%s\n", database.GetLastErrorString().c_str());
    return;
  }
  long rows = 0;
  auto times = MedianSeconds({[&] {
    auto start = Clock::now();
    rows = ReadAll(database, "select * from [Sheet1$]") + ReadAll(database, "select * from [Sheet2$]");
    return Seconds(start);
  }});
  Report("Excel", rows, times[0], nullptr, 0, 0);
  std::printf("         (freexl has no command-line export to compare with)\n");
}

void Access() {
  // No Access file of 100,000 rows can be had: the 37-row Fruit table is read over and over, each pass opening
  // the table anew as mdb-export does on each run.
  std::string path = std::string(TORVANE_SOURCE_DIR) + "/tests/data/access/fruit.mdb";
  ADO::CADODatabase database;
  if (!database.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\"")) {
    std::fprintf(stderr, "%s\n", database.GetLastErrorString().c_str());
    return;
  }
  long rows = 0;
  long passes = 0;
  const long tool_passes = 100;
  auto times = MedianSeconds({
      [&] {
        auto start = Clock::now();
        rows = 0;
        passes = 0;
        while (rows < kRows) {
          rows += ReadAll(database, "select * from [Fruit]");
          ++passes;
        }
        return Seconds(start);
      },
      [&] {
        return TimeCommand("for i in $(seq " + std::to_string(tool_passes) + "); do mdb-export '" + path +
                           "' Fruit > /dev/null; done");
      },
  });
  Report("Access", rows, times[0], "mdb-export", tool_passes * 37, times[1]);
  std::printf("         (%ld passes over the 37-row table; mdb-export timed over %ld runs, each a new process)\n", passes,
              tool_passes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 1 ? argv[1] : "";
  char pattern[] = "/tmp/ado-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::filesystem::path dir(pattern);
  if (only.empty() || only == "odbc") Odbc(dir);
  if (only.empty() || only == "excel") Excel(dir);
  if (only.empty() || only == "access") Access();
  std::filesystem::remove_all(dir);
  return 0;
}
