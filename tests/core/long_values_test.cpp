// Values of any length come back as they were saved, in every kind of stored record, and are stored as the plain
// key=value line they always were (so files written before read the same).
#include "tests/core/job_fixture.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/pop3_mailbox_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {
namespace {

// Exactly chars characters of mixed one-, two- and three-byte UTF-8 with blanks inside, none at either end.
std::string LongText(size_t chars) {
  // The 23 entries take 28 bytes, so 1023 characters are 1245 bytes. The text also serves as a
  // key, so it holds no equals sign, and it starts with a letter rather than with a semicolon or
  // bracket.
  static const std::vector<std::string> kUnit = {"G", "r", "ü", "ß", "e", " ", "a", "u", "s", " ", "K", "ö",
                                                 "l", "n", " ", "€", "1", "2", ",", "\\", "x", ";", "y"};
  std::string text;
  for (size_t i = 0; i < chars; ++i) {
    const std::string& unit = kUnit[i % kUnit.size()];
    // An INI reader drops blanks around an unquoted value, so a blank that falls on either end
    // becomes a dot: with 6 characters the last one would be a blank.
    text += (unit == " " && (i == 0 || i + 1 == chars)) ? "." : unit;
  }
  return text;
}

// Sets the text in the stored record of the number (or a new one), saves it, and reads it back with a fresh load.
template <class Record, class Save>
std::function<std::string(const std::string&)> SavedText(int number, int (*load)(int, Record*), Save save,
                                                         std::string Record::*field) {
  // Everything is captured by value because the returned function runs after SavedText has
  // returned.
  return [=](const std::string& text) {
    Record record;
    // The result is not checked, as the number may have no record yet. Save is given no number, so
    // the record has to carry it after this call.
    load(number, &record);
    record.*field = text;
    save(record);
    Record loaded;
    load(number, &loaded);
    return loaded.*field;
  };
}

struct Case {
  const char* kind;
  // Saves the text, then reads it back; the file that holds it and the line it is stored as ("" where the stored form
  // is not the text itself).
  std::function<std::string(const std::string& text)> save_and_load;
  std::function<std::string()> file;
  std::function<std::string(const std::string& text)> line;
};

// Adds the paths of the record files and the stored line to look for to what JobFixture supplies.
class LongValues : public test::JobFixture {
 protected:
  std::string Jobs(std::string_view name) const { return (dir_.path() / "jobs" / name).string(); }
  // The line breaks on both sides make the match cover a whole line: a value cut short, or a
  // longer key that ends in this one, is not found.
  std::string Line(std::string_view key, std::string_view value) const {
    return "\r\n" + std::string(key) + "=" + std::string(value) + "\r\n";
  }
};

TEST_F(LongValues, ComeBackWholeInEveryRecordKind) {
  const int list_no = MakeTextList("Email,Name\r\nann@x.org,Ann\r\n");
  const int job_no = MakeJob(list_no);
  const std::string job_file = JobFilePath(job_no, ".job");
  const auto key_line = [this](std::string_view value) { return Line("Key", value); };

  // Records 20 to 23 have files of their own, list 22 serves two cases, and the job and message
  // cases share one job file. The whole table runs again for each length, so a save also has to
  // replace the text of the round before.
  const std::vector<Case> cases = {
      {"account name", SavedText(20, LoadAccount, SaveAccount, &AccountRecord::AccountName),
       [this] { return Jobs("0000000020.acc"); },
       [this](const std::string& text) { return Line("AccountName", text); }},
      {"account password (stored encoded)", SavedText(21, LoadAccount, SaveAccount, &AccountRecord::LoginPwd),
       [this] { return Jobs("0000000021.acc"); }, [](const std::string&) { return std::string(); }},
      {"recipients list source",
       SavedText(22, LoadRecipientsList, SaveRecipientsList, &RecipientsListSettings::TargetFile),
       [this] { return Jobs("0000000022.lst"); },
       [this](const std::string& text) { return Line("TargetFile", text); }},
      {"recipients list query", SavedText(22, LoadRecipientsList, SaveRecipientsList, &RecipientsListSettings::SQL),
       [this] { return Jobs("0000000022.lst"); }, [this](const std::string& text) { return Line("SQL", text); }},
      {"POP3 mailbox", SavedText(23, LoadPop3Mailbox, SavePop3Mailbox, &Pop3MailboxRecord::Pop3Mailbox),
       [this] { return Jobs("0000000023.pop"); },
       [this](const std::string& text) { return Line("Pop3Mailbox", text); }},
      {"job name", SavedText(job_no, LoadJob, SaveJob, &JobRecord::JobName), [job_file] { return job_file; },
       [this](const std::string& text) { return Line("JobName", text); }},
      {"job exclusion file (a key)",
       [job_no](const std::string& text) {
         JobRecord job;
         LoadJob(job_no, &job);
         // Excluded files are stored as keys with the value 1, so this case tests the length of a
         // key. The assignment drops the entry of the round before.
         job.ExcludeList = {text};
         SaveJob(job);
         JobRecord loaded;
         LoadJob(job_no, &loaded);
         return loaded.ExcludeList.size() == 1 ? loaded.ExcludeList[0] : std::string();
       },
       [job_file] { return job_file; }, [this](const std::string& text) { return Line(text, "1"); }},
      {"message subject", SavedText(job_no, LoadJobMessage, SaveJobMessage, &JobMessageRecord::Subject),
       [job_file] { return job_file; }, [this](const std::string& text) { return Line("Subject", text); }},
      {"message From line", SavedText(job_no, LoadJobMessage, SaveJobMessage, &JobMessageRecord::From),
       [job_file] { return job_file; }, [this](const std::string& text) { return Line("From", text); }},
      {"message header field",
       [job_no](const std::string& text) {
         JobMessageRecord message;
         LoadJobMessage(job_no, &message);
         // Names and values are parallel lists: entry 0 of one belongs to entry 0 of the other,
         // and the name becomes the key in the file.
         message.XFieldNames = {"X-Long"};
         message.XFieldValues = {text};
         SaveJobMessage(message);
         JobMessageRecord loaded;
         LoadJobMessage(job_no, &loaded);
         return loaded.XFieldValues.size() == 1 ? loaded.XFieldValues[0] : std::string();
       },
       [job_file] { return job_file; }, [this](const std::string& text) { return Line("X-Long", text); }},
      {"global merge field",
       [](const std::string& text) {
         // The same name is set for each length, so a size of 1 also shows that the old value was
         // replaced. Another count returns an empty text, which fails the comparison.
         SetGlobalField("Long", text);
         std::vector<std::string> values, names;
         ReadGlobalFields(values, names);
         return values.size() == 1 ? values[0] : std::string();
       },
       [] { return StoreIndexPath(); }, [this](const std::string& text) { return Line("Long", text); }},
      {"global exclusion memo",
       [](const std::string& text) {
         // One address is added once for each length and still has to be a single entry, with the
         // newest memo.
         AddGlobalExclude("nobody@x.org", text);
         std::vector<std::string> keys, memos;
         ReadGlobalExclude(keys, memos, kExcludeAll);
         return memos.size() == 1 ? memos[0] : std::string();
       },
       [] { return StoreIndexPath(); }, [this](const std::string& text) { return Line("nobody@x.org", text); }},
      {"setting",
       [](const std::string& text) {
         WriteLanguageSetting(text);
         // English is the default for a missing setting; it differs from the long text, so a lost
         // value can't pass.
         return ReadLanguageSetting("English");
       },
       [] { return SettingsFilePath(); }, [this](const std::string& text) { return Line("Language", text); }},
      {"any file through ReadIniString",
       [this](const std::string& text) {
         WriteIniString("Section", "Key", text, Jobs("any.ini"));
         return ReadIniString("", "Section", "Key", Jobs("any.ini"));
       },
       [this] { return Jobs("any.ini"); }, key_line},
      {"report result error",
       [job_no](const std::string& text) {
         ReportRecord result{job_no, "ann@x.org", kResultFailed, 0, "2026-01-01 00:00:00", text};
         SaveResult(result);
         FlushAllJobReports(true);
         ReportRecord loaded;
         LoadResult(job_no, &loaded, "ann@x.org");
         return loaded.SentError;
       },
       [job_no] { return JobFilePath(job_no, ".rpt"); },
       [this](const std::string& text) { return Line("SentError", text); }},
  };

  ASSERT_EQ(PrepareJobRun(job_no, nullptr), 1);
  ASSERT_EQ(FlushAllJobReports(true), 1);
  // Two lengths at 1024 and just below it, and one far beyond. They count characters, so the
  // values are longer in bytes.
  for (const size_t chars : {size_t{1023}, size_t{1024}, size_t{5000}}) {
    const std::string text = LongText(chars);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + ", " + std::to_string(chars) + " characters");
      const std::string loaded = c.save_and_load(text);
      EXPECT_EQ(loaded.size(), text.size());
      // Compared inside EXPECT_TRUE so that a failure doesn't print thousands of characters; the
      // size check before it shows how much is missing.
      EXPECT_TRUE(loaded == text);
      const std::string line = c.line(text);
      // The encoded password has no plain line to look for, so its round trip is the whole check.
      if (line.empty()) continue;
      // Results still held for a report have to be in its .rpt file before that file is searched.
      ASSERT_EQ(FlushAllJobReports(true), 1);
      EXPECT_NE(test::ReadFile(c.file()).find(line), std::string::npos) << "stored as key=value";
    }
  }
}

// A file written by hand, or by an earlier version, with a long value reads whole too.
TEST_F(LongValues, AnEarlierFileReadsWhole) {
  const std::string name = LongText(4000);
  // SmtpPort stands after the long line, so reading back 26 shows that the reader went on at the
  // right place behind it.
  test::WriteFile(Jobs("0000000030.acc"), "[Account]\r\nAccountNo=30\r\nAccountName=" + name + "\r\nSmtpPort=26\r\n");
  AccountRecord loaded;
  ASSERT_EQ(LoadAccount(30, &loaded), 1);
  EXPECT_TRUE(loaded.AccountName == name) << loaded.AccountName.size() << " bytes of " << name.size();
  EXPECT_EQ(loaded.SmtpPort, 26);
}

}  // namespace
}  // namespace torvane
