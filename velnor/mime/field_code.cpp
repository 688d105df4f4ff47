/*
 * Turns a header value into its stored form and back, with subclasses steering both ways through
 * small virtual hooks. Encoding gathers the hooks' answers into a FieldEncoding and leaves the
 * work to AppendFieldValue; decoding runs CMimeEncodedWord over the input, then unfolds. The calls
 * that take a buffer build the whole string first and then copy it out.
 */
#include "velnor/mime/field_code.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_encoded_word.h"
#include "velnor/mime/out_buffer.h"

namespace velnor {

namespace {

constexpr int kNeverMet = 255;  // no ASCII byte, and 8-bit bytes never end a word

}  // namespace

CFieldCodeBase::CFieldCodeBase() : folding_(FoldingEnabled()) {}

bool CFieldCodeBase::IsFoldingPoint(char) const { return false; }
int CFieldCodeBase::InitialDelimiter() const { return 0; }

FieldSyntax CFieldCodeBase::Syntax() const { return FieldSyntax::kFreeText; }

std::string CFieldCodeBase::EncodeString() const {
  std::string out;
  FieldEncodingBuffers buffers;
  AppendEncoded(out, Input(), charset_, folding_, line_start_, buffers);
  return out;
}

void CFieldCodeBase::AppendEncoded(std::string& out, std::string_view value, std::string_view charset, bool folding,
                                   size_t column, FieldEncodingBuffers& buffers) const {
  // With neither charset nor folding the value goes out byte for byte, control characters
  // included.
  if (charset.empty() && !folding) {
    out += value;
    return;
  }
  char folding_points[128];
  size_t points = 0;
  // Zero is skipped because the encoder uses it to mean that no special came just before.
  for (int c = 1; c < 128; ++c)
    if (IsFoldingPoint(static_cast<char>(c))) folding_points[points++] = static_cast<char>(c);
  FieldEncoding how{charset, folding, Syntax(), std::string_view(folding_points, points), column};
  AppendFieldValue(out, value, how, buffers);
}

// Runs a full encoding, so asking for the length before Encode does that work twice.
size_t CFieldCodeBase::GetEncodeLength() const { return EncodeString().size(); }

size_t CFieldCodeBase::Encode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  buffer.Put(EncodeString());
  cut_ = buffer.cut();
  return buffer.written();
}

std::string CFieldCodeBase::DecodeString() {
  CMimeEncodedWord words;
  // Coders that scan words know quoted strings; free text is one word, its quotes are plain characters.
  words.SetQuotedStrings(InitialDelimiter() == 0);
  words.SetPhraseQuoting(Syntax() == FieldSyntax::kAddresses);
  words.SetInput(Input(), false);
  words.SetWordConverter(convert_);
  std::string text = words.DecodeString();
  // Replaces a charset set earlier, so a later EncodeString on this object uses the decoded one.
  charset_ = words.Charset();
  if (!folding_) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The break and the blanks after it become one blank: "a", CR LF, tab, "b" gives "a b". A lone
    // CR or LF stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      // A fold's white space is blanks and tabs; other control characters are text.
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      out += ' ';
      // Steps back because the loop's own increment follows; otherwise the first character after
      // the fold would be lost.
      --i;
      continue;
    }
    out += text[i];
  }
  return out;
}

size_t CFieldCodeBase::Decode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  buffer.Put(DecodeString());
  cut_ = buffer.cut();
  return buffer.written();
}

int CFieldCodeText::InitialDelimiter() const { return kNeverMet; }
FieldSyntax CFieldCodeText::Syntax() const { return FieldSyntax::kOneText; }

bool CFieldCodeAddress::IsFoldingPoint(char c) const { return c == ',' || c == ':'; }
FieldSyntax CFieldCodeAddress::Syntax() const { return FieldSyntax::kAddresses; }

bool CFieldCodeParameter::IsFoldingPoint(char c) const { return c == ';'; }
FieldSyntax CFieldCodeParameter::Syntax() const { return FieldSyntax::kParameters; }

}  // namespace velnor
