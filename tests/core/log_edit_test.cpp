/*
 * Checks that AppendToLogEdit puts text at the end of an edit window, first cutting old text when
 * the window already holds more than the limit, and that CopyTextToClipboard passes its text on
 * unchanged. The windows come from platform::memory_window, which also records the selection and
 * the scrolls, so a test can create a window, append to it, read back the outcome and destroy it.
 * One test appends from eight threads to a single window.
 */
#include "torvane/core/program/log_edit.h"

#include "platform/memory_window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

namespace mw = platform::memory_window;

struct Case {
  const char* name;
  std::string before;
  int limit;
  std::string append;
  std::string after;
  // Two bytes before the place where the new text starts, but not below 0: after "one\r\n", five
  // bytes, it is 3.
  int caret;
};

TEST(LogEdit, AppendAndTrim) {
  // The length before the append is what counts against the limit. With limit 16 and 18 bytes, the
  // last 8 are kept and then cut to the start of the next line, which leaves "cccc\r\n".
  const Case cases[] = {
      {"append to empty", "", 100, "line\r\n", "line\r\n", 0},
      {"append at end", "one\r\n", 100, "two\r\n", "one\r\ntwo\r\n", 3},
      {"at the limit nothing is cut", "0123456789", 10, "x", "0123456789x", 8},
      {"over the limit: half kept, from the next line", "aaaa\r\nbbbb\r\ncccc\r\n", 16, "d", "cccc\r\nd", 4},
      {"over the limit without a line break in the tail", "abcdefghijkl", 10, "X", "hijklX", 3},
      {"line break right at the tail's start", "xxxxxx\r\nyy", 8, "z", "yyz", 0},
  };
  for (const Case& c : cases) {
    platform::WindowHandle edit = mw::Create(c.before);
    AppendToLogEdit(c.append, c.limit, edit);
    EXPECT_EQ(platform::EditText(edit), c.after) << c.name;
    EXPECT_EQ(mw::Selection(edit), (std::pair{c.caret, c.caret})) << c.name;
    EXPECT_EQ(mw::ScrollCount(edit), 2) << c.name;
    mw::Destroy(edit);
  }
}

TEST(LogEdit, TrimNeverSplitsACharacter) {
  // Half the limit is 5 bytes, which would start inside a two-byte ä. The cut moves on to the next
  // character, so 4 bytes stay.
  platform::WindowHandle edit = mw::Create("ääääää");  // 12 bytes
  AppendToLogEdit("!", 10, edit);
  EXPECT_EQ(platform::EditText(edit), "ää!");
  mw::Destroy(edit);
}

TEST(LogEdit, NoWindowNoEffect) {
  AppendToLogEdit("text", 100, 0);
  platform::WindowHandle gone = mw::Create("x");
  mw::Destroy(gone);
  AppendToLogEdit("text", 100, gone);
  EXPECT_EQ(platform::EditText(gone), "");
}

TEST(LogEdit, CopyToClipboard) {
  CopyTextToClipboard("Jörg <j@example.org>\r\nsecond line");
  EXPECT_EQ(mw::ClipboardText(), "Jörg <j@example.org>\r\nsecond line");
}

// The job workers append their sessions from threads of their own at once: each text must land whole, after the
// others, not inside another thread's.
TEST(LogEdit, AppendsFromManyThreadsEachLandWhole) {
  constexpr int kThreads = 8, kLines = 200;
  platform::WindowHandle edit = mw::Create("");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, edit] {
      for (int i = 0; i < kLines; ++i) {
        // The limit of 16 MiB is far above what 1600 short lines need, so no trim can remove one.
        AppendToLogEdit("thread " + std::to_string(t) + " line " + std::to_string(i) + "\r\n", 1 << 24, edit);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string text = platform::EditText(edit);
  std::map<std::string, int> seen;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    ++seen[text.substr(start, end - start)];
  }
  EXPECT_EQ(start, text.size()) << "text after the last line break";
  std::string wrong;  // lines not there exactly once, and lines no thread wrote
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i);
      // Looking up a missing line adds it with count 0, so it is reported as x0.
      if (seen[line] != 1) wrong += line + " x" + std::to_string(seen[line]) + "; ";
    }
  }
  for (const auto& [line, count] : seen) {
    // A second " line " or a different beginning shows a text that landed inside another.
    if (line.find(" line ", line.find(" line ") + 1) != std::string::npos || line.find("thread") != 0) {
      wrong += "[" + line + "]; ";
    }
  }
  EXPECT_EQ(wrong.substr(0, 400), "");
  mw::Destroy(edit);
}

}  // namespace
}  // namespace torvane
