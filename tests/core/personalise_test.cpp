// A job's message personalised for one recipient of its report, or for the job's previewed recipient.
#include "torvane/core/engine/personalise.h"

#include "platform/file_bytes.h"
#include "platform/memory_file.h"
#include "tests/core/job_fixture.h"
#include "tests/support/native_path.h"
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvane {
namespace {

// A file's bytes as the program reads them: through the platform's file seam, which also opens the in-memory files
// (on Windows a temporary file that only openers sharing its deletion may open).
std::string FileBytes(const std::string& path) {
  std::string bytes;
  platform::ReadFileBytes(path, &bytes);
  return bytes;
}

class Personalise : public test::JobFixture {
 protected:
  // A job whose report holds the list's recipients with their columns.
  int BuiltJob(std::string_view list) {
    const int job_no = MakeJob(MakeTextList(list));
    EXPECT_NE(PrepareJobRun(job_no, nullptr), 0);
    return job_no;
  }
  AccountRecord Account(int job_no) {
    JobRecord job;
    EXPECT_EQ(LoadJob(job_no, &job), 1);
    AccountRecord account;
    EXPECT_EQ(LoadAccount(job.AccountNo, &account), 1);
    return account;
  }
  void WriteBodies(int job_no, std::string_view text, std::string_view html) {
    platform::WriteTextFile(2, false, JobFilePath(job_no, ".txt"), text);
    platform::WriteTextFile(0, false, JobFilePath(job_no, ".htm"), html);
  }
};

constexpr const char* kList =
    "Email,Name,FirstName,City\n"
    "ann@x.org,Ann Smith,Ann,Oslo\n"
    "nameless@x.org,,,Rome\n";

TEST_F(Personalise, HeadersAndBodiesForARecipient) {
  const int job_no = BuiltJob(kList);
  SetGlobalField("Company", "ACME");
  SetGlobalField("Where", "(%City%)");  // a global field may hold recipient fields
  WriteBodies(job_no, "Dear (%FirstName%) of [%Company%],\r\n(%firstname%) (%Missing%) [%Where%]",
              "<p>(%FirstName%) in [%Where%]</p>");
  JobMessageRecord message;
  message.JobNo = job_no;
  message.Subject = "Hi (%FirstName%), hi (%firstname%)";
  message.Cc = "[%Company%] <cc@x.org>";
  message.XFieldNames = {"X-(%City%)"};
  message.XFieldValues = {"(%City%)"};
  message.MailText = JobFilePath(job_no, ".txt");
  message.MailHtml = JobFilePath(job_no, ".htm");
  message.ReplyTo = "kept?";
  ASSERT_EQ(PrepareRecipientMessage(job_no, message, Account(job_no), "\"Ann\" <ANN@x.org>"), 1);

  EXPECT_EQ(message.From, "\"Sender Name\" <sender@example.org>");
  EXPECT_EQ(message.To, "\"Ann Smith\" <ann@x.org>");
  EXPECT_EQ(message.Subject, "Hi Ann, hi (%firstname%)") << "placeholders match with case";
  EXPECT_EQ(message.Cc, "ACME <cc@x.org>");
  EXPECT_EQ(message.XFieldNames, (std::vector<std::string>{"X-(%City%)"}));
  EXPECT_EQ(message.XFieldValues, (std::vector<std::string>{"Oslo"}));
  EXPECT_EQ(message.ReplyTo, "reply@example.org");
  EXPECT_EQ(message.ReturnPath, "bounce@example.org");

  const std::string stem = test::NativePath(dir_ / ("mail/" + std::string(10 - std::to_string(job_no).size(), '0') +
                                                    std::to_string(job_no) + "_ANN@x.org"));
  EXPECT_EQ(message.MessageFile, stem + ".eml");
  EXPECT_EQ(message.TextFromFile, 1);
  EXPECT_EQ(message.HtmlFromFile, 1);
  EXPECT_EQ(message.MailText, stem + ".txt");
  EXPECT_EQ(message.MailHtml, stem + ".htm");
  EXPECT_EQ(FileBytes(stem + ".txt"), "\xEF\xBB\xBF" "Dear Ann of ACME,\r\n(%firstname%) (%Missing%) Oslo");
  EXPECT_EQ(FileBytes(stem + ".htm"), "<p>Ann in Oslo</p>");
}

TEST_F(Personalise, AutoToWithAndWithoutAName) {
  const int job_no = BuiltJob(kList);
  struct Case {
    const char* address;
    int auto_to;
    const char* to;
  };
  const Case cases[] = {
      {"ann@x.org", 1, "\"Ann Smith\" <ann@x.org>"},
      {"nameless@x.org", 1, "nameless@x.org"},
      {"ann@x.org", 0, "To (%City%)"},
  };
  for (const Case& c : cases) {
    JobMessageRecord message;
    message.JobNo = job_no;
    message.AutoTo = c.auto_to;
    message.AutoFrom = 0;
    message.From = "From (%City%)";
    message.To = "To (%City%)";
    ASSERT_EQ(PrepareRecipientMessage(job_no, message, Account(job_no), c.address), 1);
    EXPECT_EQ(message.To, c.auto_to ? c.to : "To Oslo") << c.address;
    EXPECT_EQ(message.From, c.address == std::string("ann@x.org") ? "From Oslo" : "From Rome") << c.address;
  }
}

TEST_F(Personalise, ThePreviewWithoutAnAddress) {
  const int job_no = MakeJob(MakeTextList(kList));
  RecipientsListRecord list;
  ASSERT_EQ(LoadJob(job_no, nullptr), 1);
  JobRecord job;
  LoadJob(job_no, &job);
  ASSERT_EQ(LoadRecipientsList(job.RcptlistNo, &list), 1);
  ASSERT_EQ(OpenRecipientSource(list), 1);
  ASSERT_EQ(ReadRecipientRecord(list), 1);
  ASSERT_EQ(StoreRecipientFields("", list, job_no), 1);
  CloseRecipientSource(list);

  JobMessageRecord message;
  message.JobNo = job_no;
  message.Subject = "For (%FirstName%) in (%City%)";
  message.TextFromFile = 0;
  message.MailText = "Text (%FirstName%)";  // the text itself, not a file
  message.HtmlFromFile = 0;
  message.MailHtml = "";
  ASSERT_EQ(PrepareRecipientMessage(job_no, message, Account(job_no), ""), 1);
  const std::string stem =
      test::NativePath(dir_ / ("misc/" + std::string(10 - std::to_string(job_no).size(), '0') + std::to_string(job_no)));
  EXPECT_EQ(message.To, "\"Ann Smith\" <ann@x.org>");
  EXPECT_EQ(message.Subject, "For Ann in Oslo");
  EXPECT_EQ(message.MessageFile, stem + ".eml");
  EXPECT_EQ(message.MailText, stem + ".txt");
  EXPECT_EQ(message.TextFromFile, 1);
  EXPECT_EQ(FileBytes(stem + ".txt"), "\xEF\xBB\xBF" "Text Ann");
  // An empty body given as text stays empty rather than becoming the body file's path.
  EXPECT_EQ(FileBytes(stem + ".htm"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "mail") && !std::filesystem::is_empty(dir_ / "mail"));
}

TEST_F(Personalise, AMessageIsLoadedFromItsJob) {
  const int job_no = BuiltJob(kList);
  JobMessageRecord stored;
  stored.JobNo = job_no;
  stored.Subject = "Stored (%FirstName%)";
  ASSERT_EQ(SaveJobMessage(stored), 1);
  WriteBodies(job_no, "text (%City%)", "html (%City%)");
  JobMessageRecord message;  // JobNo 0: load it
  ASSERT_EQ(PrepareRecipientMessage(job_no, message, Account(job_no), "ann@x.org"), 1);
  EXPECT_EQ(message.JobNo, job_no);
  EXPECT_EQ(message.Subject, "Stored Ann");
  EXPECT_EQ(platform::ReadTextFile(message.MailText), "text Oslo");
  EXPECT_EQ(platform::ReadTextFile(message.MailHtml), "html Oslo");

  JobMessageRecord missing;
  EXPECT_EQ(PrepareRecipientMessage(job_no + 100, missing, Account(job_no), "ann@x.org"), 0);
}

// A send worker reads the job's message, bodies and global fields once and personalises a copy per recipient, into
// files of its own in memory or as texts the library reads as it would read the files: every record, and what the
// library reads of each body, must come out as when each message is prepared from the job.
TEST_F(Personalise, AMessageFromTheJobsTemplateEqualsOneFromTheJob) {
  const int job_no = BuiltJob(kList);
  SetGlobalField("Company", "ACME (%City%)");
  struct Case {
    const char* what;
    int text_from_file;
    const char* text;  // the stored text, or what the job's body file holds
    int html_from_file;
    const char* html;
    const char* ann_text;  // the text body personalised for ann@x.org, as the library reads it
    bool text_as_file, html_as_file;  // in memory, the body still goes through its file
  };
  const Case cases[] = {
      {"bodies from the job's files", 1, "Dear (%FirstName%) of [%Company%]", 1, "<p>(%Name%)</p>",
       "Dear Ann of ACME Oslo", false, false},
      {"bodies given as text", 0, "Text (%City%)", 0, "<b>[%Company%]</b>", "Text Oslo", false, false},
      {"line ends of every kind", 1, "a (%City%)\nb\rc\r\n", 1, "<p>\r(%Name%)\n", "a Oslo\r\nb\r\nc\r\n", false, false},
      {"empty bodies", 1, "", 0, "", "", false, true},
      {"bodies their files change", 0, "Caf\xE9 (%City%)", 0, "\xFF\xFE<p>(%City%)</p>", "Caf\xEF\xBF\xBD Oslo", true,
       true},
  };
  // What the library reads of a body: its file's text, or the text itself.
  auto read = [](const std::string& body, int from_file) { return from_file ? platform::ReadTextFile(body) : body; };
  for (const Case& c : cases) {
    JobMessageRecord stored;
    stored.JobNo = job_no;
    stored.MailType = kMailHtmlAndText;
    stored.Subject = "For (%FirstName%) [%Company%]";
    stored.XFieldNames = {"X-City"};
    stored.XFieldValues = {"(%City%)"};
    ASSERT_EQ(SaveJobMessage(stored), 1);
    WriteIniString("Message", "TextFromFile", std::to_string(c.text_from_file), JobFilePath(job_no, ".job"));
    WriteIniString("Message", "HtmlFromFile", std::to_string(c.html_from_file), JobFilePath(job_no, ".job"));
    WriteIniString("Message", "MailText", c.text_from_file ? "" : c.text, JobFilePath(job_no, ".job"));
    WriteIniString("Message", "MailHtml", c.html_from_file ? "" : c.html, JobFilePath(job_no, ".job"));
    WriteBodies(job_no, c.text_from_file ? c.text : "file text", c.html_from_file ? c.html : "file html");

    JobMessageTemplate shared;
    ASSERT_EQ(LoadJobMessageTemplate(job_no, shared), 1) << c.what;
    for (const char* address : {"ann@x.org", "Nameless@X.org"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + address);
      JobMessageRecord from_job;
      ASSERT_EQ(PrepareRecipientMessage(job_no, from_job, Account(job_no), address), 1);
      const std::string text = FileBytes(from_job.MailText), html = FileBytes(from_job.MailHtml);
      JobMessageRecord from_template;
      PrepareRecipientMessage(shared, from_template, Account(job_no), address);
      EXPECT_EQ(from_template, from_job);
      EXPECT_EQ(FileBytes(from_template.MailText), text);
      EXPECT_EQ(FileBytes(from_template.MailHtml), html);
      const platform::MemoryFile eml, txt, htm;
      ASSERT_TRUE(eml.ok() && txt.ok() && htm.ok());
      const MessagePaths memory{eml.path(), txt.path(), htm.path(), true};
      JobMessageRecord in_memory;
      EXPECT_EQ(PrepareRecipientMessage(shared, in_memory, Account(job_no), address, nullptr, &memory), 1);
      EXPECT_EQ(in_memory.MessageFile, eml.path());
      EXPECT_EQ(in_memory.TextFromFile, c.text_as_file ? 1 : 0);
      EXPECT_EQ(in_memory.HtmlFromFile, c.html_as_file ? 1 : 0);
      EXPECT_EQ(read(in_memory.MailText, in_memory.TextFromFile), platform::ReadTextFile(from_job.MailText));
      EXPECT_EQ(read(in_memory.MailHtml, in_memory.HtmlFromFile), platform::ReadTextFile(from_job.MailHtml));
      if (c.text_as_file) {
        EXPECT_EQ(in_memory.MailText, txt.path());
        EXPECT_EQ(FileBytes(in_memory.MailText), text);
      }
      if (c.html_as_file) {
        EXPECT_EQ(in_memory.MailHtml, htm.path());
        EXPECT_EQ(FileBytes(in_memory.MailHtml), html);
      }
      in_memory.MessageFile = from_job.MessageFile;
      in_memory.MailText = from_job.MailText;
      in_memory.MailHtml = from_job.MailHtml;
      in_memory.TextFromFile = in_memory.HtmlFromFile = 1;
      EXPECT_EQ(in_memory, from_job);
      if (address[0] == 'a') {
        EXPECT_EQ(platform::ReadTextFile(from_template.MailText), c.ann_text);
      }
      // Paths of its own without the text hand-over (a window that shows the bodies from their files): both bodies
      // are written there.
      const MessagePaths files{eml.path(), txt.path(), htm.path()};
      JobMessageRecord to_files;
      EXPECT_EQ(PrepareRecipientMessage(shared, to_files, Account(job_no), address, nullptr, &files), 1);
      EXPECT_EQ(to_files.TextFromFile, 1);
      EXPECT_EQ(to_files.HtmlFromFile, 1);
      EXPECT_EQ(to_files.MailText, txt.path());
      EXPECT_EQ(to_files.MailHtml, htm.path());
      EXPECT_EQ(FileBytes(to_files.MailText), text);
      EXPECT_EQ(FileBytes(to_files.MailHtml), html);
    }
  }
  JobMessageTemplate missing;
  EXPECT_EQ(LoadJobMessageTemplate(job_no + 100, missing), 0);
}

// A body handed to the library as text must be exactly what the library reads from the file the body would have been
// written to, or be refused (and then written). Named cases, then texts made of the bytes that matter in every order.
TEST(BodyAsRead, EqualsTheFileReadBackOrIsRefused) {
  struct Case {
    const char* what;
    std::string text;
    bool utf8_in_memory, code_page_in_memory;
  };
  const Case cases[] = {
      {"plain lines", "Dear Ann,\r\nline\r\n", true, true},
      {"no line end at the end", "a\r\nb", true, true},
      {"lone LF and CR", "a\nb\rc\n", true, true},
      {"CR CR LF is two line ends", "a\r\r\nb", true, true},
      {"LF CR is two line ends", "a\n\rb", true, true},
      {"only line ends", "\r\n\n\r\r", true, true},
      {"empty", "", true, false},
      {"names in UTF-8", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", true, true},
      {"a mark as its first character", "\xEF\xBB\xBFtext", true, false},
      {"UTF-16 marks as first bytes", "\xFF\xFEt", false, false},
      {"big-endian mark as first bytes", "\xFE\xFFt", false, false},
      {"a Latin-1 byte", "caf\xE9\r\n", false, true},
      {"a cut sequence before a line end", "\xE2\x82\r\n", false, true},
      {"an encoded surrogate", "\xED\xA0\x80", false, true},
      {"an overlong form", "\xC0\xAF", false, true},
      {"a NUL", std::string("a\0b", 3), false, false},
  };
  const platform::MemoryFile file;
  ASSERT_TRUE(file.ok());
  const std::string& path = file.path();
  auto check = [&](const std::string& text, int kind) -> std::optional<std::string> {
    std::optional<std::string> in_memory = BodyAsRead(kind, text);
    if (in_memory) {
      EXPECT_EQ(platform::WriteTextFile(kind, false, path, text), 1);
      EXPECT_EQ(*in_memory, platform::ReadTextFile(path)) << testing::PrintToString(text) << " kind " << kind;
    }
    // The same into a room that held an earlier body, left as it was when refused.
    const std::string earlier = "an earlier body, longer than these texts";
    std::string room = earlier;
    EXPECT_EQ(BodyAsRead(kind, text, room), in_memory.has_value());
    EXPECT_EQ(room, in_memory.value_or(earlier)) << testing::PrintToString(text) << " kind " << kind;
    return in_memory;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.text, kWriteUtf8).has_value(), c.utf8_in_memory);
    EXPECT_EQ(check(c.text, kWriteCodePage).has_value(), c.code_page_in_memory);
  }
  // Every text of up to four of these bytes, in each kind.
  const std::string bytes("\r\na\xC3\xA9\xEF\xBB\xBF\xFF\xFE", 10);
  std::vector<std::string> texts{""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& text : texts) {
      for (char byte : bytes) longer.push_back(text + byte);
    }
    for (const std::string& text : longer) {
      for (int kind : {kWriteUtf8, kWriteCodePage}) check(text, kind);
    }
    texts = std::move(longer);
  }
}

TEST_F(Personalise, MergeFieldsReplacesEveryOccurrenceOnce) {
  const int job_no = BuiltJob(kList);
  SetGlobalField("Loop", "[%Loop%]!");
  SetGlobalField("Empty", "");
  struct Case {
    const char* text;
    const char* address;
    const char* merged;
  };
  const Case cases[] = {
      {"(%City%)(%City%) (%CITY%)", "ann@x.org", "OsloOslo (%CITY%)"},
      {"[%Loop%] [%Loop%]", "ann@x.org", "[%Loop%]! [%Loop%]!"},  // inserted text is not searched again
      {"a[%Empty%]b", "ann@x.org", "ab"},
      {"(%City%)", "nobody@x.org", "(%City%)"},  // no section: left as it is
      {"(%City%)", "", "(%City%)"},              // no preview chosen
      {"", "ann@x.org", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    MergeFields(job_no, text, c.address);
    EXPECT_EQ(text, c.merged) << c.text;
  }
}

}  // namespace
}  // namespace torvane
