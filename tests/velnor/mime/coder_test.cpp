// Transfer-encoding coders: known vectors both ways, malformed input, and output bounded by the room given.
#include "tests/support/text.h"
#include "velnor/mime/charset_convert.h"
#include "velnor/mime/coder_registry.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_field_entry.h"
#include "velnor/mime/mime_code_7bit.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"
#include "velnor/mime/mime_code_uuencode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

// One row of a table: the text before coding and its coded form. Some tests check a row in both
// directions. The tables of malformed or loosely written input are only decoded, as an encoder
// would not produce their coded column.
struct Vector {
  std::string plain;
  std::string coded;
};

// Sets the input in the encoding direction, then collects the whole result. Setting the input
// starts the coder afresh, so the tests pass one object through Encode and Decode in turn.
std::string Encode(CMimeCodeBase& coder, const std::string& in) {
  coder.SetInput(in, true);
  return coder.CodeToString();
}

std::string Decode(CMimeCodeBase& coder, const std::string& in) {
  coder.SetInput(in, false);
  return coder.CodeToString();
}


// Gives n bytes drawn from the caller's generator. With text_like, of every 100 draws about 8 are
// blanks, 2 dots, 2 tabs, 2 "=", 4 bytes from 0x80 up and the rest lower-case letters: the
// characters that quoted-printable has to treat specially. That mix holds no CR or LF, so callers
// insert line breaks themselves. Without text_like any byte value can come, CR and LF included.
std::string RandomBytes(std::mt19937& random, size_t n, bool text_like) {
  std::string s(n, '\0');
  for (auto& c : s) {
    unsigned r = random() % 100;
    if (!text_like) c = static_cast<char>(random());
    else if (r < 8) c = ' ';
    else if (r < 10) c = '.';
    else if (r < 12) c = '\t';
    else if (r < 14) c = '=';
    else if (r < 18) c = static_cast<char>(0x80 + random() % 128);
    else c = static_cast<char>('a' + random() % 26);
  }
  return s;
}

}  // namespace

// An output line holds at most 76 characters, counting the "=" of a soft break. So 100 letters
// split after 75, and 74 letters followed by "=E9" would make 77, which moves the escape to the
// next line as a whole. A break normally falls after a blank, but not when the next line would
// then open with ".", so " .dotdotdot" is cut after " .dot" instead. Blanks and tabs are escaped
// only before a line end or at the end of the text, and dots only at the start of a line.
TEST(QuotedPrintable, EncodesKnownVectors) {
  const Vector cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a=b", "a=3Db"},
      {"ends with =", "ends with =3D"},
      {"caf\xC3\xA9", "caf=C3=A9"},
      {std::string("\x00\x7F\x80\xFF", 4), "=00=7F=80=FF"},
      {"trailing \r\nnext", "trailing=20\r\nnext"},
      {"tab\t\r\nnext", "tab=09\r\nnext"},
      {"last blank ", "last blank=20"},
      {"inner  blanks stay", "inner  blanks stay"},
      {"one\r\n.\r\ntwo", "one\r\n=2E\r\ntwo"},
      {".starts a line\r\n.x", "=2Estarts a line\r\n=2Ex"},
      {"a.b", "a.b"},
      {std::string(100, 'a'), std::string(75, 'a') + "=\r\n" + std::string(25, 'a')},
      {std::string(70, 'x') + " " + std::string(10, 'y'), std::string(70, 'x') + " =\r\n" + std::string(10, 'y')},
      {std::string(74, 'x') + "\xE9", std::string(74, 'x') + "=\r\n=E9"},
      {std::string(70, 'x') + " .dotdotdot", std::string(70, 'x') + " .dot=\r\ndotdot"},
      {"line one\r\nline two\r\n", "line one\r\nline two\r\n"},
      // Found by fuzzing: a blank opening a line, then 74 characters starting with "." (once a 77-character line).
      {std::string(75, 'a') + " ." + std::string(73, 'y') + "zz",
       std::string(75, 'a') + "=\r\n ." + std::string(73, 'y') + "=\r\nzz"},
  };
  for (const auto& [plain, coded] : cases) {
    CMimeCodeQP qp;
    EXPECT_EQ(Encode(qp, plain), coded) << plain;
    EXPECT_EQ(Decode(qp, coded), plain) << coded;
  }
}

// These rows are checked by decoding only. An "=" that starts no valid escape is dropped while the
// text after it stays, as in "bad=XYz"; with fewer than two characters left after it, the text
// ends there. An underscore stays an underscore, unlike in the Q encoding of header fields, where
// it stands for a blank.
TEST(QuotedPrintable, DecodesSoftBreaksAndMalformedEscapes) {
  const Vector cases[] = {
      {"Now's the time for all folk to come to the aid of their country.",
       "Now's the time =\r\nfor all folk to come=\r\n to the aid of their country."},
      {"xy", "x=\r\ny"},
      {"x\ny", "x=\ny"},        // "=" before a bare LF is dropped, the LF stays
      {"a\x3d" "b", "a=3db"},   // lower-case hex digits are an escape too
      {"\xC3\xA9\xC2\xA2", "=c3=A9=c2=a2"},
      {"badXYz", "bad=XYz"},
      {"abc", "abc="},          // "=" at the very end
      {"abc", "abc=4"},         // "=" with one character after it ends the text
      {"", "="},
      {"\xC3\xA9", "=C3=A9"},
      {"under_score", "under_score"},
  };
  for (const auto& [plain, coded] : cases) {
    CMimeCodeQP qp;
    EXPECT_EQ(Decode(qp, coded), plain) << coded;
  }
}

// The generator has a fixed seed, so every run draws the same 300 texts and a failure can be
// repeated.
TEST(QuotedPrintable, RandomTextRoundTripsInShortLines) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string plain = RandomBytes(random, random() % 400, true);
    // The first break goes in at position 0, so a text that is not empty opens with an empty line.
    // Each step is at least 3, more than the two characters inserted, so the loop gains on the
    // growing text and never splits a CRLF it has put in.
    for (size_t i = 0; i < plain.size(); i += 3 + random() % 90) plain.insert(i, "\r\n");
    CMimeCodeQP qp;
    qp.SetInput(plain, true);
    // The estimate must be taken while the input is set for encoding. It has to be an upper bound
    // of the coded size, not the exact size.
    size_t estimate = qp.GetEncodeLength();
    std::string coded = qp.CodeToString();
    EXPECT_LE(coded.size(), estimate);
    for (const std::string& line : test::CrLfLines(coded)) {
      EXPECT_LE(line.size(), 76u) << line;
      EXPECT_FALSE(line.starts_with('.')) << line;
      // An empty line has no last character, and back() on an empty string is undefined.
      if (!line.empty()) {
        EXPECT_TRUE(line.back() != ' ' && line.back() != '\t') << line;
      }
    }
    EXPECT_EQ(Decode(qp, coded), plain);
  }
}

// 57 bytes are 19 groups of three and give 19 * 4 = 76 characters, exactly one full line. The 58th
// byte therefore opens a second line, which holds one padded group of four.
TEST(Base64Content, EncodesInLinesOf76AndDecodes) {
  std::string bytes58(58, '\0');
  for (int i = 0; i < 58; ++i) bytes58[i] = static_cast<char>(i * 7);
  std::string bytes57 = bytes58.substr(0, 57);
  // Built without the argument, the coder adds no line ends. That lets it supply the expected
  // characters, to which the table adds the CRLF after each line, the last one included.
  CMimeCodeBase64 plain;
  std::string line57 = Encode(plain, bytes57);
  ASSERT_EQ(line57.size(), 76u);
  const Vector cases[] = {
      {"", ""},
      {"f", "Zg==\r\n"},
      {"foobar", "Zm9vYmFy\r\n"},
      {bytes57, line57 + "\r\n"},
      {bytes58, line57 + "\r\n" + Encode(plain, bytes58.substr(57)) + "\r\n"},
  };
  for (const auto& [bytes, coded] : cases) {
    CMimeCodeBase64 lines(true);
    EXPECT_EQ(Encode(lines, bytes), coded);
    EXPECT_EQ(Decode(lines, coded), bytes);
    // Decode has left the coder set to the coded text, so the bytes are set again for encoding
    // before the estimate is asked for.
    lines.SetInput(bytes, true);
    EXPECT_LE(coded.size(), lines.GetEncodeLength());
  }
}

// Only whole bytes come out. "Zm9" carries 18 bits, which give "fo" and leave two bits that are
// dropped; a single "Z" carries six bits and gives nothing.
TEST(Base64Content, DecodingSkipsWhiteSpaceAndStopsAtStrayCharacters) {
  const Vector cases[] = {
      {"foobar", "Zm9v\r\nYmFy"},
      {"foobar", "Zm9v YmFy\t\r\n"},  // white space added by transports carries nothing
      {"foob", "Zm9vYg=="},
      {"foo", "Zm9v!YmFy"},           // decoding ends at a character outside the alphabet
      {"fo", "Zm9=YmFy"},             // and at the first "="
      {"", "Z"},
      {"", ""},
      {"", "===="},
  };
  for (const auto& [bytes, coded] : cases) {
    CMimeCodeBase64 coder(true);
    EXPECT_EQ(Decode(coder, coded), bytes) << coded;
  }
}

// The line break is put in before the blank, which then opens the next line, so no character of
// the text is lost. A line without a usable blank stays long, however long it is.
TEST(SevenBit, BreaksLongLinesBeforeTheirLastBlankOnly) {
  const Vector cases[] = {
      {"", ""},
      {"short line\r\n", "short line\r\n"},
      {std::string(70, 'x') + " " + std::string(10, 'y'), std::string(70, 'x') + "\r\n " + std::string(10, 'y')},
      {std::string(100, 'x'), std::string(100, 'x')},
      {" " + std::string(100, 'x'), " " + std::string(100, 'x')},  // a blank that opens the line is no break point
      {"\xC3\xA9 8-bit bytes are copied", "\xC3\xA9 8-bit bytes are copied"},
  };
  for (const auto& [plain, coded] : cases) {
    CMimeCode7bit coder;
    EXPECT_EQ(Encode(coder, plain), coded);
    // The breaks added by encoding stay in the decoded text, so the result is compared with the
    // coded form and not with the plain one.
    EXPECT_EQ(Decode(coder, coded), coded);  // decoding copies
  }
}

// The first character of a line gives its byte count: "#" is 35 - 32 = 3. The characters "0V%T"
// stand for 16, 54, 5 and 52, whose 24 bits are the bytes of "Cat". A "`" counts as zero and ends
// the data, so text after it is ignored.
TEST(Uuencode, DecodesLinesAndStoresUnchanged) {
  const Vector cases[] = {
      {"Cat", "#0V%T\r\n`\r\nend\r\n"},
      {"Cat", "#0V%T"},
      {"Ca", "#0V%"},                          // a short group still gives its whole bytes
      {"", ""},
      {"", "`\r\nend\r\n"},
      {"CatCat", "#0V%T\r\n#0V%T\r\n`\r\nend\r\n"},
      {"Cat", "#0V%T\r\n`\r\nend\r\ntrailing text"},
  };
  for (const auto& [plain, coded] : cases) {
    CMimeCodeUUEncode coder;
    EXPECT_EQ(Decode(coder, coded), plain) << coded;
    // Encoding copies its input, so text that is already uuencoded goes through as it is.
    EXPECT_EQ(Encode(coder, coded), coded);
  }
}

// Every coder, given every room from 0 to more than enough: nothing written past the room, the output a prefix of
// the whole output, and a cut reported exactly when the output did not fit.
TEST(Coders, NeverWritePastTheRoomGiven) {
  // Factories rather than objects, so that each input and direction gets a coder with no state
  // from the run before.
  std::vector<std::function<std::unique_ptr<CMimeCodeBase>()>> makers = {
      [] { return std::make_unique<CMimeCodeBase>(); },      [] { return std::make_unique<CMimeCode7bit>(); },
      [] { return std::make_unique<CMimeCodeQP>(); },        [] { return std::make_unique<CMimeCodeBase64>(true); },
      [] { return std::make_unique<CMimeCodeBase64>(false); }, [] { return std::make_unique<CMimeCodeUUEncode>(); },
  };
  std::mt19937 random(5);
  std::string text = RandomBytes(random, 300, true);
  for (size_t i = 0; i < text.size(); i += 97) text.insert(i, "\r\n");
  // Each input is also run through the decoders, for which it is mostly malformed. The last one is
  // a long line whose only blank stands near its end, the shape that makes the 7bit coder insert a
  // break.
  const std::string inputs[] = {text, RandomBytes(random, 200, false), std::string(200, 'w') + " x"};
  for (auto& make : makers) {
    for (bool encoding : {true, false}) {
      for (const std::string& input : inputs) {
        auto coder = make();
        coder->SetInput(input, encoding);
        std::string whole = coder->CodeToString();
        // The rooms run through one byte too few, the exact size and two bytes to spare. The input
        // is set once, so each call of Code has to start again from its beginning.
        for (size_t room = 0; room <= whole.size() + 2; ++room) {
          // Eight marker bytes follow the room; a write just past it would change them.
          std::string buffer(room + 8, '#');
          size_t n = coder->Code(buffer.data(), room);
          ASSERT_LE(n, room);
          ASSERT_EQ(buffer.substr(room), std::string(8, '#'));
          // n may be smaller than the room, as a coder may stop before a unit that does not fit.
          // What it did write must still match the start of the whole output.
          ASSERT_EQ(buffer.substr(0, n), whole.substr(0, n));
          // An exact fit is not a cut: with 10 bytes of output, room 9 reports one and room 10
          // does not.
          ASSERT_EQ(coder->WasCut(), room < whole.size()) << room;
          if (room >= whole.size()) {
            ASSERT_EQ(n, whole.size());
          }
        }
      }
    }
  }
}

TEST(CoderRegistry, LooksUpNamesIgnoringCase) {
  // A registry of its own, so the coders registered below do not reach the shared instance that
  // other tests use.
  CMimeCoderRegistry registry;
  auto coded = [&](std::string_view name, const std::string& in) {
    auto coder = registry.CreateContentCoder(name);
    return Encode(*coder, in);
  };
  EXPECT_EQ(coded("BASE64", "foo"), "Zm9v\r\n");
  EXPECT_EQ(coded("Quoted-Printable", "a=b"), "a=3Db");
  EXPECT_EQ(coded("x-unknown", "a=b"), "a=b");
  // Before "7bit" is registered, an empty name copies like any unknown one.
  std::string long_line = std::string(80, 'a') + " b";
  EXPECT_EQ(coded("", long_line), long_line);
  registry.RegisterContentCoder("7BIT", [] { return std::unique_ptr<CMimeCodeBase>(new CMimeCode7bit); });
  // An empty name now gives the 7bit coder, in line with MIME's default for a part that names no
  // transfer encoding.
  EXPECT_EQ(coded("", long_line), std::string(80, 'a') + "\r\n b");
  EXPECT_EQ(coded("7bit", long_line), std::string(80, 'a') + "\r\n b");

  EXPECT_EQ(typeid(*registry.CreateFieldCoder("subject")), typeid(CFieldCodeText));
  EXPECT_EQ(typeid(*registry.CreateFieldCoder("RESENT-CC")), typeid(CFieldCodeAddress));
  EXPECT_EQ(typeid(*registry.CreateFieldCoder("Content-Disposition")), typeid(CFieldCodeParameter));
  EXPECT_EQ(typeid(*registry.CreateFieldCoder("X-Mailer")), typeid(CFieldCodeBase));
  // The shared coders follow the same pairs; one replaced stays usable by whoever holds it.
  EXPECT_EQ(typeid(registry.SharedFieldCoder("subject")), typeid(CFieldCodeText));
  EXPECT_EQ(typeid(registry.SharedFieldCoder("RESENT-CC")), typeid(CFieldCodeAddress));
  EXPECT_EQ(typeid(registry.SharedFieldCoder("Content-Disposition")), typeid(CFieldCodeParameter));
  EXPECT_EQ(typeid(registry.SharedFieldCoder("X-Mailer")), typeid(CFieldCodeBase));
  // This reference is taken before "SUBJECT" is registered anew and read again at the end, where
  // it must still reach the old text coder.
  const CFieldCodeBase& subject = registry.SharedFieldCoder("Subject");
  registry.RegisterFieldCoder("x-mailer", [] { return std::unique_ptr<CFieldCodeBase>(new CFieldCodeText); });
  registry.RegisterFieldCoder("SUBJECT", [] { return std::unique_ptr<CFieldCodeBase>(new CFieldCodeAddress); });
  EXPECT_EQ(typeid(*registry.CreateFieldCoder("X-Mailer")), typeid(CFieldCodeText));
  // The fallback coder was already handed out for this name above, so a lookup must not keep that
  // earlier answer once a coder is registered.
  EXPECT_EQ(typeid(registry.SharedFieldCoder("X-Mailer")), typeid(CFieldCodeText));
  EXPECT_EQ(typeid(registry.SharedFieldCoder("subject")), typeid(CFieldCodeAddress));
  EXPECT_EQ(subject.Syntax(), FieldSyntax::kOneText);
}

// A stored field reads as the coder registered for its name says, at the time it is stored.
TEST(CoderRegistry, StoredFieldsFollowTheRegisteredCoder) {
  const bool folding = FoldingEnabled();
  // The two results differ only in where the address coder folds, so folding must be on. The
  // switch outlives this test, hence its old value is put back afterwards.
  SetFoldingEnabled(true);
  const CMime::CMimeFieldEntry entry("X-Velnor-List", "a@example.com, b@example.com", "utf-8");
  FieldEncodingBuffers buffers;
  std::string before, after;
  entry.AppendTo(before, buffers);
  // The same entry is written before and after this call, which shows that the coder is looked up
  // when the field is stored and not when the entry is built. The registration stays in the shared
  // registry after the test, so it uses a field name of its own.
  CMimeCoderRegistry::Instance().RegisterFieldCoder(
      "x-velnor-list", [] { return std::unique_ptr<CFieldCodeBase>(new CFieldCodeAddress); });
  entry.AppendTo(after, buffers);
  SetFoldingEnabled(folding);
  EXPECT_EQ(before, "X-Velnor-List: a@example.com, b@example.com\r\n");
  EXPECT_EQ(after, "X-Velnor-List: a@example.com,\r\n b@example.com\r\n");
}

// Four threads look up and use a coder 2000 times each, and each registers the 7bit coders halfway
// through, while the others may be looking up.
TEST(CoderRegistry, RegisteringWhileOthersLookUpIsSafe) {
  std::vector<std::thread> threads;
  // Threads add to this count, which is read only after all of them have been joined.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        auto coder = CMimeCoderRegistry::Instance().CreateContentCoder("base64");
        if (Encode(*coder, "foo") != "Zm9v\r\n") ++wrong;
        if (i == 1000) RegisterSevenBitCoders();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_NE(dynamic_cast<CMimeCode7bit*>(CMimeCoderRegistry::Instance().CreateContentCoder("8BIT").get()), nullptr);
}

// UTF-8 is checked to the last byte, however much ASCII comes before a bad sequence.
TEST(Utf8Check, ABadSequenceIsFoundWhereverItStands) {
  const std::string ascii(5000, 'a');
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {ascii, true},
      {ascii + "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {ascii + "\x80", false},          // a continuation byte alone
      {ascii + "\xC3", false},          // a sequence cut at the end
      {ascii + "\xC3" + ascii, false},  // ... or by ASCII
      {"\xFF" + ascii, false},
      {ascii + "\xC0\xAF", false},      // an overlong form
  };
  // A failure prints the row's index, as most of the texts are over 5000 characters long. In the
  // last row, C0 AF spells "/" (0x2F) in two bytes although one is enough, which UTF-8 forbids.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(velnor::IsValidUtf8(cases[i].text), cases[i].valid) << i;
}
