// The program's binding without the library: a copy of this program in a folder of its own runs the wrappers, which
// must all fail quietly.
#include "tests/core/without_library.h"
#include "torvane/core/binding/mail_session.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace torvane;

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

TEST(Binding, MissingLibraryFallsBackSilently) { ExpectPassesWithoutLibrary("BindingWithoutLibrary.*"); }
