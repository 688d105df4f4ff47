// EncodeMail as our own parser and the bytes read it: ready-made messages, body files, a large attachment, calls
// that cannot encode, the message kept in memory and line ends.
#include "tests/velnor/mime/encode_mail_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace velnor;
using namespace encode_mail;
using platform::Base64Decode;
using platform::Base64Encode;
using platform::Base64EncodedSize;

TEST_F(EncodeMailTest, ReadyMadeMessagesAreNotEncoded) {
  int h = CreateMail(0, kMailFile);
  handles_.push_back(h);
  SetMailFile(h, (dir_ / "ready.eml").c_str());
  EXPECT_EQ(EncodeMail(h, (dir_ / "out.eml").c_str()), 0);
  EXPECT_EQ(RecordOf(h).state, kMailNew);
  EXPECT_EQ(RecordOf(h).message_file, dir_ / "ready.eml");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.eml"));
}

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

// An attachment is read and coded in pieces as the message is stored, and a file's message written out as it grows:
// around a piece's size and across several writes, the attachment's code is that of the whole file, in lines of 57
// bytes, and the message kept in memory has the same bytes.
// The message's last part is data.bin holding bytes, coded whole, and then the message ends.
void ExpectLastAttachment(const std::string& message, const std::string& bytes) {
  std::string code;
  for (size_t at = 0; at < bytes.size(); at += 57) code += Base64Encode(bytes.substr(at, 57)) + "\r\n";
  const std::string marker = "filename=\"data.bin\"\r\n\r\n";
  const size_t start = message.find(marker);
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(message.compare(start + marker.size(), code.size(), code), 0);
  const std::string boundary = message.substr(message.rfind("\r\n--", message.size() - 3));
  EXPECT_EQ(message.size(), start + marker.size() + code.size() + boundary.size());
  EXPECT_TRUE(boundary.ends_with("--\r\n"));
}

TEST_F(EncodeMailTest, AnAttachmentIsCodedWholeAcrossItsPieces) {
  const size_t piece = 57 * 1024;
  for (size_t size : {size_t{1}, piece - 1, piece, piece + 1, 3 * piece, size_t{700001}}) {
    SCOPED_TRACE(size);
    const std::string bytes = Binary(size, static_cast<int>(size % 251));
    const std::string path = dir_ / "data.bin";
    test::WriteFile(path, bytes);
    int h = NewMail(kMailText);
    SetMessageField(h, "MailBodyText", "pieces");
    AttachFile(h, path.c_str());
    const std::string file = ReadWhole(Encode(h));
    ExpectLastAttachment(file, bytes);
    ASSERT_EQ(EncodeMailToMemory(h), 1);
    EXPECT_EQ(MaskedDrawnParts(Kept(h)), MaskedDrawnParts(file));
  }
}

// The message takes its file's name only once whole: stored over its own attachment, it still holds all of it, and
// nothing else is left in the folder.
TEST_F(EncodeMailTest, AMessageStoredOverItsOwnAttachmentHoldsItWhole) {
  const std::string bytes = Binary(3 * 57 * 1024 + 5, 9);
  const std::string path = dir_ / "data.bin";
  test::WriteFile(path, bytes);
  int h = NewMail(kMailText);
  SetMessageField(h, "MailBodyText", "over itself");
  AttachFile(h, path.c_str());
  ASSERT_EQ(EncodeMail(h, path.c_str()), 1);
  ExpectLastAttachment(ReadWhole(path), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1);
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

TEST_F(EncodeMailTest, AMessageKeptInMemoryHoldsTheBytesOfItsFile) {
  const std::string image = dir_ / "logo.png";
  const std::string attachment = dir_ / "notes.bin";
  { std::ofstream(image, std::ios::binary) << Binary(700, 1); }
  { std::ofstream(attachment, std::ios::binary) << Binary(5000, 2); }
  const std::string html = ReplaceAll(kHtmlTemplate, "IMAGE", image);
  for (int type : {kMailHtml, kMailText, kMailBoth}) {
    SCOPED_TRACE(type);
    int h = NewMail(type, "iso-8859-1");
    SetMessageField(h, "MailBodyText", kText.c_str());
    SetMessageField(h, "MailBodyHtml", html.c_str());
    AttachFile(h, attachment.c_str());
    const std::string file = ReadWhole(Encode(h));
    ASSERT_EQ(EncodeMailToMemory(h), 1);
    std::string kept;
    {
      MailTable& table = GetMailTable();
      std::lock_guard guard(table.lock);
      MailRecord* r = MailRecordAt(table.Position(h));
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->in_memory);
      EXPECT_EQ(r->state, kMailEncoded);
      EXPECT_EQ(r->encode_result, 1);
      kept = r->encoded;
    }
    EXPECT_GT(file.size(), 5000u);
    EXPECT_EQ(MaskedDrawnParts(kept), MaskedDrawnParts(file));
    // Encoding to a file again sends the file, not what memory held.
    Encode(h);
    MailTable& table = GetMailTable();
    std::lock_guard guard(table.lock);
    const MailRecord* r = MailRecordAt(table.Position(h));
    EXPECT_FALSE(r->in_memory);
    EXPECT_TRUE(r->encoded.empty());
  }
  const int ready_made = CreateMail(0, kMailFile);
  handles_.push_back(ready_made);
  EXPECT_EQ(EncodeMailToMemory(ready_made), 0);
  EXPECT_EQ(RecordOf(ready_made).state, kMailNew);
  EXPECT_EQ(EncodeMailToMemory(987654), 0);
}

TEST_F(EncodeMailTest, EveryLineEndOfABodyGoesOutAsCrLf) {
  const struct {
    std::string body, content;
  } cases[] = {
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n"},
      {"ends in CR\r", "ends in CR\r\n"},
      {"\r\n\n\r", "\r\n\r\n\r\n"},
      {"no line end", "no line end\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\r\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"a\r\n\r", "a\r\n\r\n"},
  };
  for (const auto& c : cases) {
    int h = NewMail(kMailText);
    SetMessageField(h, "MailBodyText", c.body.c_str());
    CMime::CMimeMessage own;
    ParseOwn(Encode(h), own);
    EXPECT_EQ(own.Content(), c.content) << c.body;
  }
}
