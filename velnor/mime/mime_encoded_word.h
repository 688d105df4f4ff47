// Encoded words (RFC 2047) for header text: "=?charset?B?...?=" and "=?charset?Q?...?=". Every word holds whole
// characters of its charset and is at most 75 characters long. In a stateful charset (ISO-2022-JP, ...) every word
// is "B" and a whole text of its own, starting and ending in ASCII.
#pragma once

#include "velnor/mime/mime_code_base.h"

#include <functional>
#include <string>
#include <string_view>

namespace velnor {

// Turns the decoded bytes of encoded words in the named charset into other text (the library's code page, say).
using WordConverter = std::function<std::string(std::string_view bytes, std::string_view charset)>;

// The letter to write the text in: "B" when base64 beats escaping every 8-bit byte and the text is not mostly
// ASCII, else "Q". For a phrase, whose "Q" escapes much more, simply the shorter one (fewer words to split it in).
char BestWordEncoding(std::string_view text, bool phrase = false);

class CMimeEncodedWord : public CMimeCodeBase {
 public:
  CMimeEncodedWord() = default;
  CMimeEncodedWord(char encoding, std::string charset) : encoding_letter_(encoding), charset_(std::move(charset)) {}

  // "B" or "Q". After decoding: the letter of the first encoded word.
  char Encoding() const { return encoding_letter_; }
  void SetEncoding(char letter) { encoding_letter_ = letter; }
  // After decoding: the charset of the first encoded word.
  const std::string& Charset() const { return charset_; }
  void SetCharset(std::string charset) { charset_ = std::move(charset); }

  size_t GetEncodeLength() const override;
  size_t Encode(char* out, size_t size) override;
  size_t Decode(char* out, size_t size) override;

  // Words that stand between double quotes: "Q" also escapes the quote and the backslash, so no word ends the
  // quoted string early, and decoding escapes them again inside quoted strings.
  void SetQuotedStrings(bool on) { quoted_strings_ = on; }
  // Words that stand for a phrase or a comment of a structured field: "Q" writes only letters, digits and
  // "!*+-/" as they are, the characters such words may hold.
  void SetPhrase(bool on) { phrase_ = on; }
  // Decoded words of an address list that hold characters the list gives meaning to (a comma, say) come back
  // between double quotes, so the decoded value still names the same mailboxes.
  void SetPhraseQuoting(bool on) { phrase_quoting_ = on; }
  // Room for the first word when the line it starts on has less than a whole word's; 0 for a whole word.
  void SetFirstWordRoom(size_t room) { first_word_room_ = room; }

  // When set, decoding hands each run of adjacent words of one charset to it (a run, so a character split over two
  // words stays whole) and keeps its result; the text around the words is never handed over.
  void SetWordConverter(WordConverter convert) { convert_ = std::move(convert); }

  // The input as encoded words separated by single blanks; unchanged without a charset.
  std::string EncodeString() const;
  // Decodes every encoded word of the input and copies the text around them; white space between two encoded
  // words is dropped. Sets the charset and letter from the first encoded word.
  std::string DecodeString();

 private:
  char encoding_letter_ = 'B';
  std::string charset_;
  bool quoted_strings_ = false;
  bool phrase_ = false;
  bool phrase_quoting_ = false;
  size_t first_word_room_ = 0;
  WordConverter convert_;
};

}  // namespace velnor
