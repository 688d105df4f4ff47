// EncodeMail: each body type with and without attachments and inline images, read back by Python's email package
// and by our own parser; header layout; charsets; bad inputs.
#include "tests/support/temp_dir.h"
#include "tests/velnor/mime/python_email.h"
#include "velnor/base64.h"
#include "velnor/mail_record.h"
#include "velnor/mime/mime_message.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// Our own parser: the stored file parses whole into the same parts.
void ParseOwn(const std::string& path, CMime::CMimeMessage& message) {
  std::string text = test::ReadFile(path);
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

  for (int type : {kMailHtml, kMailText, kMailBoth}) {
    for (bool with_attachment : {false, true}) {
      for (bool with_image : {false, true}) {
        SCOPED_TRACE("type " + std::to_string(type) + " attachment " + std::to_string(with_attachment) + " image " +
                     std::to_string(with_image));
        int h = NewMail(type);
        SetMessageField(h, "MailBodyText", kText.c_str());
        SetMessageField(h, "MailBodyHtml", (with_image ? html_with_image : html_plain).c_str());
        if (with_attachment) AttachFile(h, (dir_ / "R\xC3\xA9sum\xC3\xA9 2025.pdf").c_str());
        std::string path = Encode(h);
        Record record = RecordOf(h);
        EXPECT_EQ(record.state, kMailEncoded);
        EXPECT_EQ(record.encode_result, 1);
        EXPECT_EQ(record.message_file, path);

        // What Python's email package reads.
        test::PythonMessage read = test::ReadWithPython(path);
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
  EXPECT_EQ(lines[7], "\tc@example.com");
  EXPECT_EQ(lines[8], "CC: d@example.com");
  EXPECT_EQ(lines[9], "Reply-To: e@example.com");
  EXPECT_TRUE(lines[10].starts_with("Message-ID: <00") && lines[10].ends_with("@Velnor>")) << lines[10];
  EXPECT_EQ(lines[10].size(), std::string("Message-ID: <001_000000.000000@Velnor>").size());
  EXPECT_TRUE(lines[11].starts_with("Date: ")) << lines[11];
  EXPECT_EQ(lines[12], "MIME-Version: 1.0");
  EXPECT_EQ(lines[13], "Content-Type: multipart/mixed;");
  EXPECT_EQ(lines[14], "\tcharset=\"utf-8\";");
  ASSERT_TRUE(lines[15].starts_with("\tboundary=\"__=_Part__00")) << lines[15];
  std::string boundary = lines[15].substr(11, lines[15].size() - 12);
  const std::string base64 = Base64Encode(std::string(100, 'A'));
  const std::vector<std::string> rest = {
      "", "--" + boundary,
      "Content-Type: text/plain;", "\tcharset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "", "text",
      "--" + boundary,
      "Content-Type: text/html;", "\tcharset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "",
      "<p>html</p>",
      "--" + boundary,
      "Content-Transfer-Encoding: base64", "Content-Type: application/pdf;", "\tname=\"a.pdf\";",
      "\tcharset=\"utf-8\"", "Content-Disposition: attachment;", "\tfilename=\"a.pdf\"", "",
      base64.substr(0, 76), base64.substr(76), "", "--" + boundary + "--"};
  ASSERT_EQ(lines.size(), 16 + rest.size());
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(lines[16 + i], rest[i]) << i;
}
