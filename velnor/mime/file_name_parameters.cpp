#include "velnor/mime/file_name_parameters.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/charset_characters.h"
#include "velnor/mime/mime_encoded_word.h"

#include <algorithm>
#include <vector>

namespace velnor {

namespace {

// Characters of a value piece per line, so that " filename*NN*=...;" stays within 76 columns.
constexpr size_t kPieceLength = 56;
constexpr size_t kPlainLength = kPieceLength;

// Printable ASCII that reads back the same from a quoted string in every reader: no quote or backslash (some
// readers keep the backslash of a quoted pair) and nothing that looks like an encoded word.
bool IsPlainName(std::string_view name) {
  bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
  return !name.empty() && printable && name.find("=?") == std::string_view::npos;
}

// RFC 2231 attribute characters: printable ASCII but blank, "*", "'", "%" and the specials.
bool IsAttributeChar(char c) {
  return c > ' ' && c <= '~' && std::string_view("*'%()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
}

std::string PercentEscaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (IsAttributeChar(c)) {
      out += c;
      continue;
    }
    auto u = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
  return out;
}

// The name cut into pieces of at most kPieceLength written characters, whole characters of the charset in each.
std::vector<std::string> Pieces(std::string_view name, const std::string& charset, bool escaped, size_t first_room) {
  std::vector<std::string> pieces(1);
  size_t room = first_room;
  size_t start = 0;
  for (size_t end : CharacterEnds(charset, name)) {
    std::string written = escaped ? PercentEscaped(name.substr(start, end - start)) : std::string(name.substr(start, end - start));
    if (!pieces.back().empty() && pieces.back().size() + written.size() > room) {
      pieces.emplace_back();
      room = kPieceLength;
    }
    pieces.back() += written;
    start = end;
  }
  return pieces;
}

}  // namespace

void SetFileNameParameters(CMime::CMimeFieldEntry& type, CMime::CMimeFieldEntry& disposition, std::string_view name,
                           const std::string& charset) {
  if (IsPlainName(name)) {
    type.SetParameter("name", name);
    if (name.size() <= kPlainLength) {
      disposition.SetParameter("filename", name);
      return;
    }
    std::vector<std::string> pieces = Pieces(name, charset, false, kPieceLength);
    for (size_t i = 0; i < pieces.size(); ++i)
      disposition.AppendRawParameter("filename*" + std::to_string(i), '"' + pieces[i] + '"');
    return;
  }
  CMimeEncodedWord words(BestWordEncoding(name), charset);
  words.SetQuotedStrings(true);
  words.SetFirstWordRoom(76 - 7);  // after " name=\""
  words.SetInput(name, true);
  type.SetParameter("name", words.EncodeString());

  std::string prefix = charset + "''";
  std::vector<std::string> pieces = Pieces(name, charset, true, kPieceLength - std::min(prefix.size(), kPieceLength / 2));
  if (pieces.size() == 1) {
    disposition.AppendRawParameter("filename*", prefix + pieces[0]);
    return;
  }
  for (size_t i = 0; i < pieces.size(); ++i)
    disposition.AppendRawParameter("filename*" + std::to_string(i) + "*", (i == 0 ? prefix : "") + pieces[i]);
}

}  // namespace velnor
