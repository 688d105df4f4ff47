// How connection strings are read before anything opens: the providers' strings users type, and the ODBC strings of
// the Windows drivers that the Windows build opens Access and Excel files with.
#include "platform/ado/connection.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/odbc_drivers.h"

#include <gtest/gtest.h>

using namespace platform::ado;
using Kind = ConnectionTarget::Kind;

namespace {

// The Jet and ACE providers give a file: Excel when the extended properties start with Excel,
// Access when they are absent, and an error for Text. MSDASQL gives an ODBC string: Provider and
// Persist Security Info are dropped, User ID becomes UID and Data Source becomes DSN, so "User
// ID=admin;Data Source=People" turns into "UID=admin;DSN=People;". A string without a provider
// that names a driver passes through, closed by a semicolon.
TEST(ResolveConnection, ProvidersStringsAndOdbcStrings) {
  struct Case {
    std::string text;
    Kind kind;
    std::string path_or_odbc;
    // Follows HDR in the extended properties: "HDR=no" gives false, and leaving HDR out counts as
    // yes. Rows of other kinds carry a filler here, as the loop compares it for Excel files alone.
    bool first_row_names;
    HResult error;
  };
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\Lists\\people.mdb\";Persist Security Info=False",
       Kind::AccessFile, "C:\\Lists\\people.mdb", true, kOk},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\Lists\\people.accdb", Kind::AccessFile,
       "C:\\Lists\\people.accdb", true, kOk},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.xls;Extended Properties=\"Excel 8.0;HDR=YES;IMEX=1\"",
       Kind::ExcelFile, "C:\\a.xls", true, kOk},
      {"provider=microsoft.ace.oledb.12.0;data source='C:\\b.xlsx';extended properties='Excel 12.0 Xml;HDR=no'",
       Kind::ExcelFile, "C:\\b.xlsx", false, kOk},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\c.xls;Extended Properties=Excel 5.0", Kind::ExcelFile,
       "C:\\c.xls", true, kOk},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\t;Extended Properties=\"Text;HDR=YES\"", Kind::Invalid, "",
       true, kErrInstallableIsam},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Persist Security Info=False", Kind::Invalid, "", true, kErrFail},
      {"Provider=MSDASQL.1;Persist Security Info=False;User ID=admin;Data Source=People", Kind::Odbc,
       "UID=admin;DSN=People;", true, kOk},
      {"Provider=MSDASQL;Extended Properties=\"DRIVER={SQLite3};Database=C:\\x.db\"", Kind::Odbc,
       "DRIVER={SQLite3};Database=C:\\x.db;", true, kOk},
      {"Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\p.mdb", Kind::Odbc,
       "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\p.mdb;", true, kOk},
      {"Provider=SQLOLEDB.1;Data Source=server", Kind::Invalid, "", true, kErrProviderNotFound},
      {" \t", Kind::Invalid, "", true, kErrInvalidArgument},
  };
  for (const auto& c : cases) {
    ConnectionTarget target = ResolveConnection(c.text);
    EXPECT_EQ(target.kind, c.kind) << c.text;
    // One column serves two fields: the ODBC string for Kind::Odbc, the path for the other kinds.
    // Invalid rows thereby check that no path is left in a refused target.
    EXPECT_EQ(target.kind == Kind::Odbc ? target.odbc : target.path, c.path_or_odbc) << c.text;
    if (c.kind == Kind::ExcelFile) {
      EXPECT_EQ(target.first_row_names, c.first_row_names) << c.text;
    }
    EXPECT_EQ(target.error.code, c.error) << c.text;
    // A refusal must also carry a text to show the user; its wording is left open.
    if (c.error != kOk) {
      EXPECT_FALSE(target.error.description.empty()) << c.text;
    }
  }
  // A user and password given to Open go to the driver, braced where the grammar needs it.
  EXPECT_EQ(ResolveConnection("DSN=People", "ann", "p;w}").odbc, "DSN=People;UID=ann;PWD={p;w}}};");
}

// Each driver string is compared letter for letter and then parsed again, so writer and parser
// must agree on quoting. A path with a semicolon or a leading space is put in braces, and a
// closing brace inside it is doubled: C:\a;b\{x}.mdb becomes {C:\a;b\{x}}.mdb}. Without the
// doubling the value would end after the x.
TEST(WindowsDrivers, ConnectionStringsNameTheDriverAndReadBackWhole) {
  struct Case {
    std::string path;
    bool excel;
    // Reaches the string of Excel files alone, as FIRSTROWHASNAMES=1 or 0; AccessDriverString
    // takes no such argument.
    bool first_row_names;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Lists\\people.mdb", false, true,
       "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=C:\\Lists\\people.mdb;"},
      {"C:\\Lists\\book.xlsx", true, true,
       "DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=C:\\Lists\\book.xlsx;"
       "FIRSTROWHASNAMES=1;READONLY=1;"},
      {"C:\\Lists\\book.xls", true, false,
       "DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=C:\\Lists\\book.xls;"
       "FIRSTROWHASNAMES=0;READONLY=1;"},
      {"C:\\a;b\\{x}.mdb", false, true, "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ={C:\\a;b\\{x}}.mdb};"},
      {" C:\\Grüße\\Öl.xls", true, true,
       "DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ={ C:\\Grüße\\Öl.xls};"
       "FIRSTROWHASNAMES=1;READONLY=1;"},
  };
  for (const auto& c : cases) {
    const std::string text = c.excel ? detail::ExcelDriverString(c.path, c.first_row_names)
                                     : detail::AccessDriverString(c.path);
    EXPECT_EQ(text, c.expected) << c.path;
    auto attributes = ParseConnectionString(text);
    // The string says DRIVER and the look-up Driver, so this also relies on keys matching in any
    // case. The parser takes the outer braces off, so the constants hold the bare driver name.
    EXPECT_EQ(FindAttribute(attributes, "Driver"), c.excel ? detail::kExcelDriver : detail::kAccessDriver);
    EXPECT_EQ(FindAttribute(attributes, "DBQ"), c.path);
  }
}

// A listing whose rows are given, and that fails after them when asked to.
class GivenListing : public detail::Cursor {
 public:
  // Takes the rows by value, so a test can build several listings from one vector. The columns
  // must be those of a table list, since the rows come from TableListRow.
  GivenListing(std::vector<std::vector<Variant>> rows, bool fails) : rows_(std::move(rows)), fails_(fails) {
    columns_ = detail::TableListColumns();
  }
  // False means both the end of the rows and a failed read; the error alone tells them apart, so a
  // caller has to look at it after the last row. In both cases values is left as it was.
  bool Fetch(std::vector<Variant>& values, ErrorInfo& error) override {
    if (next_ < rows_.size()) {
      values = rows_[next_++];
      return true;
    }
    if (fails_) error = detail::MakeError(kErrFail, "test", "read failed");
    return false;
  }

 private:
  std::vector<std::vector<Variant>> rows_;
  bool fails_;
  size_t next_ = 0;
};

// A system table whose name ends in a dollar sign, also inside closing quotes, is a worksheet and
// is listed as a table. The dollar sign must come last: Recipients$Print_Area stays a system
// table. The driver's type counts too, so the view Totals$ stays a view.
TEST(WindowsDrivers, WorksheetsListAsTables) {
  struct Case {
    const char* name;
    const char* driver_type;
    const char* listed_type;
  };
  const Case cases[] = {
      {"Recipients$", "SYSTEM TABLE", "TABLE"},
      {"'Second Sheet$'", "SYSTEM TABLE", "TABLE"},
      {"Named_Range", "TABLE", "TABLE"},
      {"Recipients$Print_Area", "SYSTEM TABLE", "SYSTEM TABLE"},
      {"MSysObjects", "SYSTEM TABLE", "SYSTEM TABLE"},
      {"Totals$", "VIEW", "VIEW"},
  };
  std::vector<std::vector<Variant>> rows;
  for (const auto& c : cases) rows.push_back(detail::TableListRow(c.name, c.driver_type));
  GivenListing listing(rows, false);
  ErrorInfo error;
  auto tables = detail::SheetsAsTables(listing, error);
  ASSERT_TRUE(tables) << error.description;
  EXPECT_EQ(tables->columns().size(), 5u);
  std::vector<Variant> row;
  for (const auto& c : cases) {
    // Rows must come out in the listing's order, as they are matched with the cases one by one.
    // Column 2 holds the name, quotes and dollar sign unchanged, and column 3 the type.
    ASSERT_TRUE(tables->Fetch(row, error)) << c.name;
    EXPECT_EQ(row[2].text, c.name);
    EXPECT_EQ(row[3].text, c.listed_type) << c.name;
  }
  EXPECT_FALSE(tables->Fetch(row, error));

  GivenListing failing(rows, true);
  // The failure comes after six good rows, yet the call itself returns nothing. SheetsAsTables
  // therefore has to read the listing to its end before it hands out a cursor; a cursor that read
  // on demand would report the failure too late.
  EXPECT_FALSE(detail::SheetsAsTables(failing, error));
  EXPECT_EQ(error.description, "read failed");
}

}  // namespace
