// What the model stores, read by Python's email package: structure, decoded contents and header text.
#include "tests/support/temp_dir.h"
#include "tests/velnor/mime/mail_peers.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_message.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;
using namespace velnor::CMime;

namespace {

// Python hands decoded text back with LF line ends.
std::string WithLf(std::string text) {
  // Erases only the CR, so the LF stays and the search ends once no pair is left. A CR without an
  // LF after it is kept.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The folder must outlive the read, so the result is complete before dir goes out of scope. An
// empty store is reported but doesn't stop here; the caller's check of ok does that.
test::PeerMessage StoreAndRead(const CMimeMessage& message) {
  test::TempDir dir("mimepy");
  std::string text = message.StoreToString();
  EXPECT_FALSE(text.empty());
  test::WriteFile(dir / "message.eml", text);
  return test::ReadWithPython(dir / "message.eml");
}

}  // namespace

// The parameter switches folding on or off. The switch belongs to no message, so TearDown puts it
// back to false for the tests that run afterwards.
class PythonCheck : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetFoldingEnabled(GetParam()); }
  void TearDown() override { SetFoldingEnabled(false); }
};

TEST_P(PythonCheck, NestedMessageReadsBackWhole) {
  // The literal is split before "e" because a hex escape takes every hex digit that follows:
  // "\x9Fe" would be one escape. The 60 x's form a long run with no space to fold at.
  const std::string subject = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x93 " + std::string(60, 'x') +
                              " \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9";
  const std::string file_name = "R\xC3\xA9sum\xC3\xA9 \"final\" v2.pdf";
  // Cases that quoted-printable can damage: lines starting with a dot, a line over its
  // 76-character limit, a space just before a line end, and a last line with no line end.
  std::string text = "Line one with caf\xC3\xA9\r\n.\r\n.dot\r\n" + std::string(120, 'x') + " trailing \r\nend";
  std::string binary;
  // The cast keeps the low eight bits: i = 7 gives 259 + 1 = 260, stored as 4. The 1000 bytes are
  // one more than a multiple of three, so the base64 ends in padding.
  for (int i = 0; i < 1000; ++i) binary += static_cast<char>(i * 37 + i / 7);

  CMimeMessage message;
  message.SetFieldValue("Subject", subject, "utf-8");
  message.SetFieldValue("From", "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>", "utf-8");
  message.SetFieldValue("To", "a@example.com, B <b@example.com>", "utf-8");
  // The line break in the value must not start a new field, hence the Bcc count of 0 below.
  message.SetFieldValue("X-Injected", "x\r\nBcc: victim@example.com");
  message.SetFieldValue("MIME-Version", "1.0");
  message.SetMultipartBoundary();
  CMimeBody* part = message.CreatePart();
  part->SetFieldValue("Content-Type", "text/plain");
  part->FindField("Content-Type")->SetParameter("charset", "utf-8");
  part->SetFieldValue("Content-Transfer-Encoding", "quoted-printable");
  part->SetContent(text);
  CMimeBody* alternative = message.CreatePart();
  alternative->SetFieldValue("Content-Type", "multipart/alternative");
  alternative->SetMultipartBoundary();
  CMimeBody* html = alternative->CreatePart();
  html->SetFieldValue("Content-Type", "text/html");
  html->SetFieldValue("Content-Transfer-Encoding", "quoted-printable");
  html->SetContent("<p>caf\xC3\xA9 = ok</p>");
  CMimeBody* file = message.CreatePart();
  file->SetFieldValue("Content-Transfer-Encoding", "base64");
  CMimeFieldEntry type("Content-Type", "application/pdf", "utf-8");
  type.SetParameter("name", file_name);
  file->SetField(type);
  CMimeFieldEntry disposition("Content-Disposition", "attachment", "utf-8");
  disposition.SetParameter("filename", file_name);
  file->SetField(disposition);
  file->SetContent(binary);

  test::PeerMessage read = StoreAndRead(message);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.Defects(), "");
  EXPECT_EQ(read.Header("Subject"), subject);
  EXPECT_EQ(read.Header("From"), "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>");
  EXPECT_EQ(read.Header("To"), "a@example.com, B <b@example.com>");
  EXPECT_EQ(read.Count("Bcc"), 0);
  // The message, the plain text, the alternative, its html and the PDF, depth-first. The indexes
  // below rely on this count, so a mismatch ends the test here.
  ASSERT_EQ(read.parts.size(), 5u);
  EXPECT_EQ(read.parts[0].type, "multipart/mixed");
  EXPECT_EQ(read.parts[1].type, "text/plain");
  EXPECT_EQ(read.parts[1].payload, WithLf(text));
  EXPECT_EQ(read.parts[2].type, "multipart/alternative");
  EXPECT_EQ(read.parts[3].depth, 2);
  EXPECT_EQ(read.parts[3].payload, "<p>caf\xC3\xA9 = ok</p>");
  EXPECT_EQ(read.parts[4].type, "application/pdf");
  EXPECT_EQ(read.parts[4].filename, file_name);
  EXPECT_EQ(read.parts[4].payload, binary);
}

TEST_P(PythonCheck, SubjectsInMultiByteCharsetsDecodeToTheirText) {
  // Each word must hold whole characters: Python decodes encoded words one by one.
  const std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";
  std::string subject;
  // Each copy is 24 bytes, 240 in all, far beyond the 75 characters an encoded word may have, so
  // the subject needs several. It also ends in a space, which must survive.
  for (int i = 0; i < 10; ++i) subject += utf8;
  CMimeMessage message;
  message.SetFieldValue("Subject", subject, "utf-8");
  message.SetFieldValue("Content-Type", "text/plain");
  message.SetContent("x");
  test::PeerMessage read = StoreAndRead(message);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.Header("Subject"), subject);
  EXPECT_EQ(read.Defects(), "");
}

INSTANTIATE_TEST_SUITE_P(Folding, PythonCheck, ::testing::Bool());
