// EncodeMail: each body type with and without attachments and inline images, read back by Python's email package
// and by our own parser; header layout; charsets; bad inputs. (encode_mail_own_test.cpp: what needs no outside
// reader.)
#include "tests/velnor/mime/mail_peers.h"
#include "tests/velnor/mime/encode_mail_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

using namespace velnor;
using namespace encode_mail;
using platform::Base64Decode;
using platform::Base64Encode;
using platform::Base64EncodedSize;

// Every body type with none, one or both of an attachment and an inline image, read by Python's email package,
// GMime, reformime and our own parser: multipart/alternative (text, then HTML) inside multipart/related (with the
// images) inside multipart/mixed (with the attachments), each level only when it has something to hold.
TEST_F(EncodeMailTest, EachBodyTypeNestsItsPartsAsReadersExpect) {
  const std::string image = Binary(3000, 1);
  const std::string attachment = Binary(5000, 2);
  test::WriteFile(dir_ / "Photo Caf\xC3\xA9.PNG", image);
  test::WriteFile(dir_ / "R\xC3\xA9sum\xC3\xA9 2025.pdf", attachment);
  const std::string image_path = dir_ / "Photo Caf\xC3\xA9.PNG";
  const std::string html_with_image = ReplaceAll(kHtmlTemplate, "IMAGE", image_path);
  const std::string html_plain = ReplaceAll(kHtmlTemplate, "IMAGE", "http://example.com/x.png");
  const std::string text = kText + "\nbare LF\rbare CR\r\n";  // every line end goes out as CR LF

  using Layout = std::vector<std::pair<int, std::string>>;  // depth and type of each part, depth-first
  const std::string mixed = "multipart/mixed", related = "multipart/related", alternative = "multipart/alternative";
  const std::string plain = "text/plain", html = "text/html", png = "image/png", pdf = "application/pdf";
  const struct {
    int type;
    bool with_attachment, with_image;
    Layout layout;
  } cases[] = {
      {kMailHtml, false, false, {{0, html}}},
      {kMailHtml, false, true, {{0, related}, {1, html}, {1, png}}},
      {kMailHtml, true, false, {{0, mixed}, {1, html}, {1, pdf}}},
      {kMailHtml, true, true, {{0, mixed}, {1, related}, {2, html}, {2, png}, {1, pdf}}},
      {kMailText, false, false, {{0, plain}}},
      {kMailText, false, true, {{0, related}, {1, plain}, {1, png}}},
      {kMailText, true, false, {{0, mixed}, {1, plain}, {1, pdf}}},
      {kMailText, true, true, {{0, mixed}, {1, related}, {2, plain}, {2, png}, {1, pdf}}},
      {kMailBoth, false, false, {{0, alternative}, {1, plain}, {1, html}}},
      {kMailBoth, false, true, {{0, related}, {1, alternative}, {2, plain}, {2, html}, {1, png}}},
      {kMailBoth, true, false, {{0, mixed}, {1, alternative}, {2, plain}, {2, html}, {1, pdf}}},
      {kMailBoth, true, true, {{0, mixed}, {1, related}, {2, alternative}, {3, plain}, {3, html}, {2, png}, {1, pdf}}},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    int h = NewMail(c.type);
    SetMessageField(h, "MailBodyText", text.c_str());
    SetMessageField(h, "MailBodyHtml", (c.with_image ? html_with_image : html_plain).c_str());
    if (c.with_attachment) AttachFile(h, (dir_ / "R\xC3\xA9sum\xC3\xA9 2025.pdf").c_str());
    paths.push_back(Encode(h));
    EXPECT_EQ(test::FirstUnsoundLine(test::ReadFile(paths.back())), "");
    Record record = RecordOf(h);
    EXPECT_EQ(record.state, kMailEncoded);
    EXPECT_EQ(record.encode_result, 1);
    EXPECT_EQ(record.message_file, paths.back());
  }
  // Each line end of a text goes out as CR LF; a single-part message that does not end with one gains one.
  const std::string sent_text = WithLf(ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n"));

  for (test::MailPeer peer : {test::MailPeer::kPython, test::MailPeer::kGMime, test::MailPeer::kReformime}) {
    std::vector<test::PeerMessage> read = test::ReadWithPeer(peer, paths);
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      SCOPED_TRACE(std::string(test::PeerName(peer)) + ": type " + std::to_string(c.type) + " attachment " +
                   std::to_string(c.with_attachment) + " image " + std::to_string(c.with_image));
      ASSERT_TRUE(read[n].ok);
      EXPECT_EQ(read[n].Defects(), "");
      if (peer != test::MailPeer::kReformime) {
        EXPECT_EQ(read[n].Header("Subject"), kSubject);
        EXPECT_EQ(read[n].Header("MIME-Version"), "1.0");
      }
      ASSERT_EQ(read[n].parts.size(), c.layout.size());
      bool single = c.layout.size() == 1;
      for (size_t i = 0; i < c.layout.size(); ++i) {
        const test::PeerPart& part = read[n].parts[i];
        EXPECT_EQ(part.depth, c.layout[i].first) << i;
        EXPECT_EQ(part.type, c.layout[i].second) << i;
        if (part.type == plain) {
          EXPECT_EQ(part.text, sent_text);  // it ends with a line end: no other is added
          EXPECT_EQ(part.charset, "utf-8");
        } else if (part.type == html && c.with_image) {
          EXPECT_EQ(part.text.find(image_path), std::string::npos);
          EXPECT_NE(part.text.find("<img src=cid:attach"), std::string::npos) << part.text;
        } else if (part.type == html) {
          EXPECT_EQ(part.text, WithLf(single ? html_plain + "\r\n" : html_plain));
        } else if (part.type == png) {
          EXPECT_EQ(part.payload, image);
          EXPECT_EQ(part.filename, "Photo Caf\xC3\xA9.PNG");
          if (peer != test::MailPeer::kReformime) {
            EXPECT_TRUE(part.content_id.starts_with("<attach")) << part.content_id;
          }
        } else if (part.type == pdf) {
          EXPECT_EQ(part.payload, attachment);
          EXPECT_EQ(part.filename, "R\xC3\xA9sum\xC3\xA9 2025.pdf");
        }
      }
    }
  }

  // What our own parser reads.
  for (size_t n = 0; n < std::size(cases); ++n) {
    CMime::CMimeMessage own;
    ParseOwn(paths[n], own);
    EXPECT_EQ(own.GetFieldValue("Subject"), kSubject);
    std::vector<const CMime::CMimeBody*> leaves;
    Leaves(own, leaves);
    ASSERT_EQ(leaves.size(), static_cast<size_t>(std::count_if(cases[n].layout.begin(), cases[n].layout.end(),
                                                                  [](const auto& p) { return !p.second.starts_with("multipart"); })));
    if (cases[n].with_attachment) {
      EXPECT_EQ(leaves.back()->Content(), attachment);
    }
  }
}

// The stored layout line by line: trace field, header order, MIME-Version before Content-Type, parameters folded
// before their blank, the delimiter right after the header, the text and HTML in their own multipart/alternative,
// base64 lines, the closing delimiters.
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
  ASSERT_GT(lines.size(), 19u);
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "--" + boundary);
  EXPECT_EQ(lines[18], "Content-Type: multipart/alternative;");
  ASSERT_TRUE(lines[19].starts_with(" boundary=\"__=_Part__00")) << lines[19];
  std::string inner = lines[19].substr(11, lines[19].size() - 12);
  EXPECT_NE(inner, boundary);
  const std::vector<std::string> rest = {
      "", "--" + inner,
      "Content-Type: text/plain;", " charset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "", "text",
      "--" + inner,
      "Content-Type: text/html;", " charset=\"utf-8\"", "Content-Transfer-Encoding: quoted-printable", "",
      "<p>html</p>",
      "--" + inner + "--", "",
      "--" + boundary,
      "Content-Transfer-Encoding: base64", "Content-Type: application/pdf;", " name=\"a.pdf\";",
      " charset=\"utf-8\"", "Content-Disposition: attachment;", " filename=\"a.pdf\"", "",
      base64.substr(0, 76), base64.substr(76), "", "--" + boundary + "--"};
  ASSERT_EQ(lines.size(), 20 + rest.size());
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(lines[20 + i], rest[i]) << i;
}

// The charset of a message: UTF-8 text is carried in the charset it names and labelled with it, read back to the
// same characters by Python's email package, GMime and reformime; a charset that lacks a character of the text,
// that iconv does not know, that is no charset name or whose line ends are not CR LF gives way to UTF-8; bytes that
// are no UTF-8 are taken to be in the charset when they are valid there, else each becomes U+FFFD.
TEST_F(EncodeMailTest, CharsetsCarryTheTextLabelledAndReadBackAsTheSameCharacters) {
  const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9"
                               "\xE3\x83\x88 abc";
  const std::string polish = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
  const std::string german = "J\xC3\xB6rg M\xC3\xBCller, caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me";
  const struct {
    std::string charset, text;
    std::string declared;  // the label of the text part
    std::string words;     // the charset header words are labelled with
    std::string read;      // the text as read back, when it is not the text given
  } cases[] = {
      {"utf-8", japanese, "utf-8", "utf-8", ""},
      {"iso-8859-1", german, "iso-8859-1", "iso-8859-1", ""},
      {"ISO-8859-1", german, "iso-8859-1", "ISO-8859-1", ""},
      {"koi8-r", russian, "koi8-r", "koi8-r", ""},
      {"shift_jis", japanese, "shift_jis", "shift_jis", ""},
      {"euc-jp", japanese, "euc-jp", "euc-jp", ""},
      {"iso-2022-jp", japanese, "iso-2022-jp", "iso-2022-jp", ""},  // each word a whole text, from ASCII to ASCII
      {"iso-8859-2", polish, "iso-8859-2", "iso-8859-2", ""},
      {"koi8-r", japanese, "utf-8", "utf-8", ""},  // koi8-r has no Japanese: the message goes out in UTF-8
      {"iso-8859-1", polish, "utf-8", "utf-8", ""},
      {"us-ascii", german, "utf-8", "utf-8", ""},
      {"x-unknown", russian, "utf-8", "utf-8", ""},
      {"", russian, "utf-8", "utf-8", ""},
      {"UTF8", russian, "utf-8", "utf-8", ""},
      {"utf-16", russian, "utf-8", "utf-8", ""},
      {"iso-8859-1//TRANSLIT", polish, "utf-8", "utf-8", ""},
      {"iso-8859-1", "caf\xE9 cr\xE8me", "iso-8859-1", "iso-8859-1", "caf\xC3\xA9 cr\xC3\xA8me"},
      {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "koi8-r", "koi8-r", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"utf-8", "caf\xE9 ok", "utf-8", "utf-8", "caf\xEF\xBF\xBD ok"},
  };
  auto subject_of = [](const std::string& text) { return text + " " + std::string(50, 's') + " " + text; };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    int h = CreateMail(0, kMailText);
    handles_.push_back(h);
    SetMessageField(h, "Charset", c.charset.c_str());
    SetMessageField(h, "Subject", subject_of(c.text).c_str());
    SetMessageField(h, "From", ("\"" + c.text + ", Jr.\" <a@example.com>").c_str());
    SetMessageField(h, "To", "b@example.com");
    SetMessageField(h, "MailBodyText", (c.text + "\r\n" + c.text).c_str());
    paths.push_back(Encode(h));
  }
  for (test::MailPeer peer : {test::MailPeer::kPython, test::MailPeer::kGMime, test::MailPeer::kReformime}) {
    std::vector<test::PeerMessage> read = test::ReadWithPeer(peer, paths);
    for (size_t n = 0; n < std::size(cases); ++n) {
      const auto& c = cases[n];
      SCOPED_TRACE(std::string(test::PeerName(peer)) + ": " + c.charset + " " + c.text);
      const std::string text = c.read.empty() ? c.text : c.read;
      ASSERT_TRUE(read[n].ok);
      EXPECT_EQ(read[n].Defects(), "");
      ASSERT_EQ(read[n].parts.size(), 1u);
      EXPECT_EQ(read[n].parts[0].charset, c.declared);
      EXPECT_EQ(read[n].parts[0].text, text + "\n" + text + "\n");
      if (peer == test::MailPeer::kReformime) continue;
      EXPECT_EQ(read[n].Header("Subject"), subject_of(text));
      ASSERT_EQ(read[n].mailboxes.size(), 2u);
      EXPECT_EQ(read[n].mailboxes[0].name, text + ", Jr.");
      EXPECT_EQ(read[n].mailboxes[0].address, "a@example.com");
    }
  }
  for (size_t n = 0; n < std::size(cases); ++n) {
    std::string stored = test::ReadFile(paths[n]);
    EXPECT_NE(stored.find("Subject: =?" + cases[n].words + "?"), std::string::npos) << cases[n].charset << "\n" << stored;
    std::string lower = stored;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(lower.find("charset=\"" + cases[n].declared + "\""), std::string::npos) << cases[n].charset;
  }
}

// Body files: the text-file reader's encodings, line breaks joined with CR LF; a file that does not open leaves the
// record's text.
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

// A message kept in the record holds the bytes the file would: for each body type, with an attachment and an image,
// the same message encoded both ways differs only in the values drawn at each encoding (the time, the identifier and
// the part boundaries). A ready-made message or an unknown handle is not encoded.
// Every line end of a body goes out as CR LF, whichever kind it was: a CR LF stays one line end, a CR before
// another CR or before nothing is one too; the message ends with a line end.
