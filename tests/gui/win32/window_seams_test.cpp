// The core's window seams inside the program, as both builds have them: edit services on a real edit control, the
// log echo and its trimming, message boxes, and the library echoing its session log through the program's window
// host.
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/win32/edit_owner_fixture.h"

#include "platform/win32/window_host_win32.h"
#include "platform/window.h"
#include "torvane/core/binding/pop3_session.h"
#include "torvane/core/program/log_edit.h"

#include <string>

namespace {

using WindowSeams = EditOwnerTest;

TEST_F(WindowSeams, EditServicesWorkOnARealEditControlInCharacters) {
  const platform::WindowHandle e = Handle(edit);
  platform::EditSetText(e, "Grüße\r\n");
  EXPECT_EQ(platform::EditTextLength(e), 7);
  platform::EditSetSelection(e, 7, 7);
  platform::EditReplaceSelection(e, "東京");
  EXPECT_EQ(platform::EditText(e), "Grüße\r\n東京");
  platform::EditSetSelection(e, 0, 2);
  platform::EditReplaceSelection(e, "");
  EXPECT_EQ(platform::EditText(e), "üße\r\n東京");
  EXPECT_TRUE(platform::IsWindow(e));
  EXPECT_FALSE(platform::IsWindow(0));
}

TEST_F(WindowSeams, TheLogEchoTrimsTheRealEditControlAsTheCoreDoesInMemory) {
  const platform::WindowHandle e = Handle(edit);
  const std::string line(100, 'x');
  for (int i = 0; i < 300; ++i) torvane::AppendToLogEdit(line + std::to_string(i) + "\r\n", torvane::kLogEditLimit, e);
  const std::string text = platform::EditText(e);
  EXPECT_LE(platform::EditTextLength(e), torvane::kLogEditLimit + 200);
  EXPECT_NE(text.find(line + "299\r\n"), std::string::npos);  // the newest line stays
  EXPECT_EQ(text.find(line + "0\r\n"), std::string::npos);    // the oldest went
}

TEST_F(WindowSeams, MessageBoxesAreRealAndAnswered) {
  MessageBoxAnswer answer(IDNO);
  EXPECT_EQ(platform::ShowMessageBox(Handle(owner), "Delete it?", "Torvane", platform::kMbYesNo), platform::kIdNo);
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].caption, L"Torvane");
  EXPECT_EQ(answer.boxes()[0].text, L"Delete it?");
}

TEST_F(WindowSeams, TheLibraryEchoesItsSessionLogIntoTheProgramsEditControl) {
  ASSERT_TRUE(platform::win32::PublishWindowHost());
  torvane::Pop3SessionWrapper session;
  ASSERT_TRUE(torvane::VelnorPop3Start("seams", session, Handle(edit)));
  // Nothing listens on port 1: the library logs its attempt into the edit and fails.
  EXPECT_LE(torvane::VelnorPop3CONNECT(session, "127.0.0.1", 1, 0, "user", "password"), 0);
  EXPECT_FALSE(platform::EditText(Handle(edit)).empty());
  EXPECT_NE(platform::EditText(Handle(edit)).find("127.0.0.1"), std::string::npos) << platform::EditText(Handle(edit));
}

}  // namespace
