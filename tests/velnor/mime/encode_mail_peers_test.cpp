// EncodeMail read by mail parsers nobody here wrote: GMime in its strict mode, Python's email package, reformime
// and munpack. Each table row is a message that went wrong once: display names, folding, long lines, file names.
#include "tests/support/temp_dir.h"
#include "tests/velnor/mime/mail_peers.h"
#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace velnor;

namespace {

using test::MailPeer;

std::string CollapsedBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

class EncodeMailPeers : public ::testing::Test {
 protected:
  int NewMail(const std::string& charset = "utf-8") {
    int h = CreateMail(0, kMailText);
    SetMessageField(h, "Charset", charset.c_str());
    SetMessageField(h, "Subject", "test");
    SetMessageField(h, "From", "sender@example.com");
    SetMessageField(h, "To", "rcpt@example.com");
    SetMessageField(h, "MailBodyText", "body");
    handles_.push_back(h);
    return h;
  }

  std::string Encode(int h) {
    std::string path = dir_ / ("m" + std::to_string(h) + ".eml");
    EXPECT_EQ(EncodeMail(h, path.c_str()), 1);
    return path;
  }

  void TearDown() override {
    for (int h : handles_) ClearMail(h);
  }

  test::TempDir dir_{"encodepeers"};
  std::vector<int> handles_;
};

struct Mailbox {
  std::string name, address;
};

}  // namespace

// Header values as the peers decode them: phrases keep their blanks, unfolding gives back exactly the value, and no
// value makes a line longer than 998 octets.
TEST_F(EncodeMailPeers, HeaderValuesDecodeToWhatWasSet) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + (i % 9 == 8 ? "\t " : i % 5 == 4 ? "  " : " ");
  words += "end";
  const std::string token(1100, 't');
  const struct {
    std::string what, field, value;
    std::string decoded;               // the value the peers read back; empty: the value itself
    std::vector<Mailbox> mailboxes;    // for address fields
    bool short_lines;                  // every header line fits 78 octets
  } cases[] = {
      {"two non-ASCII words", "From", "J\xC3\xB6rg M\xC3\xBCller <joerg@example.de>", "",
       {{"J\xC3\xB6rg M\xC3\xBCller", "joerg@example.de"}}, true},
      {"several names in a list", "To",
       "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m <z@example.org>, \xC3\x86gir \xC3\x9E\xC3\xB3r \xC3\x8Dvarsson <a@example.org>, "
       "plain@example.org",
       "", {{"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "z@example.org"}, {"\xC3\x86gir \xC3\x9E\xC3\xB3r \xC3\x8Dvarsson", "a@example.org"},
            {"", "plain@example.org"}}, true},
      {"a quoted name holding a comma", "Cc", "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>, b@example.de", "",
       {{"M\xC3\xBCller, J\xC3\xB6rg", "j@example.de"}, {"", "b@example.de"}}, true},
      {"runs of blanks in a name", "Reply-To", "Jos\xC3\xA9  Mar\xC3\xAD" "a   N\xC3\xBA\xC3\xB1" "ez <jm@example.es>", "",
       {{"Jos\xC3\xA9  Mar\xC3\xAD" "a   N\xC3\xBA\xC3\xB1" "ez", "jm@example.es"}}, true},
      {"a name and plain words around it", "From", "Dr. J\xC3\xB6rg von M\xC3\xBCller <j@example.de>", "",
       {{"Dr. J\xC3\xB6rg von M\xC3\xBCller", "j@example.de"}}, true},
      {"a long subject of several scripts", "Subject",
       "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86"
       "\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 and more words, enough of them to fold across several lines",
       "", {}, true},
      {"a long ASCII subject with tabs and double blanks", "Subject", words, "", {}, true},
      {"a custom field with non-ASCII words", "X-Sender-Name", "J\xC3\xB6rg  M\xC3\xBCller (Vertrieb)", "", {}, true},
      {"a token of 1,100 characters in a custom field", "X-Token", token, "", {}, false},
      {"a long token between words", "X-Mixed", "prefix " + token + " suffix", "", {}, false},
      {"a subject that is one long token", "Subject", token, "", {}, false},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    int h = NewMail();
    SetMessageField(h, c.field.c_str(), c.value.c_str());
    paths.push_back(Encode(h));
  }
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].what);
    EXPECT_EQ(test::FirstUnsoundLine(test::ReadFile(paths[n]), cases[n].short_lines ? 78 : 998), "");
  }
  for (MailPeer peer : {MailPeer::kGMime, MailPeer::kPython}) {
    std::vector<test::PeerMessage> read = test::ReadWithPeer(peer, paths);
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      SCOPED_TRACE(std::string(test::PeerName(peer)) + ": " + c.what);
      ASSERT_TRUE(read[n].ok);
      EXPECT_EQ(read[n].Defects(), "");
      if (c.mailboxes.empty()) {
        EXPECT_EQ(read[n].Header(c.field), c.decoded.empty() ? c.value : c.decoded);
        continue;
      }
      std::vector<std::pair<std::string, std::string>> got, expected;
      // Python's address parser gives display names with their runs of blanks collapsed.
      auto name = [&](const std::string& text) { return peer == MailPeer::kPython ? CollapsedBlanks(text) : text; };
      for (const test::PeerMailbox& m : read[n].mailboxes)
        if (m.field == c.field) got.emplace_back(m.name, m.address);
      for (const Mailbox& m : c.mailboxes) expected.emplace_back(name(m.name), m.address);
      EXPECT_EQ(got, expected);
    }
  }
}

// Custom field names that cannot stand in a header (white space, a colon, no room left on the line) are left out:
// they would make a malformed header or a line over 998 octets.
TEST_F(EncodeMailPeers, FieldNamesThatCannotStandInAHeaderAreLeftOut) {
  const std::string long_name = "X-" + std::string(1000, 'n');
  int h = NewMail();
  SetMessageField(h, "X-Good", "kept");
  SetMessageField(h, "X Spaced", "left out");
  SetMessageField(h, "X-Colon:Inside", "left out");
  SetMessageField(h, long_name.c_str(), "left out");
  std::string text = test::ReadFile(Encode(h));
  EXPECT_EQ(test::FirstUnsoundLine(text, 78), "");
  test::PeerMessage read = test::ReadWithPeer(MailPeer::kGMime, dir_ / ("m" + std::to_string(h) + ".eml"));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.Header("X-Good"), "kept");
  EXPECT_EQ(text.find("left out"), std::string::npos);
}

// Attachment names: GMime, Python and reformime read back the name as it was on disk, whatever it holds; a name
// holding quotes or ";" never yields a second parameter. munpack, which knows neither RFC 2231 nor RFC 2047, still
// unpacks each attachment whole and under the plain names as they are.
TEST_F(EncodeMailPeers, AttachmentNamesReadBackWhole) {
  const std::string long_latin(90, 'l');
  const struct {
    std::string name, charset;
    bool plain;  // munpack keeps the name as it is
  } cases[] = {
      {"report.pdf", "utf-8", true},
      {"R\xC3\xA9sum\xC3\xA9 2025.pdf", "utf-8", false},
      {"R\xC3\xA9sum\xC3\xA9.pdf", "iso-8859-1", false},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xB3\x87\xE6\x96\x99.docx", "utf-8", false},
      {"a \"b\"; c.txt", "utf-8", false},
      {"x;filename=evil.exe", "utf-8", false},
      {"=?utf-8?Q?fake?=.txt", "utf-8", false},
      {"100% o'clock*.txt", "utf-8", false},
      {"Quarterly report for the board meeting of March, final version " + long_latin + ".pdf", "utf-8", false},
      {std::string(60, 'e') + "\xC3\xA9" + std::string(40, 'f') + "\xE2\x82\xAC.txt", "utf-8", false},
  };
  std::vector<std::string> paths, contents;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::filesystem::create_directory(dir_.path() / std::to_string(i));
    std::string file = (dir_.path() / std::to_string(i) / cases[i].name).string();
    contents.push_back("content of attachment " + std::to_string(i));
    test::WriteFile(file, contents.back());
    int h = NewMail(cases[i].charset);
    AttachFile(h, file.c_str());
    paths.push_back(Encode(h));
  }
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].name);
    EXPECT_EQ(test::FirstUnsoundLine(test::ReadFile(paths[n]), cases[n].name.size() < 60 ? 78 : 998), "");
  }
  for (MailPeer peer : {MailPeer::kGMime, MailPeer::kPython, MailPeer::kReformime, MailPeer::kMunpack}) {
    std::vector<test::PeerMessage> read = test::ReadWithPeer(peer, paths);
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      SCOPED_TRACE(std::string(test::PeerName(peer)) + ": " + c.name + " in " + c.charset);
      ASSERT_TRUE(read[n].ok);
      EXPECT_EQ(read[n].Defects(), "");
      std::vector<const test::PeerPart*> files;
      for (const test::PeerPart& part : read[n].parts)
        if (part.payload == contents[n]) files.push_back(&part);
      ASSERT_EQ(files.size(), 1u);
      if (peer != MailPeer::kMunpack || c.plain) {
        EXPECT_EQ(files[0]->filename, c.name);
      }
    }
  }
}

// An address that is not ASCII cannot be an encoded word: it goes as raw UTF-8, and so does the whole message,
// whatever charset was asked for; the display name beside it is still an encoded word.
TEST_F(EncodeMailPeers, NonAsciiAddressesPutTheMessageInUtf8) {
  int h = NewMail("iso-8859-1");
  SetMessageField(h, "To", "J\xC3\xB6rg <j\xC3\xB6rg@ex\xC3\xA4mple.de>");
  SetMessageField(h, "MailBodyText", "caf\xC3\xA9");
  std::string path = Encode(h);
  std::string text = test::ReadFile(path);
  EXPECT_NE(text.find("<j\xC3\xB6rg@ex\xC3\xA4mple.de>"), std::string::npos);
  for (MailPeer peer : {MailPeer::kGMime, MailPeer::kPython}) {
    test::PeerMessage read = test::ReadWithPeer(peer, path);
    SCOPED_TRACE(test::PeerName(peer));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.mailboxes.size(), 2u);
    EXPECT_EQ(read.mailboxes[1].name, "J\xC3\xB6rg");
    EXPECT_EQ(read.mailboxes[1].address, "j\xC3\xB6rg@ex\xC3\xA4mple.de");
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].charset, "utf-8");
    EXPECT_EQ(read.parts[0].text, "caf\xC3\xA9\n");
  }
}
