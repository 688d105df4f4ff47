// The parameters that name an attachment: plain names as they are, others as RFC 2231 pieces that never split a
// character or an escape, with an RFC 2047 name for older readers.
#include "velnor/mime/file_name_parameters.h"

#include "velnor/mime/charset_convert.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;
using velnor::CMime::CMimeFieldEntry;

namespace {

// Turns each %XX into the byte it names: "%C3%A9" gives the two bytes C3 A9. An escape cut short
// at the end stays as literal text, so a piece that ends inside one no longer joins up to the
// name. A % before two characters that are not hex makes std::stoi throw.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

TEST(FileNameParameters, PlainNamesStayAndOthersGoAsRfc2231) {
  // 50 + 1 + 19 = 70 characters, over the 56 a piece may hold: filename*0 gets the 50 a's, the
  // space and 5 b's, filename*1 the other 14 b's. The name parameter keeps the text whole.
  const std::string long_plain = std::string(50, 'a') + " " + std::string(19, 'b');
  const struct {
    std::string name, charset, type, disposition;
  } cases[] = {
      {"a.pdf", "utf-8", "application/pdf; name=\"a.pdf\"", "attachment; filename=\"a.pdf\""},
      {"a;b c.txt", "utf-8", "application/pdf; name=\"a;b c.txt\"", "attachment; filename=\"a;b c.txt\""},
      {"R\xC3\xA9sum\xC3\xA9.pdf", "utf-8", "application/pdf; name=\"=?utf-8?B?UsOpc3Vtw6kucGRm?=\"",
       "attachment; filename*=utf-8''R%C3%A9sum%C3%A9.pdf"},
      {"R\xE9sum\xE9.pdf", "iso-8859-1", "application/pdf; name=\"=?iso-8859-1?Q?R=E9sum=E9.pdf?=\"",
       "attachment; filename*=iso-8859-1''R%E9sum%E9.pdf"},
      {"say \"hi\".txt", "utf-8", "application/pdf; name=\"=?utf-8?Q?say=20=22hi=22.txt?=\"",
       "attachment; filename*=utf-8''say%20%22hi%22.txt"},
      {long_plain, "utf-8", "application/pdf; name=\"" + long_plain + "\"",
       "attachment; filename*0=\"" + long_plain.substr(0, 56) + "\"; filename*1=\"" + long_plain.substr(56) + "\""},
  };
  for (const auto& c : cases) {
    CMimeFieldEntry type("Content-Type", "application/pdf"), disposition("Content-Disposition", "attachment");
    SetFileNameParameters(type, disposition, c.name, c.charset);
    EXPECT_EQ(type.value, c.type) << c.name;
    EXPECT_EQ(disposition.value, c.disposition) << c.name;
    EXPECT_EQ(type.GetParameter("name").starts_with("=?"), c.type.find("=?") != std::string::npos);
  }
}

// Long names go in pieces of at most 56 characters; each piece holds whole escapes and whole characters.
TEST(FileNameParameters, PiecesHoldWholeCharacters) {
  std::string name;
  // One round is 18 bytes and 52 characters once escaped, so cuts at 56 drift through characters
  // of one to four bytes.
  for (int i = 0; i < 12; ++i) name += "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 ";
  CMimeFieldEntry type("Content-Type", "text/plain"), disposition("Content-Disposition", "attachment");
  SetFileNameParameters(type, disposition, name, "utf-8");
  std::string joined;
  int pieces = 0;
  for (;; ++pieces) {
    std::string piece = disposition.GetParameter("filename*" + std::to_string(pieces) + "*");
    // A missing parameter reads as "", so a gap in the numbering ends the loop early and leaves
    // joined short.
    if (piece.empty()) break;
    if (pieces == 0) {
      ASSERT_TRUE(piece.starts_with("utf-8''")) << piece;
      // The charset prefix stands on the first piece alone and does not count towards the 56.
      piece = piece.substr(7);
    }
    EXPECT_LE(piece.size(), 56u);
    std::string bytes = PercentDecoded(piece);
    // Joining would hide a character split over two pieces, so each piece is checked by itself.
    EXPECT_TRUE(IsValidUtf8(bytes)) << piece;
    joined += bytes;
  }
  EXPECT_GT(pieces, 3);
  EXPECT_EQ(joined, name);
}
