// The program's binding to the library, with the library beside the program as it is installed.
#include "platform/file_io.h"
#include "platform/library.h"
#include "platform/program.h"
#include "torvane/core/binding/mail_session.h"
#include "torvane/core/binding/velnor_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvane;

namespace {

// Both tests assert this before anything else: without the library the wrappers quietly return 0,
// so the checks that follow would fail one by one without naming the cause.
bool LibraryBesideProgram() {
  return platform::PathExists(platform::ProgramFolder() + "/" + platform::LibraryFileName("Velnor"));
}

}  // namespace

TEST(Binding, DrivesTheLibraryFromTheProgramsFolder) {
  ASSERT_TRUE(LibraryBesideProgram());
  MailSessionWrapper mail(1);
  ASSERT_EQ(VelnorCreateMail(mail, 1), 1);
  EXPECT_GT(mail.handle, 0);
  EXPECT_EQ(VelnorSetMessageField(mail, "Subject", "Hello"), 1);
  EXPECT_EQ(VelnorAttachFile(mail, "/tmp/a.pdf"), 1);
  EXPECT_EQ(VelnorImportBodyFromFile(mail, "/tmp/b.htm", 0), 0) << "an HTML body on a text mail is refused";
  EXPECT_EQ(VelnorSmtpCommand(mail, "RCPT TO", "to@example.test"), 1);
  EXPECT_EQ(VelnorSetSmtpRelay(mail, "relay.test", "box@relay.test", 587, 0, 1, "user", "secret"), 1);

  // Starts non-empty so that the comparison with "" below proves that the failed result queries
  // emptied it rather than left it alone.
  std::string text = "old";
  EXPECT_EQ(VelnorSendQueryResult(mail, text, "to@example.test"), 0) << "nothing sent yet";
  EXPECT_EQ(VelnorSendQueryResult(mail, text, "stranger@example.test"), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(VelnorSendQueryLog(mail, text), 1);
  EXPECT_EQ(text, "");

  EXPECT_EQ(VelnorSendMail(mail, 1, 0), 0) << "a message that was never encoded is refused";
  EXPECT_EQ(VelnorSendQueryLog(mail, text), 1);
  EXPECT_EQ(text, "") << "refused before any conversation";

  int handle = mail.handle;
  // Put straight into the wrapper's list, so the check after VelnorClearMail shows that the call
  // empties this list as well as freeing the library's mail.
  mail.recipients.push_back("to@example.test");
  VelnorClearMail(mail);
  EXPECT_TRUE(mail.recipients.empty());
  EXPECT_EQ(VelnorSetMessageField(mail, "Subject", "x"), 0) << "handle " << handle << " was freed";

  // A send that failed logs why; the log of a handle freed since is empty, nothing left of an earlier read into the
  // same room.
  MailSessionWrapper failed(1);
  ASSERT_EQ(VelnorCreateMail(failed, 1), 1);
  ASSERT_EQ(VelnorSetMessageField(failed, "Subject", "No one"), 1);
  // The mail must be encoded first: otherwise VelnorSendMail refuses it as above, before any
  // conversation, and the log stays empty instead of telling of the failure.
  ASSERT_EQ(VelnorEncodeMailToMemory(failed), 1);
  EXPECT_EQ(VelnorSendMail(failed, 0, 0), 0) << "no recipient";
  // One buffer serves both log reads. The second read, after the mail is freed, still returns 1,
  // so only the empty text shows that the first log is not handed out again.
  OutputBuffer room(kSessionLogRoom);
  ASSERT_EQ(VelnorSendQueryLog(failed, text, room), 1);
  EXPECT_NE(text.find("Sent Failed!"), std::string::npos) << text;
  VelnorClearMail(failed);
  ASSERT_EQ(VelnorSendQueryLog(failed, text, room), 1);
  EXPECT_EQ(text, "") << "handle " << failed.handle << " was freed";
}

// The result tells whether the text held an entry, not whether an address was named: "nobody"
// gives 1 and names no one, while " ;,; , " gives 0. Semicolons and commas both separate, and a
// display name plays no part in finding duplicates.
TEST(Binding, AddRecipientsNamesEachBareAddressOnce) {
  ASSERT_TRUE(LibraryBesideProgram());
  struct Case {
    std::string text;
    int result;
    std::vector<std::string> named;
  } cases[] = {
      {"a@x.test; b@x.test,c@x.test", 1, {"a@x.test", "b@x.test", "c@x.test"}},
      {"\"A\" <a@x.test>, a@x.test;A <a@x.test>", 1, {"a@x.test"}},
      {"not an address, b@x.test", 1, {"b@x.test"}},
      {"nobody", 1, {}},
      {"  a@x.test ;;\tb@x.test ,  ", 1, {"a@x.test", "b@x.test"}},
      {" ;,; , ", 0, {}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    MailSessionWrapper mail(1);
    ASSERT_EQ(VelnorCreateMail(mail, 1), 1);
    EXPECT_EQ(AddRecipients(mail, c.text), c.result) << c.text;
    EXPECT_EQ(mail.recipients, c.named) << c.text;
  }
  MailSessionWrapper mail(1);
  VelnorCreateMail(mail, 1);
  AddRecipients(mail, "a@x.test");
  AddRecipients(mail, "b@x.test; a@x.test");
  EXPECT_EQ(mail.recipients, (std::vector<std::string>{"a@x.test", "b@x.test"})) << "named once across calls";
}
