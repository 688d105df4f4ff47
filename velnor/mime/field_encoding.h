// A header value in its stored form: text that is not printable ASCII (8-bit bytes, control characters and the
// escapes of ISO-2022 charsets) as encoded words, long lines folded.
//
// Words that need encoding and stand next to each other, with only white space between them, become one run of
// encoded words, white space included: the white space between two encoded words is not part of the text a
// reader decodes, so separate words would lose it. In structured values a run covers whole dotted words and takes
// the place of quoted strings (encoded words may not stand inside quotes), and its "Q" words escape what a phrase
// may not hold.
//
// Folding only ever breaks a line before white space that is in the value already, so unfolding (removing each
// CR LF) gives back the value exactly. A stretch without white space too long for a line of 998 octets is written
// as encoded words, which can fold between them.
#pragma once

#include "velnor/mime/field_tokens.h"

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

enum class FieldSyntax {
  kFreeText,    // words between white space
  kOneText,     // free text encoded whole when any of it needs encoding
  kAddresses,   // phrases, comments, quoted strings and addresses
  kParameters,  // a value and its parameters: encoded words keep to the quoted string they replace
};

struct FieldEncoding {
  std::string_view charset;  // of non-ASCII words; empty: they stay as they are
  bool folding = false;
  FieldSyntax syntax = FieldSyntax::kFreeText;
  std::string_view folding_points;  // specials after which the line breaks when white space follows
  size_t column = 0;                // octets on the first line before the value ("Name: ")
};

// What an encoding works in. Kept from one value to the next (over the fields of a message), their room is
// allocated once.
struct FieldEncodingBuffers {
  FieldEncodingBuffers() { tokens.reserve(64); }  // the tokens of usual values, without growing step by step

  std::vector<FieldToken> tokens;
  std::vector<bool> needs, address_part;
  std::string run;
  std::vector<size_t> pending;
};

// Appends the value's stored form to out; the value's first line goes on from what out holds.
void AppendFieldValue(std::string& out, std::string_view value, const FieldEncoding& how,
                      FieldEncodingBuffers& buffers);

}  // namespace velnor
