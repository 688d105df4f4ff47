// A job whose data folder, recipients list, exclusion file, attachment and inline image have names outside ASCII,
// from the making of the data folder to the message the library encodes and the job's log. The names are UTF-8 and
// must reach the file system as they are, on Windows as well, where the narrow C-runtime calls read them in the ANSI
// code page and std::filesystem paths made from narrow strings byte by byte. The Windows build runs this twice: with
// UTF-8 as the process's code page (the manifest), and with the system's ANSI code page, as on Windows before 10 1903
// (which ignores the manifest's code page) and in a program without the manifest that loads the library.
#include "platform/base64.h"
#include "platform/file_bytes.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_file.h"
#include "platform/utf8_path.h"
#include "tests/support/account_builder.h"
#include "tests/support/environment.h"
#include "tests/support/native_path.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/binding/mail_session.h"
#include "torvane/core/engine/job_log.h"
#include "torvane/core/engine/personalise.h"
#include "torvane/core/engine/send_worker.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane {
namespace {

const std::string kDataFolder = "Données Ö/中文 😀";  // two levels below a top folder of the test's own
const std::string kListFolder = "Listen Ö 中文";
const std::string kListName = "Empfänger 中文 😀.csv";
const std::string kExcludeName = "Ausschluß Ö.txt";
const std::string kAttachmentName = "Pièce jointe 中文 😀.txt";
const std::string kImageName = "Bild Ö 😀.png";

// The names in the folder as the system lists them, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : platform::FolderNames(folder)) {
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  EXPECT_EQ(platform::ReadFileBytes(path, &bytes), 0) << path;
  return bytes;
}

std::string NumberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%.10d", number);
  return text;
}

class FileNames : public testing::Test {
 protected:
  void TearDown() override {
    FlushAllJobReports(true);
    SetDataFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(platform::PathFromUtf8(Home() + "/" + top_), ignored);
  }
  // The user's data home: in the test's folder on Linux; on Windows the application data folder of the tests' Wine
  // prefix, where the test's top folder is removed again when it ends.
  std::string Home() const { return platform::UserFolderPath(platform::UserFolder::kDataHome, true); }
  // A file of the test outside the data folder.
  std::string Outside(const std::string& name) const { return root_ + "/" + kListFolder + "/" + name; }

  test::TempDir dir_{"names"};
  const std::string root_ = platform::Utf8FromPath(dir_.path());
  test::ScopedEnv home_{"XDG_DATA_HOME", root_ + "/share"};
  // Tests of both code pages run at once under one Wine user: each process has a top folder of its own.
  const std::string top_ = "Torvane-Données-" + std::to_string(platform::ProcessNumber());
};

TEST_F(FileNames, AJobIsStoredReadAndEncodedUnderNamesOutsideAscii) {
  // The data folder and its sub-folders.
  ASSERT_EQ(PrepareDataFolder(top_ + "/" + kDataFolder), 1);
  const std::string data = DataFolder();
  EXPECT_EQ(data, test::NativePath(Home() + "/" + top_ + "/" + kDataFolder));
  ASSERT_EQ(PrepareDataSubFolders(), 1);
  EXPECT_EQ(Names(Home() + "/" + top_), std::vector<std::string>{"Données Ö"});
  EXPECT_EQ(Names(Home() + "/" + top_ + "/Données Ö"), std::vector<std::string>{"中文 😀"});
  EXPECT_EQ(Names(data), (std::vector<std::string>{"jobs", "logs", "mail", "misc"}));

  // The job's files outside the data folder.
  ASSERT_EQ(platform::MakeFolder(root_ + "/" + kListFolder), 0);
  ASSERT_TRUE(platform::ReplaceFileBytes(Outside(kListName),
                                         "Email,Name\r\nann@example.test,Ann Öberg\r\nzoe@example.test,Zoë 中文\r\n"
                                         "excluded@example.test,Ex\r\n"));
  ASSERT_TRUE(platform::ReplaceFileBytes(Outside(kExcludeName), "excluded@example.test\r\n"));
  const std::string attachment = std::string("Pi\xc3\xa8" "ce\x00\x01\xff\r\n.", 13);
  ASSERT_TRUE(platform::ReplaceFileBytes(Outside(kAttachmentName), attachment));
  const std::string image = std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
  ASSERT_TRUE(platform::ReplaceFileBytes(Outside(kImageName), image));

  // Account, list, job and message stored in the data folder, and read back.
  const int account_no = test::AccountBuilder("Konto Ö").Sender("Sender", "sender@example.test").Save();
  ASSERT_GT(account_no, 0);
  RecipientsListSettings list;
  list.RcptlistName = "Liste 中文";
  list.RcptlistType = kListTextFile;
  list.TargetFile = Outside(kListName);
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  ASSERT_EQ(SaveRecipientsList(list), 1);
  JobRecord job;
  job.JobName = "Aufgabe 😀";
  job.AccountNo = account_no;
  job.RcptlistNo = list.RcptlistNo;
  job.ExcludeList = {Outside(kExcludeName)};
  ASSERT_EQ(SaveJob(job), 1);
  JobMessageRecord message;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &message), 1);
  message.MailType = kMailHtmlAndText;
  message.Subject = "Für (%Name%)";
  message.Charset = "utf-8";
  message.Attachments = {Outside(kAttachmentName)};
  ASSERT_EQ(SaveJobMessage(message), 1);
  ASSERT_EQ(platform::WriteTextFile(kWriteUtf8, false, JobFilePath(job.JobNo, ".txt"), "Hallo (%Name%)\r\n"), 1);
  ASSERT_EQ(platform::WriteTextFile(kWriteCodePage, false, JobFilePath(job.JobNo, ".htm"),
                                    "<p>(%Name%)</p><img src=\"" + Outside(kImageName) + "\">"),
            1);

  const std::string number = NumberText(job.JobNo);
  EXPECT_EQ(Names(data + "/jobs"),
            Sorted({NumberText(0) + ".dbi", NumberText(account_no) + ".acc", NumberText(list.RcptlistNo) + ".lst",
                    number + ".job", number + ".txt", number + ".htm", number + ".rpt"}));
  RecipientsListSettings list_read;
  ASSERT_EQ(LoadRecipientsList(list.RcptlistNo, &list_read), 1);
  EXPECT_EQ(list_read.TargetFile, Outside(kListName));
  std::vector<JobRecord> jobs;
  ASSERT_EQ(ListJobs(&jobs), 1);
  EXPECT_EQ(jobs[0].JobName, "Aufgabe 😀");
  EXPECT_EQ(jobs[0].ExcludeList, job.ExcludeList);
  JobMessageRecord message_read;
  ASSERT_EQ(LoadJobMessage(job.JobNo, &message_read), 1);
  EXPECT_EQ(message_read.Attachments, message.Attachments);

  // The run reads the list and leaves out the address of the exclusion file.
  AddressList pending;
  ASSERT_EQ(PrepareJobRun(job.JobNo, nullptr, &pending), 1);
  EXPECT_EQ(pending, AddressList({"ann@example.test", "zoe@example.test"}));

  // One recipient's message: its bodies beside the message file in the mail folder, the attachment and the image
  // read into the message the library writes there, and the bodies removed again.
  JobMessageTemplate shared;
  ASSERT_EQ(LoadJobMessageTemplate(job.JobNo, shared), 1);
  AccountRecord account;
  ASSERT_EQ(LoadAccount(account_no, &account), 1);
  JobMessageRecord personal;
  ASSERT_EQ(PrepareRecipientMessage(shared, personal, account, "zoe@example.test"), 1);
  const std::string eml = number + "_zoe@example.test.eml";
  EXPECT_EQ(personal.MessageFile, test::NativePath(data + "/mail/" + eml));
  EXPECT_EQ(Names(data + "/mail"),
            Sorted({number + "_zoe@example.test.txt", number + "_zoe@example.test.htm"}));
  MailSessionWrapper mail(personal.MailType);
  ASSERT_EQ(VelnorCreateMail(mail, personal.MailType), 1);
  ComposeMail(account, personal, mail);
  ASSERT_EQ(AddRecipients(mail, "zoe@example.test"), 1);
  ASSERT_EQ(VelnorEncodeMail(mail, personal.MessageFile), 1);
  RemoveRecipientBodies(personal);
  EXPECT_EQ(Names(data + "/mail"), std::vector<std::string>{eml}) << "the bodies are removed";
  const std::string encoded = Bytes(personal.MessageFile);
  EXPECT_NE(encoded.find("Hallo Zo=C3=AB =E4=B8=AD=E6=96=87\r\n"), std::string::npos) << "the text body: " << encoded;
  EXPECT_NE(encoded.find(platform::Base64Encode(attachment)), std::string::npos) << encoded;
  EXPECT_NE(encoded.find(platform::Base64Encode(image)), std::string::npos) << "the inline image: " << encoded;
  EXPECT_NE(encoded.find("filename*=utf-8''Bild%20%C3%96%20%F0%9F%98%80.png\r\n"), std::string::npos) << encoded;
  EXPECT_NE(encoded.find("filename*0*=utf-8''Pi%C3%A8ce%20jointe%20%E4%B8%AD%E6%96%87%20;\r\n"
                         " filename*1*=%F0%9F%98%80.txt\r\n"),
            std::string::npos)
      << encoded;

  // The job's log in the logs folder.
  ASSERT_EQ(AppendLogFile(JobFilePath(job.JobNo, ".log"), "Zoë 😀\r\n"), 1);
  EXPECT_EQ(Names(data + "/logs"), std::vector<std::string>{number + ".log"});
  const std::string log = Bytes(JobFilePath(job.JobNo, ".log"));
  EXPECT_TRUE(log.ends_with("Zoë 😀\r\n")) << log;

  // Deleting the job takes its files from the data folder and leaves the list's and the attachment's.
  FlushAllJobReports(true);
  DeleteJobFiles(job.JobNo);
  EXPECT_EQ(Names(data + "/jobs"),
            Sorted({NumberText(0) + ".dbi", NumberText(account_no) + ".acc", NumberText(list.RcptlistNo) + ".lst"}));
  EXPECT_EQ(Names(data + "/logs"), std::vector<std::string>{});
  EXPECT_EQ(Names(root_ + "/" + kListFolder),
            Sorted({kAttachmentName, kExcludeName, kImageName, kListName}));
}

}  // namespace
}  // namespace torvane
