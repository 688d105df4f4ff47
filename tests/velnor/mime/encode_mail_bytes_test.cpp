// The exact bytes EncodeMailToMemory stores for a table of mails, beside files kept in tests/data/mime/messages.
// What each encoding draws (its date, identifier, boundaries and image numbers) is masked on both sides. After a
// deliberate change of the output, TORVANE_UPDATE_MAIL_BYTES=1 rewrites the files; look at their diff before
// committing them.
#include "tests/velnor/mime/encode_mail_fixture.h"

#include "tests/support/temp_dir.h"
#include "platform/file_io.h"
#include "platform/path_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace velnor;
using namespace encode_mail;

namespace {

// Numbers the lines from 0 and ends each with CRLF, the last one too: Lines("word", 2) gives "word
// 0\r\nword 1\r\n". A count of 0 gives an empty string.
std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + " " + std::to_string(i) + "\r\n";
  return text;
}

}  // namespace

// Each case goes through the public calls in order: create the mail, set its charset and fields,
// attach files, encode, then compare the masked result with the kept file of the same name.
TEST_F(EncodeMailTest, StoresTheSameBytesAsTheKeptMessages) {
  const std::string image = dir_ / "logo.png";
  const std::string notes = dir_ / "notes.bin";
  // Joined as UTF-8 text: std::filesystem would take the name for the ANSI code page on Windows.
  const std::string named = dir_.path().string() + platform::PathSeparator() +
                            "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC.txt";
  // Binary computes its bytes from the seed alone, so the attachments have the same content in
  // every run, as the kept files require.
  test::WriteFile(image, Binary(700, 1));
  test::WriteFile(notes, Binary(2000, 2));
  {
    // Through the platform's file layer, whose paths are UTF-8 on both systems.
    platform::File file;
    ASSERT_EQ(file.Open(named, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate), 0);
    ASSERT_EQ(file.WriteAll("plain text\r\n"), 0);
  }
  // The template names IMAGE twice, in an IMG tag and in a table cell's background, so both refer
  // to the same file.
  const std::string html = ReplaceAll(kHtmlTemplate, "IMAGE", image);
  // 1200 characters without a blank leave no natural place to fold the subject.
  std::string long_word(1200, 'w');
  std::string many_addresses;
  for (int i = 0; i < 12; ++i) many_addresses += (i ? ", " : "") + ("Person " + std::to_string(i) + " <p" + std::to_string(i) + "@example.com>");

  // The name is also the stem of the kept file, so renaming a case means renaming its .eml file.
  // Field values are written in UTF-8 whatever charset the case asks for; the windows-1251 case
  // holds UTF-8 Cyrillic too.
  struct Case {
    std::string name;
    int type;
    std::string charset;
    std::vector<std::pair<std::string, std::string>> fields;  // in the order they are set
    std::vector<std::string> attachments;
  };
  const Case cases[] = {
      {"plain_ascii", kMailText, "utf-8",
       {{"Subject", "Your order 1234 has shipped"},
        {"From", "Shop <shop@example.com>"},
        {"To", "Ann Example <ann@example.com>"},
        {"X-Mailer", "Torvane"},
        {"X-Campaign", "spring sale"},
        {"MailBodyText", Lines("Thank you for your order; it left our store today and should arrive soon.", 14)}},
       {}},
      {"html_latin1", kMailHtml, "iso-8859-1",
       {{"Subject", kSubject},
        {"From", kFrom},
        {"To", kTo},
        {"Cc", "c@example.com, \"D, E\" <d@example.com>"},
        {"Reply-To", "Zo\xC3\xAB <reply@example.com>"},
        {"MailBodyHtml", "<html><body><p>caf\xC3\xA9 = ok</p></body></html>"}},
       {}},
      {"both_images_attachments", kMailBoth, "utf-8",
       {{"Subject", kSubject}, {"From", kFrom}, {"To", kTo}, {"MailBodyText", kText}, {"MailBodyHtml", html}},
       {notes, named}},
      {"long_and_odd_values", kMailText, "utf-8",
       {{"Subject", "Start " + long_word + " end"},
        {"From", "j@example.com (J\xC3\xB6rg M)"},
        {"To", many_addresses},
        {"X-Broken", "first\r\nBcc: injected@example.com"},
        {"X-Folded", "one\r\n\ttwo"},
        {"X-Note", "caf\xC3\xA9 \xE2\x80\x93 " + Lines("word", 20)},
        {"MailBodyText", "short"}},
       {}},
      {"cyrillic_1251", kMailHtml, "windows-1251",
       {{"Subject", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"},
        {"From", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD <ivan@example.ru>"},
        {"To", "b@example.ru"},
        {"MailBodyHtml", "<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>"}},
       {notes}},
  };
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  // Stops here when the variable is not set, since a path cannot be built from a null pointer.
  ASSERT_NE(source, nullptr);
  const std::filesystem::path folder = std::filesystem::path(source) / "tests/data/mime/messages";
  // Only the variable's presence counts; setting it to 0 also rewrites the files.
  const bool update = std::getenv("TORVANE_UPDATE_MAIL_BYTES") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = CreateMail(0, c.type);
    // Recorded at once, so that TearDown clears the mail even if an assertion below leaves the
    // test early.
    handles_.push_back(h);
    SetMessageField(h, "Charset", c.charset.c_str());
    for (const auto& [name, value] : c.fields) SetMessageField(h, name.c_str(), value.c_str());
    for (const std::string& path : c.attachments) AttachFile(h, path.c_str());
    ASSERT_EQ(EncodeMailToMemory(h), 1);
    // Masking cuts any line that starts with a tab or "--", not only boundaries, so a change in
    // the rest of such a line does not show here.
    const std::string message = MaskedDrawnParts(Kept(h));
    const std::filesystem::path file = folder / (c.name + ".eml");
    // Written before the comparison, so an update run compares each message with what it has just
    // stored and says nothing about the earlier bytes.
    if (update) test::WriteFile(file, message);
    // A file that does not exist ends the whole test, while differing bytes are reported and the
    // remaining cases still run.
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(message, test::ReadFile(file));
  }
}
