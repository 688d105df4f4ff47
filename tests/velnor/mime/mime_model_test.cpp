// The message model: fields and parameters, boundaries, the stored layout, and parsing it back.
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_message.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;
using namespace velnor::CMime;

namespace {

// Sets header folding for a scope and puts the earlier setting back at its end, also when an
// ASSERT leaves the test early. The setting lives outside the message objects, so without this it
// would carry over into later tests.
class ScopedFolding {
 public:
  explicit ScopedFolding(bool on) : before_(FoldingEnabled()) { SetFoldingEnabled(on); }
  ~ScopedFolding() { SetFoldingEnabled(before_); }

 private:
  bool before_;
};

// Passes on Load's result, the number of characters read, which the tests compare with the text's
// length to see where parsing stopped.
ptrdiff_t Load(CMimeHeader& target, const std::string& text) { return target.Load(text.data(), text.size()); }

// A message with every kind of part: nested multipart, quoted-printable and base64 content, parameters that need
// quoting, non-ASCII header words.
void BuildSample(CMimeMessage& message) {
  // The literal is broken before the "e" because a hex escape takes every hex digit that follows:
  // \x9Fe would be read as one value too large for a char.
  message.SetFieldValue("Subject", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", "utf-8");
  message.SetFieldValue("From", "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>", "utf-8");
  message.SetFieldValue("To", "a@example.com, b@example.com", "utf-8");
  // The boundary has to be there before the message is stored; a multipart body with parts and no
  // boundary makes Store return -1.
  message.SetMultipartBoundary();
  CMimeBody* text = message.CreatePart();
  text->SetFieldValue("Content-Type", "text/plain");
  text->FindField("Content-Type")->SetParameter("charset", "utf-8");
  text->SetFieldValue("Content-Transfer-Encoding", "quoted-printable");
  // Holds what quoted-printable must carry through unchanged: non-ASCII bytes, a line with a
  // single dot, a line longer than an encoded line may be, a space before a line end, and a last
  // line without CR LF.
  text->SetContent("Line one with caf\xC3\xA9\r\n.\r\n" + std::string(120, 'x') + " trailing \r\nend");
  CMimeBody* alternative = message.CreatePart();
  alternative->SetFieldValue("Content-Type", "multipart/alternative");
  alternative->SetMultipartBoundary();
  CMimeBody* plain = alternative->CreatePart();
  plain->SetFieldValue("Content-Type", "text/plain");
  plain->SetContent("plain alternative");
  CMimeBody* html = alternative->CreatePart();
  html->SetFieldValue("Content-Type", "text/html");
  html->SetFieldValue("Content-Transfer-Encoding", "quoted-printable");
  html->SetContent("<p>html = alternative</p>");
  CMimeBody* file = message.CreatePart();
  file->SetFieldValue("Content-Transfer-Encoding", "base64");
  CMimeFieldEntry type("Content-Type", "application/octet-stream", "utf-8");
  // The quotes need escaping inside the parameter, and the semicolon must not be taken for the
  // start of the next one.
  type.SetParameter("name", "my \"quoted\" file; v2.bin");
  file->SetField(type);
  CMimeFieldEntry disposition("Content-Disposition", "attachment", "utf-8");
  disposition.SetParameter("filename", "my \"quoted\" file; v2.bin");
  file->SetField(disposition);
  std::string bytes;
  // 37 is odd, so the low eight bits of i * 37 run through all 256 byte values, zero included,
  // before the last 44 bytes repeat the first ones.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 37);
  file->SetContent(bytes);
}

}  // namespace

TEST(MimeHeader, SetFieldReplacesInPlaceIgnoringCase) {
  CMimeHeader header;
  header.SetFieldValue("To", "a@x");
  header.SetFieldValue("Subject", "one");
  // The second spelling replaces the name, value and charset of the existing entry, which keeps
  // its place after To.
  header.SetFieldValue("SUBJECT", "two", "utf-8");
  ASSERT_EQ(header.Fields().size(), 2u);
  EXPECT_EQ(header.Fields()[1].name, "SUBJECT");
  EXPECT_EQ(header.Fields()[1].value, "two");
  EXPECT_EQ(header.Fields()[1].charset, "utf-8");
  // FindField points at the stored entry itself, which is why BuildSample can set a parameter
  // through it.
  EXPECT_EQ(header.FindField("subject"), &header.Fields()[1]);
  EXPECT_EQ(header.FindField("Cc"), nullptr);
  EXPECT_EQ(header.GetFieldValue("Cc"), "");
}

TEST(MimeFieldEntry, SetsParametersBetweenQuotes) {
  CMimeFieldEntry type("Content-Type", "text/plain");
  type.SetParameter("charset", "utf-8");
  EXPECT_EQ(type.value, "text/plain; charset=\"utf-8\"");
  // The parameter is found ignoring case, and its first spelling stays in the value.
  type.SetParameter("CHARSET", "koi8-r");
  EXPECT_EQ(type.value, "text/plain; charset=\"koi8-r\"");
  type.SetParameter("name", "a \"b\" \\c;d");
  EXPECT_EQ(type.value, "text/plain; charset=\"koi8-r\"; name=\"a \\\"b\\\" \\\\c;d\"");
  EXPECT_EQ(type.GetParameter("name"), "a \"b\" \\c;d");
  // A value that comes with its quotes is not quoted a second time, and reading it takes them off.
  type.SetParameter("boundary", "\"already quoted\"");
  EXPECT_EQ(type.GetParameter("boundary"), "already quoted");
  EXPECT_TRUE(type.value.ends_with("; boundary=\"already quoted\"")) << type.value;
}

// A parameter name must match as a whole, so xcharset does not answer for charset, and a semicolon
// between quotes does not end a value. Missing parameters and empty ones both read as "", so a
// caller cannot tell them apart this way.
TEST(MimeFieldEntry, FindsParametersInWrittenValues) {
  const struct {
    std::string value, parameter, expected;
  } cases[] = {
      {"multipart/mixed; boundary=\"abc\"", "boundary", "abc"},
      {"multipart/mixed;boundary=abc;x=y", "boundary", "abc"},
      {"text/plain; name=\"a;b=c\"; charset=x", "charset", "x"},
      {"text/plain; name=\"a;b=c\"; charset=x", "name", "a;b=c"},
      {"text/plain; xcharset=1; charset=2", "charset", "2"},
      {"text/plain; charset =x", "charset", "x"},
      {"text/plain;\r\n\tcharset=\"utf-8\"", "charset", "utf-8"},
      {"text/plain; format; charset=x", "charset", "x"},   // a parameter without a value
      {"text/plain; charset=us-ascii (comment)", "charset", "us-ascii"},
      {"text/plain; name=\"unterminated", "name", "unterminated"},
      {"text/plain; name=\"\"", "name", ""},
      {"text/plain", "charset", ""},
      {"text/plain; charset", "charset", ""},
      {"text/plain; charset=", "charset", ""},
  };
  for (const auto& c : cases) {
    CMimeFieldEntry entry("Content-Type", c.value);
    EXPECT_EQ(entry.GetParameter(c.parameter), c.expected) << c.value;
  }
}

TEST(MimeBody, BoundariesCarryACounterThatRunsOneToNine) {
  // multipart/mixed; boundary="__=_Part__00C_RRRRRR.RRRRRR" with the counter C and two six-digit draws.
  auto counter_of = [](const std::string& value) {
    const std::string head = "multipart/mixed; boundary=\"__=_Part__00";
    // After the head come 15 characters and the closing quote: the counter at 0, "_" at 1, six
    // digits, "." at 8 and six more digits. The lambda returns -1 for any other form.
    if (value.size() != head.size() + 16 || !value.starts_with(head) || value.back() != '"') return -1;
    std::string rest = value.substr(head.size(), 15);
    for (size_t i = 0; i < rest.size(); ++i) {
      bool digit = rest[i] >= '0' && rest[i] <= '9';
      if (i == 1 ? rest[i] != '_' : i == 8 ? rest[i] != '.' : !digit) return -1;
    }
    return rest[0] - '0';
  };
  // 0 means that no counter has been seen yet. The first one may be anything from 1 to 9, since
  // bodies made earlier in the same process may have moved the counter on.
  int previous = 0;
  // Ten values give nine steps, one full turn of the counter, so the step from 9 back to 1 is
  // tested wherever the run starts.
  for (int i = 0; i < 10; ++i) {
    CMimeBody body;
    // On odd rounds the body starts as text/plain, and setting the boundary must turn it into
    // multipart/mixed.
    if (i % 2) body.SetFieldValue("Content-Type", "text/plain");
    body.SetMultipartBoundary();
    ASSERT_EQ(body.Fields().size(), 1u);
    int counter = counter_of(body.Fields()[0].value);
    ASSERT_GE(counter, 1) << body.Fields()[0].value;
    if (previous) {
      EXPECT_EQ(counter, previous % 9 + 1);
    }
    previous = counter;
  }
  CMimeBody related;
  // A type that is already multipart keeps its spelling and its other parameters; the boundary is
  // added at the end.
  related.SetFieldValue("Content-Type", "Multipart/Related; type=\"text/html\"");
  related.SetMultipartBoundary();
  EXPECT_TRUE(related.GetFieldValue("Content-Type").starts_with("Multipart/Related; type=\"text/html\"; boundary="));
}

TEST(MimeBody, MediaTypes) {
  const std::pair<std::string, int> cases[] = {
      {"text/plain", kMediaText},       {"IMAGE/png", kMediaImage},     {"multipart/mixed", kMediaMultipart},
      {"application/pdf", kMediaApplication}, {"message/rfc822", kMediaMessage}, {"uuencode", kMediaUuencode},
      {"x-custom/thing", kMediaOther},
  };
  for (const auto& [value, type] : cases) {
    CMimeHeader header;
    header.SetFieldValue("Content-Type", value);
    EXPECT_EQ(header.GetMediaType(), type) << value;
  }
  CMimeHeader none;
  // Without a Content-Type field a body counts as text, both as a number and by name.
  EXPECT_EQ(none.GetMediaType(), kMediaText);
  EXPECT_EQ(none.GetMainType(), "text");
  none.SetFieldValue("Content-Type", "image/png");
  EXPECT_EQ(none.GetMainType(), "image");
}

TEST(MimeBody, StoresTheLayoutWithDelimitersAfterTheHeader) {
  // The expected text has the boundary on a continuation line, which depends on folding being on.
  ScopedFolding folding(true);
  CMimeMessage message;
  message.SetFieldValue("Subject", "hi");
  message.SetFieldValue("Content-Type", "multipart/mixed; boundary=\"B\"");
  CMimeBody* one = message.CreatePart();
  one->SetFieldValue("Content-Type", "text/plain");
  one->SetContent("first");
  CMimeBody* two = message.CreatePart();
  two->SetFieldValue("Content-Transfer-Encoding", "base64");
  two->SetContent("second");
  // The empty line that ends the header also serves the first delimiter, which adds no CR LF of
  // its own. Later delimiters start with one. The base64 text ends its own line too, so an empty
  // line stands between "c2Vjb25k" and the closing delimiter.
  EXPECT_EQ(message.StoreToString(),
            "Subject: hi\r\nContent-Type: multipart/mixed;\r\n boundary=\"B\"\r\n\r\n"
            "--B\r\nContent-Type: text/plain\r\n\r\nfirst"
            "\r\n--B\r\nContent-Transfer-Encoding: base64\r\n\r\nc2Vjb25k\r\n"
            "\r\n--B--\r\n");
}

TEST(MimeBody, StoreFailsWhenItDoesNotFitOrHasNoBoundary) {
  CMimeMessage message;
  BuildSample(message);
  // GetLength gives room enough for the stored text, while Store returns the length really
  // written; the failing sizes below are taken from that second number.
  size_t estimate = message.GetLength();
  std::string whole(estimate, '\0');
  ptrdiff_t n = message.Store(whole.data(), whole.size());
  ASSERT_GT(n, 0);
  for (size_t room : {size_t{0}, size_t{10}, static_cast<size_t>(n) / 2, static_cast<size_t>(n) - 1}) {
    // The 16 marks after the room given must survive, which shows that a Store that fails has not
    // written past its limit.
    std::string buffer(room + 16, '#');
    EXPECT_LE(message.Store(buffer.data(), room), 0) << room;
    EXPECT_EQ(buffer.substr(room), std::string(16, '#')) << room;
  }
  CMimeBody no_boundary;
  no_boundary.SetFieldValue("Content-Type", "multipart/mixed");
  no_boundary.CreatePart();
  std::string buffer(no_boundary.GetLength(), '\0');
  // The buffer is large enough here, so the missing boundary alone causes the -1.
  EXPECT_EQ(no_boundary.Store(buffer.data(), buffer.size()), -1);
}

// Storing what was parsed must give the same bytes again, with folding off and on. One scope
// covers the building, storing and loading of a round, because the setting affects both the
// written lines and how Load reads folded values.
TEST(MimeBody, BuildStoreParseStoreIsStable) {
  for (bool folding : {false, true}) {
    ScopedFolding scope(folding);
    CMimeMessage built;
    BuildSample(built);
    std::string first = built.StoreToString();
    ASSERT_FALSE(first.empty());
    CMimeMessage parsed;
    ASSERT_EQ(Load(parsed, first), static_cast<ptrdiff_t>(first.size()));
    EXPECT_EQ(parsed.StoreToString(), first) << "folding " << folding;

    EXPECT_EQ(parsed.GetFieldValue("Subject"), built.GetFieldValue("Subject"));
    // The charset is not a field of its own in the stored text; parsing gets it back from the
    // encoded word.
    EXPECT_EQ(parsed.FindField("Subject")->charset, "utf-8");
    ASSERT_EQ(parsed.Parts().size(), 3u);
    EXPECT_EQ(parsed.Parts()[0]->Content(), built.Parts()[0]->Content());
    const CMimeBody& alternative = *parsed.Parts()[1];
    ASSERT_EQ(alternative.Parts().size(), 2u);
    EXPECT_EQ(alternative.Parts()[0]->Content(), "plain alternative");
    EXPECT_EQ(alternative.Parts()[1]->Content(), "<p>html = alternative</p>");
    EXPECT_EQ(parsed.Parts()[2]->Content(), built.Parts()[2]->Content());
    EXPECT_EQ(parsed.Parts()[2]->GetParameter("Content-Disposition", "filename"), "my \"quoted\" file; v2.bin");
  }
}

TEST(MimeBody, ParsesPreambleEpilogueAndUnclosedBodies) {
  const std::string message =
      "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
      "preamble\r\n--XX  \r\n\r\nfirst\r\n--XX\r\nContent-Type: text/html\r\n\r\nsecond\r\n--XX--\r\nepilogue";
  CMimeMessage parsed;
  // The 8 characters of "epilogue" are left unread. Spaces after a delimiter are allowed, and the
  // CR LF before a delimiter belongs to the delimiter for a part, yet stays in the preamble's
  // content.
  EXPECT_EQ(Load(parsed, message), static_cast<ptrdiff_t>(message.size() - 8));  // up to the closing line
  EXPECT_EQ(parsed.Content(), "preamble\r\n");
  ASSERT_EQ(parsed.Parts().size(), 2u);
  EXPECT_EQ(parsed.Parts()[0]->Content(), "first");
  EXPECT_EQ(parsed.Parts()[1]->Content(), "second");

  const std::string unclosed = "Content-Type: multipart/mixed; boundary=X\r\n\r\n--X\r\n\r\nonly";
  CMimeMessage open;
  // The end of the text closes the open part, and everything counts as read.
  EXPECT_EQ(Load(open, unclosed), static_cast<ptrdiff_t>(unclosed.size()));
  ASSERT_EQ(open.Parts().size(), 1u);
  EXPECT_EQ(open.Parts()[0]->Content(), "only");

  const std::string empty_part = "Content-Type: multipart/mixed; boundary=X\r\n\r\n--X\r\n--X--\r\n";
  // Two delimiters in a row still make a part, one with no fields and no content.
  CMimeMessage empty;
  EXPECT_EQ(Load(empty, empty_part), static_cast<ptrdiff_t>(empty_part.size()));
  ASSERT_EQ(empty.Parts().size(), 1u);
  EXPECT_EQ(empty.Parts()[0]->Content(), "");
}

// Each file between "begin" and "end" becomes a part named after its begin line, and the text
// before it loses its trailing empty lines. The "#" that starts a data line stands for 3 bytes, so
// one line gives "Cat" and two give "CatCat".
TEST(MimeBody, ParsesUuencodedFilesInAText) {
  const std::string message =
      "Subject: files\r\n\r\nSee the files.\r\n\r\nbegin 644 cat.txt\r\n#0V%T\r\n`\r\nend\r\n"
      "\r\nbegin 600 two.txt\r\n#0V%T\r\n#0V%T\r\n`\r\nend\r\n";
  CMimeMessage parsed;
  EXPECT_EQ(Load(parsed, message), static_cast<ptrdiff_t>(message.size()));
  EXPECT_EQ(parsed.Content(), "See the files.");
  ASSERT_EQ(parsed.Parts().size(), 2u);
  EXPECT_EQ(parsed.Parts()[0]->GetParameter("Content-Type", "name"), "cat.txt");
  EXPECT_EQ(parsed.Parts()[0]->GetFieldValue("Content-Transfer-Encoding"), "uuencode");
  EXPECT_EQ(parsed.Parts()[0]->Content(), "Cat");
  EXPECT_EQ(parsed.Parts()[1]->Content(), "CatCat");
  // A body marked uuencode is stored as it is.
  CMimeBody body;
  body.SetFieldValue("Content-Transfer-Encoding", "uuencode");
  body.SetContent("#0V%T\r\n");
  EXPECT_EQ(body.StoreToString(), "Content-Transfer-Encoding: uuencode\r\n\r\n#0V%T\r\n");
}

TEST(MimeHeader, LoadsFoldedFieldsAndRejectsUnfinishedLines) {
  const std::string block = "Subject: one\r\n two\r\nX-Empty:\r\nTo: a@x\r\n\r\nbody";
  {
    ScopedFolding folding(false);
    CMimeHeader header;
    // Load stops after the empty line, so the 4 characters of "body" stay unread for the caller.
    EXPECT_EQ(Load(header, block), static_cast<ptrdiff_t>(block.size() - 4));
    EXPECT_EQ(header.GetFieldValue("Subject"), "one\r\n two");
    EXPECT_EQ(header.GetFieldValue("X-Empty"), "");
    EXPECT_EQ(header.GetFieldValue("To"), "a@x");
  }
  {
    ScopedFolding folding(true);
    CMimeHeader header;
    Load(header, block);
    // With folding on, the line break goes and the space that starts the continuation line stays;
    // with it off, the value keeps both.
    EXPECT_EQ(header.GetFieldValue("Subject"), "one two");
  }
  // A line without its CR LF makes the whole load return 0, even after a complete field. "Subject:
  // x" and its line end are 10 + 2 = 12 characters.
  const std::pair<std::string, ptrdiff_t> cases[] = {
      {"Subject: no line end", 0},
      {"Subject: x\r\nTo: no line end", 0},
      {"Subject: x\r\n", 12},          // the text may end without the empty line
      {"\r\n", 2},                     // no fields at all
      {"", 0},
      {"no colon here\r\n\r\n", 17},  // a line without a colon is a field without a name
  };
  for (const auto& [text, result] : cases) {
    CMimeHeader header;
    EXPECT_EQ(Load(header, text), result) << text;
  }
}

TEST(MimeHeader, FieldValuesCannotStartNewFields) {
  CMimeHeader header;
  // CR and LF each become a space, so "hello\r\nBcc" is stored with two spaces and remains one
  // Subject line.
  header.SetFieldValue("Subject", "hello\r\nBcc: victim@example.com\nX: y\r");
  // A line break followed by a tab is a proper fold and is kept, as a reader takes the next line
  // for part of the same value.
  header.SetFieldValue("X-Trace", "kept fold\r\n\tsecond line");
  // In a name the CR and LF are dropped, not replaced, which leaves "X-BadName".
  header.SetFieldValue("X-Bad\r\nName", "v");
  EXPECT_EQ(header.StoreToString(),
            "Subject: hello  Bcc: victim@example.com X: y \r\nX-Trace: kept fold\r\n\tsecond line\r\n"
            "X-BadName: v\r\n\r\n");
}
