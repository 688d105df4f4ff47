#include "platform/memory_window.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MemoryWindow, EditSelectionAndReplace) {
  WindowHandle edit = memory_window::Create("hello");
  ASSERT_TRUE(IsWindow(edit));
  EditSetSelection(edit, 5, 5);
  EditReplaceSelection(edit, " world");
  EXPECT_EQ(EditText(edit), "hello world");
  EXPECT_EQ(memory_window::Selection(edit), (std::pair{11, 11}));
  EditSetSelection(edit, 0, 5);
  EditReplaceSelection(edit, "HI");
  EXPECT_EQ(EditText(edit), "HI world");
  EditSetSelection(edit, -1, 100);
  EXPECT_EQ(memory_window::Selection(edit), (std::pair{8, 8}));
  memory_window::Destroy(edit);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(EditText(edit), "");
}

TEST(MemoryWindow, MessagesAndBoxesAreRecorded) {
  WindowHandle main = memory_window::Create();
  EXPECT_TRUE(PostWindowMessage(main, 0x800E, 7, 0));
  SendWindowMessage(main, 0x8062, 7, 1);
  memory_window::SetBoxAnswer(main, kIdNo);
  EXPECT_EQ(ShowMessageBox(main, "text", "caption", kMbYesNo), kIdNo);
  auto messages = memory_window::Messages(main);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].posted);
  EXPECT_EQ(messages[1].message, 0x8062u);
  EXPECT_FALSE(messages[1].posted);
  ASSERT_EQ(memory_window::Boxes(main).size(), 1u);
  EXPECT_EQ(memory_window::Boxes(main)[0].caption, "caption");
  EXPECT_FALSE(PostWindowMessage(0, 1, 0, 0));
  memory_window::Destroy(main);
}
