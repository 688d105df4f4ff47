// EncodeMail: each body type with and without attachments and inline images, read back by Python's email package
// and by our own parser; header layout; charsets; bad inputs.
#include "tests/support/temp_dir.h"
#include "tests/velnor/mime/mail_peers.h"
#include "velnor/base64.h"
#include "velnor/mail_record.h"
#include "velnor/mime/mime_message.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace velnor;

namespace {

const std::string kSubject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kFrom = "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>";
const std::string kTo = "Zo\xC3\xAB <zoe@example.com>, b@example.com";
const std::string kText = "Hello Zo\xC3\xAB,\r\n.\r\na line with = and trailing blank \r\n" + std::string(100, 'x') +
                          "\r\n\xE2\x82\xAC 100";
const std::string kHtmlTemplate = "<html><body><p>caf\xC3\xA9</p><IMG SRC=\"IMAGE\" alt=x><table><td background='IMAGE'>"
                                  "</td></table></body></html>";

std::string WithLf(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

std::string Binary(size_t n, int seed) {
  std::string bytes(n, '\0');
  unsigned state = static_cast<unsigned>(seed);
  for (auto& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

struct Record {
  int state;
  int encode_result;
  std::string message_file;
};

Record RecordOf(int handle) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* r = MailRecordAt(table.Position(handle));
  return r ? Record{r->state, r->encode_result, r->message_file} : Record{-1, 0, ""};
}

class EncodeMailTest : public ::testing::Test {
 protected:
  // A mail with the usual header fields in UTF-8.
  int NewMail(int type, const std::string& charset = "utf-8") {
    int h = CreateMail(0, type);
    SetMessageField(h, "Charset", charset.c_str());
    SetMessageField(h, "Subject", kSubject.c_str());
    SetMessageField(h, "From", kFrom.c_str());
    SetMessageField(h, "To", kTo.c_str());
    handles_.push_back(h);
    return h;
  }

  std::string Encode(int h, int expected = 1) {
    std::string out = dir_ / ("m" + std::to_string(h) + ".eml");
    EXPECT_EQ(EncodeMail(h, out.c_str()), expected);
    return out;
  }

  void TearDown() override {
    for (int h : handles_) ClearMail(h);
  }

  test::TempDir dir_{"encodemail"};
  std::vector<int> handles_;
};

// A file read in one piece (large files too).
std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Our own parser: the stored file parses whole into the same parts.
void ParseOwn(const std::string& path, CMime::CMimeMessage& message) {
  std::string text = ReadWhole(path);
  ASSERT_EQ(message.Load(text.data(), text.size()), static_cast<ptrdiff_t>(text.size()));
}

}  // namespace

// Every body type with none, one or both of an attachment and an inline image.
TEST_F(EncodeMailTest, EachBodyTypeReadsBackInPythonAndOurParser) {
  const std::string image = Binary(3000, 1);
  const std::string attachment = Binary(5000, 2);
  test::WriteFile(dir_ / "Photo Caf\xC3\xA9.PNG", image);
  test::WriteFile(dir_ / "R\xC3\xA9sum\xC3\xA9 2025.pdf", attachment);
  const std::string image_path = dir_ / "Photo Caf\xC3\xA9.PNG";
  const std::string html_with_image = ReplaceAll(kHtmlTemplate, "IMAGE", image_path);
  const std::string html_plain = ReplaceAll(kHtmlTemplate, "IMAGE", "http://example.com/x.png");

  struct Case {
    int type;
    bool with_attachment, with_image;
    std::string path;
  };
  std::vector<Case> cases;
  for (int type : {kMailHtml, kMailText, kMailBoth}) {
    for (bool with_attachment : {false, true}) {
      for (bool with_image : {false, true}) {
        int h = NewMail(type);
        SetMessageField(h, "MailBodyText", kText.c_str());
        SetMessageField(h, "MailBodyHtml", (with_image ? html_with_image : html_plain).c_str());
        if (with_attachment) AttachFile(h, (dir_ / "R\xC3\xA9sum\xC3\xA9 2025.pdf").c_str());
        std::string path = Encode(h);
        Record record = RecordOf(h);
        EXPECT_EQ(record.state, kMailEncoded);
        EXPECT_EQ(record.encode_result, 1);
        EXPECT_EQ(record.message_file, path);
        cases.push_back({type, with_attachment, with_image, path});
      }
    }
  }
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  std::vector<test::PeerMessage> python = test::ReadWithPython(paths);

  for (size_t n = 0; n < cases.size(); ++n) {
    auto [type, with_attachment, with_image, path] = cases[n];
    SCOPED_TRACE("type " + std::to_string(type) + " attachment " + std::to_string(with_attachment) + " image " +
                 std::to_string(with_image));
    // What Python's email package reads.
    const test::PeerMessage& read = python[n];
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.Defects(), "");
    EXPECT_EQ(read.Header("Subject"), kSubject);
    EXPECT_EQ(read.Header("From"), kFrom);
    EXPECT_EQ(read.Header("To"), kTo);
    EXPECT_EQ(read.Header("MIME-Version"), "1.0");
    std::vector<std::string> expected_types;
    bool multipart = with_attachment || with_image || type == kMailBoth;
    if (multipart) expected_types.push_back("multipart/mixed");
    if (type != kMailHtml) expected_types.push_back("text/plain");
    if (type != kMailText) expected_types.push_back("text/html");
    if (with_image) expected_types.push_back("image/png");
    if (with_attachment) expected_types.push_back("application/pdf");
    ASSERT_EQ(read.parts.size(), expected_types.size());
    for (size_t i = 0; i < expected_types.size(); ++i) EXPECT_EQ(read.parts[i].type, expected_types[i]) << i;
    size_t next = multipart ? 1 : 0;
    // A message that does not end with a line break gets one.
    std::string stored_text = multipart ? kText : kText + "\r\n";
    if (type != kMailHtml) {
      EXPECT_EQ(read.parts[next].text, WithLf(stored_text));
      EXPECT_EQ(read.parts[next++].charset, "utf-8");
    }
    if (type != kMailText) {
      const std::string& html = read.parts[next++].text;
      if (with_image) {
        EXPECT_EQ(html.find(image_path), std::string::npos);
        EXPECT_NE(html.find("<img src=cid:attach"), std::string::npos) << html;
      } else {
        EXPECT_EQ(html, WithLf(multipart ? html_plain : html_plain + "\r\n"));
      }
    }
    if (with_image) {
      EXPECT_EQ(read.parts[next].payload, image);
      EXPECT_EQ(read.parts[next].filename, "Photo Caf\xC3\xA9.PNG");
      EXPECT_TRUE(read.parts[next++].content_id.starts_with("<attach"));
    }
    if (with_attachment) {
      EXPECT_EQ(read.parts[next].payload, attachment);
      EXPECT_EQ(read.parts[next].filename, "R\xC3\xA9sum\xC3\xA9 2025.pdf");
    }

    // What our own parser reads.
    CMime::CMimeMessage own;
    ParseOwn(path, own);
    EXPECT_EQ(own.GetFieldValue("Subject"), kSubject);
    EXPECT_EQ(own.Parts().size(), multipart ? expected_types.size() - 1 : 0u);
    if (type == kMailText && !multipart) {
      EXPECT_EQ(own.Content(), stored_text);
    } else if (multipart && type != kMailHtml) {
      EXPECT_EQ(own.Parts()[0]->Content(), kText);
    }
    if (with_attachment) {
      EXPECT_EQ(own.Parts().back()->Content(), attachment);
    }
  }
}

TEST_F(EncodeMailTest, ReadyMadeMessagesAreNotEncoded) {
  int h = CreateMail(0, kMailFile);
  handles_.push_back(h);
  SetMailFile(h, (dir_ / "ready.eml").c_str());
  EXPECT_EQ(EncodeMail(h, (dir_ / "out.eml").c_str()), 0);
  EXPECT_EQ(RecordOf(h).state, kMailNew);
  EXPECT_EQ(RecordOf(h).message_file, dir_ / "ready.eml");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.eml"));
}

// The stored layout line by line: trace field, header order, MIME-Version before Content-Type, folded
// parameters, the delimiter right after the header, base64 lines, the closing delimiter.
TEST_F(EncodeMailTest, StoresTheLayoutOfAMessageWithTextHtmlAndAnAttachment) {
  test::WriteFile(dir_ / "a.pdf", std::string(100, 'A'));
  int h = CreateMail(0, kMailBoth);
  handles_.push_back(h);
  SetMessageField(h, "Charset", "utf-8");
  SetMessageField(h, "X-Custom", "first");
  SetMessageField(h, "subject", "custom subject is replaced in place");
  SetMessageField(h, "x-custom", "last");
  SetMessageField(h, "Subject", "Hi");
  SetMessageField(h, "From", "a@example.com");
  SetMessageField(h, "To", "b@example.com, c@example.com");
  SetMessageField(h, "Cc", "d@example.com");
  SetMessageField(h, "Reply-To", "e@example.com");
  SetMessageField(h, "MailBodyText", "text");
  SetMessageField(h, "MailBodyHtml", "<p>html</p>");
  AttachFile(h, (dir_ / "a.pdf").c_str());
  std::string text = test::ReadFile(Encode(h));

  std::vector<std::string> lines;
  for (size_t start = 0, at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_TRUE(text.ends_with("--\r\n"));
  EXPECT_EQ(lines[0], "Received: from localuser([127.0.0.1]) by localhost");
  EXPECT_EQ(lines[1], "\twith Velnor;");
  EXPECT_TRUE(lines[2].starts_with("\t") && lines[2].size() > 25) << lines[2];
  EXPECT_EQ(lines[3], "x-custom: last");  // one field at the first one's place, named as set last
  EXPECT_EQ(lines[4], "Subject: Hi");
  EXPECT_EQ(lines[5], "From: a@example.com");
  EXPECT_EQ(lines[6], "To: b@example.com,");
  EXPECT_EQ(lines[7], " c@example.com");
  EXPECT_EQ(lines[8], "CC: d@example.com");
  EXPECT_EQ(lines[9], "Reply-To: e@example.com");
  EXPECT_TRUE(lines[10].starts_with("Message-ID: <00") && lines[10].ends_with("@Velnor>")) << lines[10];
  EXPECT_EQ(lines[10].size(), std::string("Message-ID: <001_000000.000000@Velnor>").size());
  EXPECT_TRUE(lines[11].starts_with("Date: ")) << lines[11];
  EXPECT_EQ(lines[12], "MIME-Version: 1.0");
  EXPECT_EQ(lines[13], "Content-Type: multipart/mixed;");
  EXPECT_EQ(lines[14],  " charset=\"utf-8\";");
  ASSERT_TRUE(lines[15].starts_with(" boundary=\"__=_Part__00")) << lines[15];
  std::string boundary = lines[15].substr(11, lines[15].size() - 12);
  const std::string base64 = Base64Encode(std::string(100, 'A'));
  const std::vector<std::string> rest = {
      "", "--" + boundary,
      "Content-Type: text/plain;", " charset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "", "text",
      "--" + boundary,
      "Content-Type: text/html;", " charset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "",
      "<p>html</p>",
      "--" + boundary,
      "Content-Transfer-Encoding: base64", "Content-Type: application/pdf;", " name=\"a.pdf\";",
      " charset=\"utf-8\"", "Content-Disposition: attachment;", " filename=\"a.pdf\"", "",
      base64.substr(0, 76), base64.substr(76), "", "--" + boundary + "--"};
  ASSERT_EQ(lines.size(), 16 + rest.size());
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(lines[16 + i], rest[i]) << i;
}

// The charset of a message: UTF-8 text is carried in the charset it names, read back to the same characters; a
// charset that lacks a character gives way to UTF-8; iso-8859-1 means no charset at all.
TEST_F(EncodeMailTest, CharsetsCarryTheTextReadBackAsTheSameCharacters) {
  const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9"
                               "\xE3\x83\x88 abc";
  const std::string polish = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
  const struct {
    std::string charset, text, declared;
  } cases[] = {
      {"utf-8", japanese, "utf-8"},
      {"koi8-r", russian, "koi8-r"},
      {"shift_jis", japanese, "shift_jis"},
      {"euc-jp", japanese, "euc-jp"},
      {"iso-2022-jp", japanese, "iso-2022-jp"},  // header words in UTF-8: this charset cannot be cut word by word
      {"iso-8859-2", polish, "iso-8859-2"},
      {"koi8-r", japanese, "utf-8"},       // koi8-r has no Japanese: the message goes out in UTF-8
      {"x-unknown", russian, "utf-8"},
  };
  auto subject_of = [](const std::string& text) { return text + " " + std::string(50, 's') + " " + text; };
  auto from_of = [](const std::string& text) { return "\"" + text + ", Jr.\" <a@example.com>"; };  // quotes kept
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    int h = CreateMail(0, kMailText);
    handles_.push_back(h);
    SetMessageField(h, "Charset", c.charset.c_str());
    SetMessageField(h, "Subject", subject_of(c.text).c_str());
    SetMessageField(h, "From", from_of(c.text).c_str());
    SetMessageField(h, "To", "b@example.com");
    SetMessageField(h, "MailBodyText", (c.text + "\r\n" + c.text).c_str());
    paths.push_back(Encode(h));
  }
  std::vector<test::PeerMessage> python = test::ReadWithPython(paths);
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(c.charset);
    const std::string subject = subject_of(c.text), from = from_of(c.text);
    const test::PeerMessage& read = python[n];
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.Defects(), "");
    EXPECT_EQ(read.Header("Subject"), subject);
    EXPECT_EQ(read.Header("From"), from);
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].charset, c.declared);
    EXPECT_EQ(read.parts[0].text, c.text + "\n" + c.text + "\n");
  }

  for (const char* latin1 : {"iso-8859-1", "ISO-8859-1", "Iso-8859-1"}) {
    int h = CreateMail(0, kMailBoth);
    handles_.push_back(h);
    SetMessageField(h, "Charset", latin1);
    SetMessageField(h, "Subject", "Plain subject");
    SetMessageField(h, "From", "a@example.com");
    SetMessageField(h, "To", "b@example.com");
    SetMessageField(h, "MailBodyText", "caf\xC3\xA9");
    std::string text = test::ReadFile(Encode(h));
    EXPECT_EQ(text.find("charset"), std::string::npos) << latin1;
    EXPECT_EQ(text.find("=?"), std::string::npos) << latin1;
    EXPECT_NE(text.find("caf=C3=A9"), std::string::npos);
  }
}

// Body files: the text-file reader's encodings, line breaks joined with CR LF; a file that does not open leaves the
// record's text.
TEST_F(EncodeMailTest, BodyFilesReplaceTheRecordTextsWhenTheyOpen) {
  const std::string utf16le = std::string("\xFF\xFE", 2) + std::string("c\0a\0f\0\xE9\0\n\0x\0", 12);
  test::WriteFile(dir_ / "body16.txt", utf16le);
  test::WriteFile(dir_ / "body.htm", "\xEF\xBB\xBF<p>ok</p>\nline\r\nend");
  std::filesystem::create_directory(dir_ / "folder.txt");
  const struct {
    std::string text_file, html_file, text, html;
  } cases[] = {
      {dir_ / "body16.txt", dir_ / "body.htm", "caf\xC3\xA9\r\nx", "<p>ok</p>\r\nline\r\nend"},
      {dir_ / "missing.txt", dir_ / "missing.htm", "record text", "<p>record</p>"},
      {dir_ / "folder.txt", "", "record text", "<p>record</p>"},
  };
  for (const auto& c : cases) {
    int h = NewMail(kMailBoth);
    SetMessageField(h, "MailBodyText", "record text");
    SetMessageField(h, "MailBodyHtml", "<p>record</p>");
    ImportBodyFromFile(h, c.text_file.c_str(), 1);
    if (!c.html_file.empty()) ImportBodyFromFile(h, c.html_file.c_str(), 0);
    CMime::CMimeMessage own;
    ParseOwn(Encode(h), own);
    ASSERT_EQ(own.Parts().size(), 2u);
    EXPECT_EQ(own.Parts()[0]->Content(), c.text) << c.text_file;
    EXPECT_EQ(own.Parts()[1]->Content(), c.html) << c.html_file;
  }
  int h = NewMail(kMailHtml);
  CMime::CMimeMessage own;
  ParseOwn(Encode(h), own);
  EXPECT_EQ(own.Content(), "<html><body><div></div></body></html>\r\n");
  EXPECT_EQ(own.GetFieldValue("Content-Type"), "text/html; charset=\"utf-8\"");
}

// Attachments that cannot be read are left out; the rest go in, whatever their names.
TEST_F(EncodeMailTest, BadAttachmentsAreLeftOutWithoutHarm) {
  std::filesystem::create_directory(dir_ / "a folder");
  test::WriteFile(dir_ / "empty file", "");
  test::WriteFile(dir_ / "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\" name.txt", "text file");
  test::WriteFile(dir_ / "report.PDF", "%PDF");
  test::WriteFile(dir_ / "noextension", "raw");
  int h = NewMail(kMailText);
  SetMessageField(h, "MailBodyText", "see attachments");
  for (const char* name : {"missing.bin", "a folder", "empty file", "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\" name.txt",
                           "report.PDF", "noextension"})
    AttachFile(h, (dir_ / name).c_str());
  std::string path = Encode(h);
  test::PeerMessage read = test::ReadWithPython(path);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.Defects(), "");
  const std::vector<std::array<std::string, 3>> expected = {
      {"multipart/mixed", "", ""},
      {"text/plain", "", "see attachments"},
      {"application/octet-stream", "empty file", ""},
      {"text/plain", "\xE6\x97\xA5\xE6\x9C\xAC \"quoted\" name.txt", "text file"},
      {"application/pdf", "report.PDF", "%PDF"},
      {"application/octet-stream", "noextension", "raw"},
  };
  ASSERT_EQ(read.parts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(read.parts[i].type, expected[i][0]) << i;
    EXPECT_EQ(read.parts[i].filename, expected[i][1]) << i;
    if (i > 0) {
      EXPECT_EQ(read.parts[i].payload, expected[i][2]) << i;
    }
  }
}

// A 50 MB attachment (a sparse file with marks at both ends): the message holds all of it, in order.
TEST_F(EncodeMailTest, FiftyMegabyteAttachment) {
  const size_t size = 50u << 20;
  {
    std::ofstream big(dir_ / "big.zip", std::ios::binary);
    big << "BEGIN";
    big.seekp(static_cast<std::streamoff>(size - 3));
    big << "END";
  }
  int h = NewMail(kMailText);
  SetMessageField(h, "MailBodyText", "big one");
  AttachFile(h, (dir_ / "big.zip").c_str());
  std::string path = Encode(h);

  std::ifstream file(path, std::ios::binary);
  std::string head(4096, '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  const std::string marker = "Content-Disposition: attachment;\r\n filename=\"big.zip\"\r\n\r\n";
  size_t start = head.find(marker);
  ASSERT_NE(start, std::string::npos);
  start += marker.size();
  EXPECT_EQ(head.substr(start, 78), Base64Encode(std::string("BEGIN") + std::string(52, '\0')) + "\r\n");
  size_t boundary_at = head.find("boundary=\"") + 10;
  std::string boundary = head.substr(boundary_at, head.find('"', boundary_at) - boundary_at);
  // Whole lines of 57 bytes, the last line, then the closing delimiter.
  size_t lines = size / 57, rest = size % 57;
  std::string closing = "\r\n--" + boundary + "--\r\n";
  size_t expected = start + lines * 78 + (rest ? Base64EncodedSize(rest) + 2 : 0) + closing.size();
  EXPECT_EQ(std::filesystem::file_size(path), expected);
  std::string tail(80 + closing.size(), '\0');
  file.seekg(static_cast<std::streamoff>(expected - tail.size()));
  file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_TRUE(tail.ends_with(closing));
  std::string last_line = tail.substr(0, tail.size() - closing.size() - 2);
  last_line = last_line.substr(last_line.rfind('\n') + 1);
  EXPECT_EQ(Base64Decode(last_line), std::string(rest - 3, '\0') + "END");
}

TEST_F(EncodeMailTest, CallsThatCannotEncodeLeaveTheRecordOrReportFailure) {
  int h = NewMail(kMailText);
  EXPECT_EQ(EncodeMail(h, ""), 0);
  EXPECT_EQ(EncodeMail(h, nullptr), 0);
  EXPECT_EQ(RecordOf(h).state, kMailNew);
  EXPECT_EQ(EncodeMail(987654, (dir_ / "x.eml").c_str()), 0);
  // An output file that cannot be created is a failed encoding: SendMail must not take it for a message.
  EXPECT_EQ(EncodeMail(h, (dir_ / "no such folder/x.eml").c_str()), 0);
  EXPECT_EQ(RecordOf(h).state, kMailEncoded);
  EXPECT_EQ(RecordOf(h).encode_result, -1);
  EXPECT_EQ(SendMail(h, 0, 0), 0);
  // Encoding again to a good path succeeds.
  EXPECT_EQ(EncodeMail(h, (dir_ / "x.eml").c_str()), 1);
  EXPECT_EQ(RecordOf(h).encode_result, 1);
}

// Image references: one part per file however often it is referenced; tags come out in lower case with the cid:
// reference; a kind of tag stops at its first reference that is no file.
TEST_F(EncodeMailTest, HtmlImagesBecomeInlineParts) {
  test::WriteFile(dir_ / "Logo.GIF", "GIF89a");
  test::WriteFile(dir_ / "back.png", "PNG");
  const std::string logo = dir_ / "Logo.GIF";
  const std::string html = "<html><BODY BACKGROUND=\"" + (dir_ / "back.png") + "\"><IMG SRC=\"" + logo +
                           "\"><img alt=1\r\nsrc='" + logo + "'><table><td background=" + logo +
                           " width=3>x</td></table><img src=\"nothing.png\"><img src=\"" + logo + "\"></html>";
  int h = NewMail(kMailHtml);
  SetMessageField(h, "MailBodyHtml", html.c_str());
  test::PeerMessage read = test::ReadWithPython(Encode(h));
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.parts.size(), 4u);
  EXPECT_EQ(read.parts[2].payload, "GIF89a");
  EXPECT_EQ(read.parts[2].type, "image/gif");
  EXPECT_EQ(read.parts[3].payload, "PNG");
  std::string logo_cid = read.parts[2].content_id.substr(1, read.parts[2].content_id.size() - 2);
  std::string back_cid = read.parts[3].content_id.substr(1, read.parts[3].content_id.size() - 2);
  EXPECT_TRUE(logo_cid.starts_with("attach") && logo_cid.ends_with("@velnor")) << logo_cid;
  std::string expected = "<html><body background=cid:" + back_cid + "><img src=cid:" + logo_cid +
                         "><img alt=1  src=cid:" + logo_cid + "><table><td background=cid:" + logo_cid +
                         " width=3>x</td></table><img src=\"nothing.png\"><img src=\"" + logo + "\"></html>";
  EXPECT_EQ(read.parts[1].text, expected);
}
