#include "velnor/mime/field_code.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/folding.h"
#include "velnor/mime/mime_encoded_word.h"
#include "velnor/mime/out_buffer.h"

namespace velnor {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr int kNeverMet = 255;  // no ASCII byte, and 8-bit bytes never end a word

// Writes header text, folding (when on) before the last blank of a line that has grown past 75 characters.
class FoldingWriter {
 public:
  explicit FoldingWriter(bool folding) : folding_(folding) {}

  void Put(char c) {
    if (c == '\r' || c == '\n') {
      out_ += c;
      line_ = 0;
      blank_ = kNone;
      return;
    }
    if (folding_ && line_ > 75 && blank_ != kNone) {
      out_.insert(blank_, "\r\n\t");
      line_ = out_.size() - (blank_ + 2);
      blank_ = kNone;
    }
    if (c == ' ' && line_ > 0) blank_ = out_.size();
    out_ += c;
    ++line_;
  }

  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }

  std::string Take() { return std::move(out_); }

 private:
  bool folding_;
  std::string out_;
  size_t line_ = 0;
  size_t blank_ = kNone;  // position of the last blank after the first character of the line
};

std::string Unescape(std::string_view quoted) {
  std::string text;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    text += quoted[i];
  }
  return text;
}

int ClosingDelimiter(char c) { return c == '(' ? ')' : c == '<' ? '>' : c == '"' ? '"' : 0; }

// B when base64 is shorter than escaping every 8-bit byte and the word is not mostly ASCII, else Q.
char WordEncoding(size_t n, size_t k) { return (n + 2) / 3 * 4 < n + 2 * k && n < 5 * k ? 'B' : 'Q'; }

}  // namespace

CFieldCodeBase::CFieldCodeBase() : folding_(FoldingEnabled()) {}

bool CFieldCodeBase::IsFoldingPoint(char) const { return false; }
int CFieldCodeBase::InitialDelimiter() const { return 0; }

std::string CFieldCodeBase::EncodeString() const {
  std::string_view value = Input();
  if (charset_.empty() && !folding_) return std::string(value);
  FoldingWriter writer(folding_);
  int pending = InitialDelimiter();
  size_t i = 0;
  while (i < value.size()) {
    size_t start = i;
    bool closing = pending != 0;
    bool quoted = pending == '"';
    if (closing) {
      while (i < value.size() && (IsHighByte(value[i]) || value[i] != static_cast<char>(pending)))
        i += quoted && value[i] == '\\' && i + 1 < value.size() ? 2 : 1;  // a quoted pair
      pending = 0;
    } else {
      while (i < value.size() && (IsHighByte(value[i]) || !(IsMimeSpace(value[i]) || IsMimeSpecial(value[i])))) ++i;
    }
    std::string_view word = value.substr(start, i - start);
    size_t high = 0;
    for (char c : word) high += IsHighByte(c);
    if (high > 0 && !charset_.empty()) {
      // Inside a quoted string the words carry the characters themselves, not their quoted pairs.
      std::string text = quoted ? Unescape(word) : std::string(word);
      CMimeEncodedWord coder(WordEncoding(text.size(), high), charset_);
      coder.SetQuotedStrings(quoted);
      coder.SetInput(text, true);
      writer.Put(coder.EncodeString());
    } else {
      writer.Put(word);
    }
    if (i == value.size()) break;
    char ending = value[i++];
    writer.Put(ending);
    if (!closing) pending = ClosingDelimiter(ending);
    if (folding_ && IsFoldingPoint(ending) && i < value.size()) {
      writer.Put("\r\n\t");
      while (i < value.size() && IsMimeSpace(value[i])) ++i;
    }
  }
  return writer.Take();
}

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
  words.SetInput(Input(), false);
  words.SetWordConverter(convert_);
  std::string text = words.DecodeString();
  charset_ = words.Charset();
  if (!folding_) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      while (i < text.size() && IsMimeSpace(text[i])) ++i;
      out += ' ';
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

bool CFieldCodeAddress::IsFoldingPoint(char c) const { return c == ',' || c == ':'; }

bool CFieldCodeParameter::IsFoldingPoint(char c) const { return c == ';'; }

}  // namespace velnor
