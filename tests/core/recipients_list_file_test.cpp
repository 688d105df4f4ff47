/*
 * Saves recipients lists to numbered files in the jobs folder and loads them back, checking the
 * exact text on disk as well as the values in memory. Saving gives a new record its number, and
 * that number then names the file and is what loading asks for. Other tests write files by hand to
 * see how missing or unusable keys are read. Comparisons go through the settings part of a record,
 * since the rest, such as total and database, is not stored.
 */
#include "torvane/core/store/recipients_list_file.h"

#include "tests/core/data_folder_fixture.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/store/data_folder.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

class RecipientsListFile : public test::DataFolderTest {};

TEST_F(RecipientsListFile, SaveWritesKeysInOrderAndLoadsBackEqual) {
  RecipientsListRecord list;
  list.RcptlistName = "Kunden Österreich";
  list.RcptlistType = kListDatabase;
  list.Description = "Alle Kunden — 2009";
  list.TargetFile = "/home/jürgen/kunden.mdb";
  list.ConnectString = "Driver=SQLite3;Database=/tmp/k.db";
  list.Delimiter = ";";
  list.IsSQL = 1;
  list.Table = "Kunden";
  list.SQL = "select * from [Kunden] where Land='AT'";
  list.HasHeader = 0;
  list.FieldEmail = "E-Mail";
  list.FieldName = "Name";
  ASSERT_EQ(SaveRecipientsList(list), 1);
  EXPECT_EQ(list.RcptlistNo, 1);
  // The whole file is compared, so the order of keys, the CRLF line ends and the unescaped UTF-8
  // text are all fixed by this test. The order is that of the writer and not of the assignments
  // above: HasHeader comes before IsSQL.
  EXPECT_EQ(test::ReadFile(JobsFile("0000000001.lst")),
            "[RecipientsList]\r\nRcptlistNo=1\r\nRcptlistName=Kunden Österreich\r\nRcptlistType=3\r\n"
            "Description=Alle Kunden — 2009\r\nTargetFile=/home/jürgen/kunden.mdb\r\n"
            "ConnectString=Driver=SQLite3;Database=/tmp/k.db\r\nDelimiter=;\r\nHasHeader=0\r\nIsSQL=1\r\n"
            "Table=Kunden\r\nSQL=select * from [Kunden] where Land='AT'\r\nFieldEmail=E-Mail\r\nFieldName=Name\r\n");

  RecipientsListRecord loaded;
  ASSERT_EQ(LoadRecipientsList(1, &loaded), 1);
  EXPECT_EQ(static_cast<const RecipientsListSettings&>(loaded), list);
}

// The ini reader trims blanks (a TAB among them) and takes off enclosing quotes: such texts are stored in quotes.
TEST_F(RecipientsListFile, TextsWithBlanksOrQuotesAtTheirEndsLoadBackUnchanged) {
  // Since the reader takes off one pair of quotes, a text that already has a pair is stored with a
  // second one. A single quote at the start is no pair and is stored as it is.
  const struct {
    std::string text;
    std::string stored;
  } cases[] = {
      {"\t", "\"\t\""},
      {" padded ", "\" padded \""},
      {"\"quoted\"", "\"\"quoted\"\""},
      {"\"half", "\"half"},
      {"in \"the\" middle", "in \"the\" middle"},
      {"", ""},
  };
  for (const auto& c : cases) {
    RecipientsListRecord list;
    list.Delimiter = c.text;
    list.Description = c.text;
    ASSERT_EQ(SaveRecipientsList(list), 1);
    const std::string file = test::ReadFile(DataFilePath("", ".lst", list.RcptlistNo, kJobsFolder));
    // The line breaks on both sides make this match a whole line, so extra quotes or blanks around
    // the stored text would be noticed.
    EXPECT_NE(file.find("\r\nDelimiter=" + c.stored + "\r\n"), std::string::npos) << file;
    RecipientsListRecord loaded;
    ASSERT_EQ(LoadRecipientsList(list.RcptlistNo, &loaded), 1);
    EXPECT_EQ(loaded.Delimiter, c.text);
    EXPECT_EQ(loaded.Description, c.text);
  }
}

TEST_F(RecipientsListFile, NewRecordAndFileWithoutKeys) {
  RecipientsListRecord fresh;
  EXPECT_EQ(fresh.Delimiter, ",");
  EXPECT_EQ(fresh.HasHeader, 1);
  EXPECT_EQ(fresh.total, 0);
  EXPECT_EQ(fresh.text_source.separator, ",");
  EXPECT_EQ(fresh.text_source.has_header, 0);
  EXPECT_FALSE(fresh.database);
  EXPECT_FALSE(fresh.recordset);

  // The file has no RcptlistNo key, so the 5 expected below has to come from the number asked for.
  test::WriteFile(JobsFile("0000000005.lst"), "[RecipientsList]\r\nRcptlistName=x\r\n");
  RecipientsListRecord loaded;
  // Set to values other than the defaults: loading must replace them with the comma and 1 for keys
  // the file lacks, and not leave what the record held before.
  loaded.Delimiter = "\t";
  loaded.HasHeader = 0;
  ASSERT_EQ(LoadRecipientsList(5, &loaded), 1);
  RecipientsListSettings expected;
  expected.RcptlistNo = 5;
  expected.RcptlistName = "x";
  EXPECT_EQ(static_cast<const RecipientsListSettings&>(loaded), expected);
}

TEST_F(RecipientsListFile, UnusableValuesReadAsTheDefaults) {
  struct Case {
    const char* line;
    int RecipientsListSettings::*field;
    int expected;
  };
  // HasHeader accepts 0 and 1 and otherwise becomes 1, and text that is no number gives the
  // field's default. RcptlistType is not limited to the known types.
  const Case cases[] = {
      {"HasHeader=5", &RecipientsListSettings::HasHeader, 1},  // it is also the number of lines a count skips
      {"HasHeader=-1", &RecipientsListSettings::HasHeader, 1},
      {"HasHeader=0", &RecipientsListSettings::HasHeader, 0},
      {"IsSQL=abc", &RecipientsListSettings::IsSQL, 0},
      {"RcptlistType=x", &RecipientsListSettings::RcptlistType, kListTextFile},
      {"RcptlistType=7", &RecipientsListSettings::RcptlistType, 7},  // kept: such a list reads nothing
  };
  for (const Case& c : cases) {
    test::WriteFile(JobsFile("0000000003.lst"), std::string("[RecipientsList]\n") + c.line + "\n");
    RecipientsListRecord list;
    ASSERT_EQ(LoadRecipientsList(3, &list), 1);
    EXPECT_EQ(list.*c.field, c.expected) << c.line;
  }
}

TEST_F(RecipientsListFile, MissingListAndList) {
  RecipientsListRecord list;
  EXPECT_EQ(LoadRecipientsList(0, &list), 0);
  EXPECT_EQ(LoadRecipientsList(8, &list), 0);
  // The number asked for is set in the record even when loading fails, so a number there does not
  // mean the list exists.
  EXPECT_EQ(list.RcptlistNo, 8);
  EXPECT_EQ(ListRecipientsLists(), 0);

  RecipientsListRecord a, b;
  a.RcptlistName = "A";
  b.RcptlistName = "B";
  SaveRecipientsList(a);
  SaveRecipientsList(b);
  std::vector<RecipientsListRecord> lists;
  // ASSERT, because both elements are read below. The vector argument is optional: the call
  // further up asks for the count alone.
  ASSERT_EQ(ListRecipientsLists(&lists), 2);
  EXPECT_EQ(lists[0].RcptlistName, "A");
  EXPECT_EQ(lists[1].RcptlistName, "B");
  EXPECT_EQ(lists[1].RcptlistNo, b.RcptlistNo);
}

}  // namespace
}  // namespace torvane
