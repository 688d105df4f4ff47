// Recipients read from every kind of list source: the same recipients in a text file, an Excel workbook, a SQLite
// database over ODBC and an Access file give the same addresses, names and columns.
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/recipients/recipients_total.h"
#include "torvane/core/store/recipients_list_file.h"

#include "platform/ini.h"
#include "tests/core/job_fixture.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// libmdbsql keeps a little of every query it parses; see the Access tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmdbsql.so\n"; }

namespace torvane {
namespace {

// What one record yields: the address and name picked out by the list's field settings, and the
// values of the whole row. The defaulted comparison takes in all three, so entire vectors of
// recipients can be compared at once.
struct Recipient {
  std::string address;
  std::string name;
  std::vector<std::string> values;
  bool operator==(const Recipient&) const = default;
};

// googletest prints a Recipient through this operator. The values are left out, so two recipients
// that differ only there print alike.
std::ostream& operator<<(std::ostream& out, const Recipient& r) { return out << r.address << " / " << r.name; }

// Copies of what a list held while it was open, so that checks can run after it has been closed.
struct Walk {
  int opened = 0;
  int total = 0;
  std::vector<std::string> columns;
  std::vector<int> kinds;
  std::vector<Recipient> recipients;
};

// Opens, reads every record in the documented calling order, closes.
Walk WalkList(RecipientsListRecord& list, SourceTotal total = SourceTotal::kCount) {
  Walk walk;
  walk.opened = OpenRecipientSource(list, total);
  // Total, columns and kinds are copied before the close below, so the result does not depend on
  // what closing leaves in the record.
  walk.total = list.total;
  walk.columns = list.column_names;
  walk.kinds = list.column_kinds;
  // The test of opened comes first, so a source that failed to open goes straight to the close
  // with no recipients.
  while (walk.opened && !RecipientSourceAtEnd(list)) {
    // Reading fills the current address, name and values from the record the source stands on, and
    // moving on is a separate step. Without NextRecipientRecord the loop would meet the same
    // record again.
    if (!ReadRecipientRecord(list)) break;
    walk.recipients.push_back({list.current_address, list.current_name, list.values});
    if (!NextRecipientRecord(list)) break;
  }
  // Runs after a failed open too, which is allowed: closing a list that holds nothing open does
  // nothing.
  CloseRecipientSource(list);
  return walk;
}

// Serves the kinds reached through a connection string and a query: Access, Excel and ODBC
// databases. TargetFile stays unset, since the path is part of the connection string.
RecipientsListRecord DatabaseList(int kind, std::string connection, std::string sql, std::string field_email,
                                  std::string field_name) {
  RecipientsListRecord list;
  list.RcptlistType = kind;
  list.ConnectString = std::move(connection);
  list.SQL = std::move(sql);
  list.FieldEmail = std::move(field_email);
  list.FieldName = std::move(field_name);
  return list;
}

// The delimiter defaults to a comma, and has_header tells whether the first line names the columns
// or is already a recipient.
RecipientsListRecord TextList(std::string path, int has_header, std::string field_email, std::string field_name,
                              std::string delimiter = ",") {
  RecipientsListRecord list;
  list.RcptlistType = kListTextFile;
  list.TargetFile = std::move(path);
  list.HasHeader = has_header;
  list.Delimiter = std::move(delimiter);
  list.FieldEmail = std::move(field_email);
  list.FieldName = std::move(field_name);
  return list;
}

// HDR=YES makes the sheet's first row the column names. The string holds quotes and semicolons,
// which must survive being saved in the list's ini file.
std::string ExcelConnection(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path +
         "\";Persist Security Info=False;Extended Properties=\"Excel 8.0;HDR=YES\"";
}

std::string AccessConnection(const std::string& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path + "\";Persist Security Info=False";
}

// SQLITE_ODBC_DRIVER comes from the build. NoCreat=1 asks the driver not to create a database file
// that is missing.
std::string SqliteConnection(const std::string& path) {
  return std::string("DRIVER=") + SQLITE_ODBC_DRIVER + ";Database=" + path + ";NoCreat=1";
}

// The rows repeat with periods 5, 4, 60 and 7, whose least common multiple is 420, so 1000 rows go
// through every combination of name, city, age and address form at least twice.
constexpr int kRecipients = 1000;

struct Row {
  std::string email, name, city;
  int age;
};

std::vector<Row> Rows() {
  const char* names[] = {"Ann Öberg", "Smith, Bob", "山田 太郎", "Zoë \"Z\" Ünal", ""};
  const char* cities[] = {"Oslo", "São Paulo", "", "New York"};
  std::vector<Row> rows;
  for (int i = 0; i < kRecipients; ++i) {
    std::string email = i % 7 == 3 ? "\"Named " + std::to_string(i) + "\" <r" + std::to_string(i) + "@example.org>"
                                   : "r" + std::to_string(i) + "@example.org";
    rows.push_back({email, names[i % 5], cities[i % 4], 18 + i % 60});
  }
  return rows;
}

// Quotes a field for the CSV file only when it holds a comma or a quote, and doubles the quotes
// inside: Smith, Bob becomes "Smith, Bob". Line breaks are not looked for, so the rows must not
// contain one.
std::string Quoted(const std::string& field) {
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Builds an SQL string literal, doubling each apostrophe inside so that it does not end the
// literal.
std::string SqlText(const std::string& field) {
  std::string out = "'";
  for (char c : field) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Turns the tab-separated file into a workbook. Age is written as a number below the header, which
// is why Excel reports that column as kind 1. Empty fields are not written at all, so the reader
// has to give an empty text for a blank cell. The slice drops the empty piece that follows the
// last line break.
constexpr const char* kMakeWorkbook = R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Recipients')
for r, line in enumerate(open(sys.argv[1], encoding='utf-8').read().split('\n')[:-1]):
    for c, value in enumerate(line.split('\t')):
        if r > 0 and c == 3:
            sheet.write(r, c, int(value))
        elif value != '':
            sheet.write(r, c, value)
book.save(sys.argv[2])
)";

class RecipientReader : public test::JobFixture {};

// One set of rows is written as comma-separated text, tab-separated text, a workbook and a
// database, then each source is saved, loaded, walked, counted and walked again as a preview. All
// four are held against the same expected recipients.
TEST_F(RecipientReader, EveryKindOfSourceGivesTheSameRecipients) {
  const std::vector<Row> rows = Rows();
  std::string csv = "Email,Name,City,Age\r\n", tsv = "Email\tName\tCity\tAge\n";
  // BEGIN and COMMIT put the inserts into one transaction, as SQLite would otherwise commit each
  // of the thousand by itself.
  std::string sql = "CREATE TABLE people (Email TEXT, Name TEXT, City TEXT, Age INTEGER);\nBEGIN;\n";
  for (const Row& row : rows) {
    csv += Quoted(row.email) + "," + Quoted(row.name) + "," + Quoted(row.city) + "," + std::to_string(row.age) + "\r\n";
    tsv += row.email + "\t" + row.name + "\t" + row.city + "\t" + std::to_string(row.age) + "\n";
    sql += "INSERT INTO people VALUES (" + SqlText(row.email) + "," + SqlText(row.name) + "," + SqlText(row.city) +
           "," + std::to_string(row.age) + ");\n";
  }
  sql += "COMMIT;\n";
  test::WriteFile(dir_ / "list.csv", csv);
  test::WriteFile(dir_ / "list.tsv", tsv);
  test::WriteFile(dir_ / "make.py", kMakeWorkbook);
  test::WriteFile(dir_ / "make.sql", sql);
  // The workbook is made from list.tsv, so that file has to be written before the script runs.
  ASSERT_EQ(test::Shell("/usr/bin/python3 " + (dir_ / "make.py") + " " + (dir_ / "list.tsv") + " " +
                        (dir_ / "list.xls")), 0);
  ASSERT_EQ(test::Shell("sqlite3 " + (dir_ / "list.db") + " < " + (dir_ / "make.sql")), 0);

  struct Source {
    const char* name;
    RecipientsListRecord list;
    std::vector<int> kinds;
  };
  // The field settings are spelled email and NAME while the headers say Email and Name, so each
  // kind of source must match them in any case. In the kinds, text files give 0 for every column,
  // Age included; the workbook and the database give 1 for the numeric Age.
  Source sources[] = {
      {"text", TextList(dir_ / "list.csv", 1, "email", "NAME"), {0, 0, 0, 0}},
      {"tab-separated text", TextList(dir_ / "list.tsv", 1, "email", "NAME", "\t"), {0, 0, 0, 0}},
      {"excel", DatabaseList(kListExcel, ExcelConnection(dir_ / "list.xls"), "Select * from [Recipients$]", "email",
                             "NAME"),
       {0, 0, 0, 1}},
      {"odbc", DatabaseList(kListDatabase, SqliteConnection(dir_ / "list.db"), "select * from [people]", "email",
                            "NAME"),
       {0, 0, 0, 1}},
  };
  std::vector<Recipient> expected;
  for (const Row& row : rows) {
    // Age is expected as plain decimal text from every source, so a numeric cell holding 18 must
    // read as 18 and not as 18.0.
    expected.push_back({row.email, row.name, {row.email, row.name, row.city, std::to_string(row.age)}});
  }
  for (Source& source : sources) {
    // Through the list's file, as a job reads it: every setting, the delimiter too, must survive.
    ASSERT_EQ(SaveRecipientsList(source.list), 1);
    // Keeps just the settings part of the record. It must be copied after the save, which gives
    // the list its number.
    const RecipientsListSettings saved = source.list;
    // An empty record makes sure that what is compared below came from the file and not from the
    // values set above.
    source.list = RecipientsListRecord();
    ASSERT_EQ(LoadRecipientsList(saved.RcptlistNo, &source.list), 1);
    EXPECT_EQ(source.list.Delimiter, saved.Delimiter) << source.name;
    EXPECT_EQ(source.list.ConnectString, saved.ConnectString) << source.name;
    Walk walk = WalkList(source.list);
    ASSERT_EQ(walk.opened, 1) << source.name;
    EXPECT_EQ(walk.total, kRecipients) << source.name;
    EXPECT_EQ(walk.columns, (std::vector<std::string>{"Email", "Name", "City", "Age"})) << source.name;
    EXPECT_EQ(walk.kinds, source.kinds) << source.name;
    ASSERT_EQ(walk.recipients.size(), expected.size()) << source.name;
    // An ASSERT, so that a fault common to all rows is reported once and not a thousand times.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(walk.recipients[i], expected[i]) << source.name << " " << i;
    // Closing must let go of both the connection and the record set, and so must the count further
    // down, which opens the source by itself.
    EXPECT_FALSE(source.list.database) << source.name;
    EXPECT_FALSE(source.list.recordset) << source.name;
    // A new job's report starts from this count.
    EXPECT_EQ(RecipientsListTotal(source.list), kRecipients) << source.name;
    EXPECT_FALSE(source.list.database) << source.name;
    // A preview skips the count but reads the same records.
    source.list.total = 0;
    // The total was set to zero just above because the first walk had left 1000 there, which would
    // look like a count that was not skipped.
    Walk preview = WalkList(source.list, SourceTotal::kSkip);
    ASSERT_EQ(preview.opened, 1) << source.name;
    EXPECT_EQ(preview.total, 0) << source.name;
    EXPECT_EQ(preview.columns, walk.columns) << source.name;
    EXPECT_EQ(preview.recipients, walk.recipients) << source.name;
  }
}

// The text file spells out how Access values are to be rendered: dates as year-month-day with a
// time, yes/no as T or F, numbers as plain digits. Comparing the two walks then checks all five
// columns.
TEST_F(RecipientReader, AnAccessTableReadsAsItsTextExport) {
  test::WriteFile(dir_ / "users.csv",
                  "UserId,UserName,UserSex,UserBirthday,UserMarried\n"
                  "1,Nuintun,Male,1989-01-25 00:00:00,T\n"
                  "2,Angela,Female,1988-12-18 00:00:00,F\n"
                  "3,张三,男,1986-12-18 00:00:00,T\n");
  // The table has no mail addresses, so username stands in for the address and usersex for the
  // name. The reader passes on what the address column holds without checking its form.
  RecipientsListRecord text = TextList(dir_ / "users.csv", 1, "username", "usersex");
  RecipientsListRecord access = DatabaseList(kListAccess,
                                             AccessConnection(test::SourceDir() + "/tests/data/access/node-adodb.mdb"),
                                             "select * from [Users]", "username", "usersex");
  Walk from_text = WalkList(text);
  Walk from_access = WalkList(access);
  ASSERT_EQ(from_access.opened, 1);
  EXPECT_EQ(from_access.columns, from_text.columns);
  // Compared with fixed numbers because the text file would give 0 throughout. The number and the
  // yes/no column are both kind 1, the date column is kind 3.
  EXPECT_EQ(from_access.kinds, (std::vector<int>{1, 0, 0, 3, 1}));
  EXPECT_EQ(from_access.recipients, from_text.recipients);
  ASSERT_EQ(from_text.recipients.size(), 3u);
  EXPECT_EQ(from_text.recipients[2].address, "张三");
  EXPECT_EQ(from_text.recipients[2].name, "男");
  EXPECT_EQ(from_access.total, 3);
  EXPECT_EQ(from_text.total, 3);
}

TEST_F(RecipientReader, TextRecordsMatchColumnsByName) {
  struct Case {
    const char* name;
    const char* content;
    int has_header;
    const char* field_email;
    const char* field_name;
    std::vector<std::string> columns;
    std::vector<Recipient> recipients;
  };
  const Case cases[] = {
      {"header in other capitals", "Email,Name\na@x.org,Ann\nb@x.org,Bob\n", 1, "email", "name",
       {"Email", "Name"},
       {{"a@x.org", "Ann", {"a@x.org", "Ann"}}, {"b@x.org", "Bob", {"b@x.org", "Bob"}}}},
      {"no header", "Ann;a@x.org\nBob;b@x.org\n", 0, "Field#2", "field#1",
       {"Field#1", "Field#2"},
       {{"a@x.org", "Ann", {"Ann", "a@x.org"}}, {"b@x.org", "Bob", {"Bob", "b@x.org"}}}},
      {"fewer fields than columns", "Name,Email\nAnn\nBob,b@x.org\n", 1, "Email", "Name",
       {"Name", "Email"},
       {{"", "Ann", {"Ann", ""}}, {"b@x.org", "Bob", {"Bob", "b@x.org"}}}},
      {"more fields than columns", "Email\na@x.org,extra,more\n", 1, "Email", "Name",
       {"Email"},
       {{"a@x.org", "", {"a@x.org", "extra", "more"}}}},
      {"names equal but for case: the last the record reaches", "Email,Name,EMAIL\na@x.org,Ann,b@x.org\nc@x.org,Cy\n", 1, "email",
       "name",
       {"Email", "Name", "EMAIL"},
       {{"b@x.org", "Ann", {"a@x.org", "Ann", "b@x.org"}}, {"c@x.org", "Cy", {"c@x.org", "Cy", ""}}}},
      {"blank lines skipped", "Email\n\n  \na@x.org\n\n", 1, "Email", "",
       {"Email"},
       {{"a@x.org", "", {"a@x.org"}}}},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / "case.csv";
    test::WriteFile(path, c.content);
    // A semicolon anywhere in the content makes it the delimiter, so a comma case must not contain
    // one.
    RecipientsListRecord list = TextList(path, c.has_header, c.field_email, c.field_name,
                                         std::string(c.content).find(';') != std::string::npos ? ";" : ",");
    Walk walk = WalkList(list);
    EXPECT_EQ(walk.opened, 1) << c.name;
    EXPECT_EQ(walk.columns, c.columns) << c.name;
    EXPECT_EQ(walk.kinds, std::vector<int>(c.columns.size(), 0)) << c.name;
    EXPECT_EQ(walk.recipients, c.recipients) << c.name;
  }
}

TEST_F(RecipientReader, SourcesThatDoNotOpen) {
  // The length is given because a plain literal would end at the first NUL. The 16 bytes take in
  // the literal's own terminator as well.
  test::WriteFile(dir_ / "nul.csv", std::string("Email\na@x.org\0\n", 16));
  test::WriteFile(dir_ / "people.db.sql", "CREATE TABLE people (Email TEXT); INSERT INTO people VALUES ('a@x.org');");
  ASSERT_EQ(test::Shell("sqlite3 " + (dir_ / "people.db") + " < " + (dir_ / "people.db.sql")), 0);
  struct Case {
    const char* name;
    RecipientsListRecord list;
  };
  // In the last case the database itself exists and only the query fails, so a connection made on
  // the way has to be dropped again.
  Case cases[] = {
      {"text with a NUL byte", TextList(dir_ / "nul.csv", 1, "Email", "")},
      {"missing text file", TextList(dir_ / "missing.csv", 1, "Email", "")},
      {"empty connection string", DatabaseList(kListDatabase, "", "select * from people", "Email", "")},
      {"missing Excel file", DatabaseList(kListExcel, ExcelConnection(dir_ / "missing.xls"), "select * from [a$]",
                                          "Email", "")},
      {"query that fails", DatabaseList(kListDatabase, SqliteConnection(dir_ / "people.db"),
                                        "select * from [nothing]", "Email", "")},
  };
  for (Case& c : cases) {
    // A leftover count from earlier use, so that the zero expected from RecipientsListTotal below
    // cannot be a value that was there all along.
    c.list.total = 5;
    EXPECT_EQ(OpenRecipientSource(c.list), 0) << c.name;
    EXPECT_FALSE(c.list.database) << c.name;
    EXPECT_FALSE(c.list.recordset) << c.name;
    // A list that failed to open counts as being at its end and reads nothing, so a loop over it
    // finishes at once.
    EXPECT_TRUE(RecipientSourceAtEnd(c.list)) << c.name;
    EXPECT_EQ(ReadRecipientRecord(c.list), 0) << c.name;
    CloseRecipientSource(c.list);  // nothing to close
    EXPECT_EQ(RecipientsListTotal(c.list), 0) << c.name;
  }
}

TEST_F(RecipientReader, DatabaseTotalsAndOtherKinds) {
  test::WriteFile(dir_ / "make.sql", "CREATE TABLE people (Email TEXT); INSERT INTO people VALUES ('a@x.org');"
                                     "INSERT INTO people VALUES ('b@x.org');");
  ASSERT_EQ(test::Shell("sqlite3 " + (dir_ / "people.db") + " < " + (dir_ / "make.sql")), 0);
  // An upper-case FROM runs the query but not the count: a new record's total stays 0.
  RecipientsListRecord upper = DatabaseList(kListDatabase, SqliteConnection(dir_ / "people.db"),
                                            "SELECT * FROM people", "Email", "");
  Walk walk = WalkList(upper);
  // A failed count does not fail the open: the two recipients are read although the total says 0,
  // so a total of 0 does not prove that a list is empty.
  EXPECT_EQ(walk.opened, 1);
  EXPECT_EQ(walk.total, 0);
  EXPECT_EQ(walk.recipients.size(), 2u);
  // The count has to keep the where clause: the table has two rows, but the total must be 1.
  RecipientsListRecord lower = DatabaseList(kListDatabase, SqliteConnection(dir_ / "people.db"),
                                            "select Email from people where Email like 'b%'", "Email", "");
  walk = WalkList(lower);
  EXPECT_EQ(walk.total, 1);
  ASSERT_EQ(walk.recipients.size(), 1u);
  EXPECT_EQ(walk.recipients[0].address, "b@x.org");

  RecipientsListRecord other;
  other.RcptlistType = 7;
  // An unknown type opens with success yet has no columns and is already at its end. A result of 1
  // therefore does not promise any records.
  EXPECT_EQ(OpenRecipientSource(other), 1);
  EXPECT_TRUE(other.column_names.empty());
  EXPECT_TRUE(RecipientSourceAtEnd(other));
}

// The first argument decides where the fields go: an address sends them to the job's report, an
// empty one to the Preview section of the job file.
TEST_F(RecipientReader, StoreRecipientFieldsInTheReportOrThePreview) {
  const int job_no = MakeJob(MakeTextList("Email,Name\nann@x.org,Ann\n"));
  // The report is flushed so that the text read next already holds what was reported while the job
  // was made; the new sections are then expected right after it.
  FlushJobReport(job_no, true);
  const std::string report_before = test::ReadFile(JobFilePath(job_no, ".rpt"));
  RecipientsListRecord list;
  list.current_address = "\"Ann Smith\" <Ann@X.org>";
  list.current_name = "Ann Smith";
  list.column_names = {"Email", "FirstName", "City"};
  list.values = {"\"Ann Smith\" <Ann@X.org>", "Ann", "Oslo"};

  EXPECT_EQ(StoreRecipientFields(list.current_address, list, job_no), 1);
  EXPECT_EQ(ReportText(job_no), report_before +
                                    "[Ann@X.org]\r\nRcptToAddr=\"Ann Smith\" <Ann@X.org>\r\nRcptToName=Ann Smith\r\n"
                                    "[Ann@X.org*Fields]\r\nEmail=\"Ann Smith\" <Ann@X.org>\r\nFirstName=Ann\r\n"
                                    "City=Oslo\r\n");

  const std::string job_file = JobFilePath(job_no, ".job");
  platform::IniFile before;
  ASSERT_TRUE(platform::LoadIniFile(job_file, &before));
  EXPECT_EQ(StoreRecipientFields("", list, job_no), 1);
  platform::IniFile after;
  // Loaded anew to compare with the copy taken before the call: storing a preview must leave the
  // Job section as it was.
  ASSERT_TRUE(platform::LoadIniFile(job_file, &after));
  EXPECT_EQ(after.Section("Job"), before.Section("Job"));
  // The preview puts everything into one section, address and name first and then the columns in
  // their order, where the report uses a second section ending in *Fields.
  EXPECT_EQ(after.Section("Preview"), (std::vector<platform::IniEntry>{{"RcptToAddr", "\"Ann Smith\" <Ann@X.org>"},
                                                                        {"RcptToName", "Ann Smith"},
                                                                        {"Email", "\"Ann Smith\" <Ann@X.org>"},
                                                                        {"FirstName", "Ann"},
                                                                        {"City", "Oslo"}}));
  EXPECT_EQ(ReportText(job_no).find("Preview"), std::string::npos);

  // Job number 0 and a list without columns are both refused with 0, even though the address is
  // usable.
  EXPECT_EQ(StoreRecipientFields("ann@x.org", list, 0), 0);
  RecipientsListRecord no_columns;
  EXPECT_EQ(StoreRecipientFields("ann@x.org", no_columns, job_no), 0);
}

}  // namespace
}  // namespace torvane
