// One header field: its name as written, its value as decoded 8-bit text (parameters included), and the charset its
// non-ASCII words are encoded in when stored.
#pragma once

#include "velnor/mime/field_encoding.h"
#include "velnor/mime/mime_encoded_word.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velnor::CMime {

class CMimeFieldEntry {
 public:
  CMimeFieldEntry() = default;
  CMimeFieldEntry(std::string field_name, std::string field_value, std::string field_charset = {})
      : name(std::move(field_name)), value(std::move(field_value)), charset(std::move(field_charset)) {}

  struct Span {
    size_t offset;
    size_t length;
  };
  // Where a parameter's value sits in the value, quotes included.
  std::optional<Span> FindParameter(std::string_view parameter) const;
  // The parameter's value without its quotes; empty when missing.
  std::string GetParameter(std::string_view parameter) const;
  // Sets or appends a parameter; values are always stored between double quotes.
  void SetParameter(std::string_view parameter, std::string_view parameter_value);
  // Appends "; name=text" with the text as it is: a token, or a quoted string made by the caller.
  void AppendRawParameter(std::string_view parameter, std::string_view text);

  // Room Store needs.
  size_t GetLength() const;
  // "name: coded value" CR LF. 0 when it does not fit in size.
  ptrdiff_t Store(char* out, size_t size) const;
  // Appends what Store writes. The buffers serve one field after another.
  void AppendTo(std::string& out, FieldEncodingBuffers& buffers) const;
  // Parses one field (with its folded lines); bytes used, or 0 when the text holds no whole field line. With a
  // converter, the value's encoded words come back as it turns them (see CMimeEncodedWord).
  ptrdiff_t Load(const char* text, size_t length, const WordConverter& convert = {});

  std::string name;
  std::string value;
  std::string charset;
};

}  // namespace velnor::CMime
