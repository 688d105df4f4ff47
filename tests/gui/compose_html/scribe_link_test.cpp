// The subscribe link and the body's working copy: what reaches the mail program and the file, byte for byte.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/html/html_working_copy.h"
#include "torvane/compose/html/scribe_link.h"

#include <string>

namespace {

struct LinkCase {
  int kind;
  std::string mailbox, subject, link_text, expected;
};

TEST(ScribeLink, EscapesAddressAndHeaderValuesAsMailtoUrls) {
  const std::string subscribe = "Hi%2C%20I%20want%20to%20subscribe%20it.";
  const std::string unsubscribe = "Hi%2C%20I%20want%20to%20unsbuscribe%20it.";
  const LinkCase cases[] = {
      {1, "list@example.test", "join now", "To Subscribe, please click here.",
       "<a href='mailto:list@example.test?subject=join%20now&body=" + subscribe +
           "'>To Subscribe, please click here.</a>"},
      {0, "list@example.test", "leave", "Bye",
       "<a href='mailto:list@example.test?subject=leave&body=" + unsubscribe + "'>Bye</a>"},
      // Characters that would end the href, split the query or start a fragment.
      {1, "news&co'op@example.test", "A&B? #1 it's", "<b>Join</b>",
       "<a href='mailto:news%26co%27op@example.test?subject=A%26B%3F%20%231%20it%27s&body=" + subscribe +
           "'><b>Join</b></a>"},
      {0, "list@example.test", "100% off=yes+more", "x",
       "<a href='mailto:list@example.test?subject=100%25%20off%3Dyes%2Bmore&body=" + unsubscribe + "'>x</a>"},
      // Non-ASCII subjects as UTF-8 bytes.
      {1, "list@example.test", "Grüße €", "x",
       "<a href='mailto:list@example.test?subject=Gr%C3%BC%C3%9Fe%20%E2%82%AC&body=" + subscribe + "'>x</a>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(torvane::BuildScribeLink(c.kind, c.mailbox, c.subject, c.link_text), c.expected) << c.subject;
  }
}

struct CopyCase {
  std::string html;      // UTF-8
  std::string expected;  // the file's bytes
};

TEST(HtmlWorkingCopy, WritesTheDeclaredCharsetWithReferencesForWhatItLacks) {
  const std::string world = compose_test::kWorldText;
  const CopyCase cases[] = {
      {"<html><head><meta charset=\"utf-8\"></head><body>" + world + "</body></html>",
       "<html><head><meta charset=\"utf-8\"></head><body>" + world + "</body></html>"},
      // No declaration: UTF-8, whatever Wine's ANSI code page is.
      {"<p>" + world + "</p>", "<p>" + world + "</p>"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><p>" + world + "</p>",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><p>Gr\xFC\xDF" "e \x80 "
       "&#20013;&#25991; &#128512;</p>"},
      {"<META CHARSET='Shift_JIS'><p>" + world + "</p>",
       "<META CHARSET='Shift_JIS'><p>Gr&#252;&#223;e &#8364; \x92\x86\x95\xB6 &#128512;</p>"},
      // A charset the program does not know: UTF-8 rather than a guess.
      {"<meta charset=\"x-unknown\"><p>" + world + "</p>", "<meta charset=\"x-unknown\"><p>" + world + "</p>"},
  };
  gui_test::TempFolder folder("torvane-working-copy");
  for (const auto& c : cases) {
    const std::string path = folder / "copy.htm";
    ASSERT_TRUE(WriteHtmlWorkingCopy(path, CString::FromUtf8(c.html)));
    std::string bytes;
    ASSERT_TRUE(gui_test::ReadFileBytes(path, &bytes));
    EXPECT_EQ(bytes, c.expected) << c.html;
    CString back;
    ASSERT_TRUE(ReadHtmlWorkingCopy(path, &back));
    // What the charset held comes back as it was written (references stay references).
    EXPECT_EQ(WorkingCopyBytes(back), c.expected) << c.html;
  }
}

TEST(HtmlWorkingCopy, UnwritableFileFailsAndLeavesNothing) {
  EXPECT_FALSE(WriteHtmlWorkingCopy("/nonexistent-folder/copy.htm", L"<p>x</p>"));
  CString text = L"kept";
  EXPECT_FALSE(ReadHtmlWorkingCopy("/nonexistent-folder/copy.htm", &text));
  EXPECT_EQ(text, CString(L"kept"));
}

}  // namespace
