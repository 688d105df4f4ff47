// Field coders: a whole header value to its stored form and back. The value is cut into words (comments, angle
// addresses and quoted strings whole); words with 8-bit bytes become encoded words in the coder's charset; with
// folding on, long lines fold before a blank and the coder's folding points start a new line.
#pragma once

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

  size_t GetEncodeLength() const override;  // exact
  size_t Encode(char* out, size_t size) override;
  size_t Decode(char* out, size_t size) override;

  // Whether a folded line break follows this delimiter when encoding.
  virtual bool IsFoldingPoint(char c) const;
  // The closing delimiter the word scanner starts with; 0 for none.
  virtual int InitialDelimiter() const;

  std::string EncodeString() const;
  // Decoding hands the decoded words to the converter (see CMimeEncodedWord); the charset stays the first word's.
  void SetWordConverter(WordConverter convert) { convert_ = std::move(convert); }

  // Decodes the encoded words (the charset becomes the first word's) and, with folding on, unfolds.
  std::string DecodeString();

 private:
  std::string charset_;
  bool folding_;
  WordConverter convert_;
};

// Subject and other free text: the whole value is one word.
class CFieldCodeText : public CFieldCodeBase {
 public:
  int InitialDelimiter() const override;
};

// Address lists: a new line after each "," and ":".
class CFieldCodeAddress : public CFieldCodeBase {
 public:
  bool IsFoldingPoint(char c) const override;
};

// Values with parameters: a new line after each ";".
class CFieldCodeParameter : public CFieldCodeBase {
 public:
  bool IsFoldingPoint(char c) const override;
};

}  // namespace velnor
