// Field coders: a whole header value to its stored form and back. Non-ASCII words become encoded words in the
// coder's charset, read the way the field's syntax reads them (see field_encoding.h); with folding on, long lines
// fold before white space and the coder's folding points start a new line when white space follows them.
#pragma once

#include "velnor/mime/field_encoding.h"
#include "velnor/mime/mime_code_base.h"
#include "velnor/mime/mime_encoded_word.h"

#include <string>

namespace velnor {

class CFieldCodeBase : public CMimeCodeBase {
 public:
  CFieldCodeBase();  // folding as FoldingEnabled() says now

  const std::string& Charset() const { return charset_; }
  void SetCharset(std::string charset) { charset_ = std::move(charset); }
  bool Folding() const { return folding_; }
  void SetFolding(bool on) { folding_ = on; }
  // Octets the value's first line holds before the value ("Name: "), counted when lines fold.
  void SetLineStart(size_t column) { line_start_ = column; }

  size_t GetEncodeLength() const override;  // exact
  size_t Encode(char* out, size_t size) override;
  size_t Decode(char* out, size_t size) override;

  // Whether a folded line break follows this delimiter when encoding.
  virtual bool IsFoldingPoint(char c) const;
  // The closing delimiter the word scanner starts with; 0 for none.
  virtual int InitialDelimiter() const;
  // How the value reads: free text unless a coder knows its field's structure.
  virtual FieldSyntax Syntax() const;

  std::string EncodeString() const;
  // Appends a value's stored form as this coder's field reads it, with the charset and folding given and the first
  // line holding column octets before it; the coder's own input and settings play no part.
  void AppendEncoded(std::string& out, std::string_view value, std::string_view charset, bool folding, size_t column,
                     FieldEncodingBuffers& buffers) const;
  // Decoding hands the decoded words to the converter (see CMimeEncodedWord); the charset stays the first word's.
  void SetWordConverter(WordConverter convert) { convert_ = std::move(convert); }

  // Decodes the encoded words (the charset becomes the first word's) and, with folding on, unfolds.
  std::string DecodeString();

 private:
  std::string charset_;
  bool folding_;
  size_t line_start_ = 0;
  WordConverter convert_;
};

// Subject and other free text: the whole value is one word.
class CFieldCodeText : public CFieldCodeBase {
 public:
  int InitialDelimiter() const override;
  FieldSyntax Syntax() const override;
};

// Address lists: a new line after each "," and ":".
class CFieldCodeAddress : public CFieldCodeBase {
 public:
  bool IsFoldingPoint(char c) const override;
  FieldSyntax Syntax() const override;
};

// Values with parameters: a new line after each ";".
class CFieldCodeParameter : public CFieldCodeBase {
 public:
  bool IsFoldingPoint(char c) const override;
  FieldSyntax Syntax() const override;
};

}  // namespace velnor
