// The program's binding without the library: a copy of this program in a folder of its own runs the wrappers, which
// must all fail quietly (POSIX: the copy is started through the shell).
#include "platform/library.h"
#include "platform/program.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/binding/mail_session.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace torvane;

namespace {

bool LibraryBesideProgram() {
  return std::filesystem::exists(platform::ProgramFolder() + "/" + platform::LibraryFileName("Velnor"));
}

}  // namespace

// Runs only from a copy of this program in a folder without the library (see the next test).
TEST(BindingWithoutLibrary, EveryWrapperFallsBackSilently) {
  if (LibraryBesideProgram()) GTEST_SKIP() << "the library is beside this program";
  MailSessionWrapper mail(2);
  EXPECT_EQ(VelnorCreateMail(mail, 2), 0);
  EXPECT_EQ(mail.handle, 0);
  EXPECT_EQ(VelnorSetMessageField(mail, "Subject", "x"), 0);
  EXPECT_EQ(VelnorAttachFile(mail, "/a"), 0);
  EXPECT_EQ(VelnorImportBodyFromFile(mail, "/a", 1), 0);
  EXPECT_EQ(VelnorSmtpCommand(mail, "RCPT TO", "a@b.test"), 0);
  EXPECT_EQ(VelnorSetSmtpRelay(mail, "h", "m", 25, 0, 0, "u", "p"), 0);
  EXPECT_EQ(VelnorEncodeMail(mail, "/tmp/never-written.eml"), 0);
  EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.eml"));
  EXPECT_EQ(VelnorSendMail(mail, 1, 0), 0);
  std::string text = "untouched";
  EXPECT_EQ(VelnorSendQueryLog(mail, text), 0);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(VelnorSendQueryResult(mail, text, "a@b.test"), 0);
  VelnorClearMail(mail);
}

TEST(Binding, MissingLibraryFallsBackSilently) {
  test::TempDir dir;
  std::string copy = dir / "program";
  std::filesystem::copy_file(platform::ProgramFilePath(), copy);
  std::string output = dir / "output.txt";
  ASSERT_EQ(test::Shell(copy + " --gtest_filter=BindingWithoutLibrary.* > " + output + " 2>&1"), 0)
      << test::ReadFile(output);
  std::string text = test::ReadFile(output);
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}
