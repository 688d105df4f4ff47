#include "velnor/mime/field_encoding.h"

#include "velnor/mime/char_class.h"
#include "velnor/mime/field_tokens.h"
#include "velnor/mime/mime_encoded_word.h"

#include <algorithm>
#include <vector>

namespace velnor {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kFoldAfter = 75;  // a line holding more than this folds at its last break point
constexpr size_t kLineLength = 76;  // encoded words are sized to end their line by here
constexpr size_t kMaxLine = 998;

using Kind = FieldTokenKind;

// Writes header text; with folding on, a line that has grown past kFoldAfter breaks before the last run of white
// space it may break at, once the next visible character comes (so no line holds white space only). A line that
// nears kMaxLine breaks before its last blank whatever comes.
class HeaderWriter {
 public:
  HeaderWriter(std::string& out, bool folding, size_t column)
      : folding_(folding), out_(out), start_(out.size()), line_(column) {}

  void Put(char c) {
    if (c == '\r' || c == '\n') {
      out_ += c;
      line_ = 0;
      run_ = blank_ = kNone;
      return;
    }
    bool visible = c != ' ' && c != '\t';
    if (folding_ && visible && line_ > kFoldAfter && run_ != kNone) Fold(run_);
    else if (folding_ && line_ >= kForcedFold && blank_ != kNone) Fold(blank_);
    out_ += c;
    ++line_;
  }

  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }

  // White space the line may break before, unless it begins the line.
  void PutSpace(std::string_view space) {
    for (size_t i = 0; i < space.size(); ++i) {
      Put(space[i]);
      if ((space[i] != ' ' && space[i] != '\t') || line_ == 1) continue;
      blank_ = out_.size() - 1;
      if (i == 0) run_ = blank_;
    }
  }

  // A line break at a folding point; the white space written next begins the new line.
  void Break() {
    if (!folding_) return;
    out_ += "\r\n";
    line_ = 0;
    run_ = blank_ = kNone;
  }

  size_t Column() const { return line_; }
  // At the start of the value or of a line, or after white space or an opening parenthesis.
  bool AfterSpace() const { return out_.size() == start_ || IsMimeSpace(out_.back()) || out_.back() == '('; }

 private:
  static constexpr size_t kForcedFold = kMaxLine - 8;

  void Fold(size_t at) {
    out_.insert(at, "\r\n");
    line_ = out_.size() - (at + 2);
    // Break points after the new line's first character stay usable.
    for (size_t* point : {&run_, &blank_}) *point = *point != kNone && *point > at ? *point + 2 : kNone;
  }

  bool folding_;
  std::string& out_;
  size_t start_;  // where the value begins in out_
  size_t line_;
  size_t run_ = kNone;    // the first blank of the last run of white space the line may break before
  size_t blank_ = kNone;  // the last blank the line may break before
};

bool HasHighByte(std::string_view text) { return std::any_of(text.begin(), text.end(), IsHighByte); }

// Text a header line may not hold as it is: 8-bit bytes and control characters, the escapes and shifts of ISO-2022
// charsets among them. CR and LF stand in a value only as folds.
bool NeedsEncoding(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x7F || (u < 0x20 && c != '\t' && c != '\r' && c != '\n');
  });
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool IsSpecial(const FieldToken& token, char c) { return token.kind == Kind::kSpecial && token.text[0] == c; }

class ValueEncoder {
 public:
  ValueEncoder(std::string& out, std::string_view value, const FieldEncoding& how, FieldEncodingBuffers& buffers)
      : value_(value),
        how_(how),
        structured_(how.syntax == FieldSyntax::kAddresses || how.syntax == FieldSyntax::kParameters),
        tokens_(buffers.tokens),
        writer_(out, how.folding, how.column),
        needs_(buffers.needs),
        address_part_(buffers.address_part),
        run_(buffers.run),
        pending_(buffers.pending) {
    if (structured_) ScanStructuredValue(value, tokens_);
    else ScanFreeText(value, tokens_);
    pending_.clear();
  }

  void Encode() {
    MarkWhatNeedsEncoding();
    if (how_.syntax == FieldSyntax::kOneText && std::find(needs_.begin(), needs_.end(), true) != needs_.end()) {
      WriteWords(WithoutLineBreaks(value_), false, false);
      return;
    }
    for (size_t i = 0; i < tokens_.size();) {
      const FieldToken& token = tokens_[i];
      if (token.kind == Kind::kSpace) {
        if (run_open_) pending_.push_back(i);
        else WriteSpace(i);
        ++i;
      } else if (how_.syntax == FieldSyntax::kAddresses && InChain(i)) {
        i = TakeChain(i);
      } else if (!structured_ && needs_[i]) {
        AddToRun(token.text);
        ++i;
      } else {
        CloseRun();
        WriteToken(i++);
      }
    }
    CloseRun();
  }

 private:
  // Atoms and quoted strings joined by dots: the words of a phrase, or an address's local part or domain.
  bool InChain(size_t i) const {
    const FieldToken& t = tokens_[i];
    return t.kind == Kind::kAtom || t.kind == Kind::kQuoted || IsSpecial(t, '.');
  }

  size_t ChainEnd(size_t i) const {
    while (i < tokens_.size() && InChain(i)) ++i;
    return i;
  }

  bool Encodable(size_t i) const {
    switch (tokens_[i].kind) {
      case Kind::kAtom:
        return !address_part_[i];
      case Kind::kQuoted:
        return structured_ && !address_part_[i];
      case Kind::kComment:
        return true;
      default:
        return false;
    }
  }

  void MarkWhatNeedsEncoding() {
    size_t n = tokens_.size();
    needs_.assign(n, false);
    // Encoded words in an address would change the address.
    if (how_.syntax == FieldSyntax::kAddresses) AddressParts(tokens_, address_part_);
    else address_part_.assign(n, false);
    for (size_t i = 0; i < n; ++i)
      needs_[i] = Encodable(i) && !how_.charset.empty() && NeedsEncoding(tokens_[i].text);
    if (!how_.folding) return;
    // Text that no white space breaks and that would not fit a line of kMaxLine octets goes as encoded words.
    size_t limit = kMaxLine - std::max<size_t>(how_.column, 1) - 2;
    for (size_t s = 0; s < n;) {
      if (tokens_[s].kind == Kind::kSpace) {
        ++s;
        continue;
      }
      size_t e = s, length = 0;
      while (e < n && tokens_[e].kind != Kind::kSpace) length += tokens_[e++].text.size();
      if (length > limit)
        for (size_t i = s; i < e; ++i) needs_[i] = needs_[i] || Encodable(i);
      s = e;
    }
  }

  // A chain of an address field: encoded whole, into the open run, when any of it needs encoding.
  size_t TakeChain(size_t s) {
    size_t e = ChainEnd(s);
    if (!std::any_of(needs_.begin() + static_cast<ptrdiff_t>(s), needs_.begin() + static_cast<ptrdiff_t>(e),
                     [](bool b) { return b; })) {
      CloseRun();
      for (size_t i = s; i < e; ++i) WriteToken(i);
      return e;
    }
    std::string text;
    for (size_t i = s; i < e; ++i) text += UnescapedContent(tokens_[i]);
    AddToRun(text);
    return e;
  }

  // Words that need encoding with only white space between them share one run, the white space inside it.
  void AddToRun(std::string_view text) {
    if (run_open_) {
      for (size_t p : pending_) run_ += WithoutLineBreaks(tokens_[p].text);
      pending_.clear();
    } else {
      run_open_ = true;
      run_.clear();
    }
    run_ += text;
  }

  void CloseRun() {
    if (!run_open_) return;
    run_open_ = false;
    // In a structured value an encoded word must stand apart from the specials around it.
    if (structured_ && !writer_.AfterSpace()) writer_.PutSpace(" ");
    WriteWords(run_, structured_, false);
    blank_before_next_ = structured_;
    for (size_t p : pending_) WriteSpace(p);
    pending_.clear();
  }

  void WriteSpace(size_t i) {
    std::string_view text = tokens_[i].text;
    if (last_special_ && how_.folding_points.find(last_special_) != std::string_view::npos &&
        (text[0] == ' ' || text[0] == '\t') && text.find_first_of("\r\n") == std::string_view::npos &&
        i + 1 < tokens_.size())
      writer_.Break();
    writer_.PutSpace(text);
    last_special_ = 0;
    blank_before_next_ = false;
  }

  void WriteToken(size_t i) {
    const FieldToken& token = tokens_[i];
    if (blank_before_next_) writer_.PutSpace(" ");
    blank_before_next_ = false;
    last_special_ = token.kind == Kind::kSpecial ? token.text[0] : 0;
    bool closed = TokenContent(token).size() + 2 == token.text.size();
    if (needs_[i] && token.kind == Kind::kComment) {
      writer_.Put('(');
      WriteWords(UnescapedContent(token), true, false);
      if (closed) writer_.Put(')');
    } else if (needs_[i]) {  // a parameter value
      writer_.Put('"');
      WriteWords(UnescapedContent(token), false, true);
      if (closed || token.kind != Kind::kQuoted) writer_.Put('"');
    } else if (token.kind == Kind::kQuoted) {
      WriteQuoted(token.text);
    } else {
      writer_.Put(token.text);
    }
  }

  // A quoted string breaks only between the encoded words it may hold.
  void WriteQuoted(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      bool between_words = text[i] == ' ' && i >= 2 && text.substr(i - 2, 2) == "?=" && text.substr(i + 1, 2) == "=?";
      if (between_words) writer_.PutSpace(" ");
      else writer_.Put(text[i]);
    }
  }

  void WriteWords(const std::string& text, bool phrase, bool quoted) {
    std::string charset(how_.charset);
    if (charset.empty()) charset = HasHighByte(text) ? "utf-8" : "us-ascii";
    CMimeEncodedWord coder(BestWordEncoding(text, phrase), charset);
    coder.SetPhrase(phrase);
    coder.SetQuotedStrings(quoted);
    size_t column = writer_.Column();
    coder.SetFirstWordRoom(column < kLineLength ? kLineLength - column : 0);
    coder.SetInput(text, true);
    std::string words = coder.EncodeString();
    size_t start = 0;
    for (size_t blank; (blank = words.find(' ', start)) != std::string::npos; start = blank + 1) {
      writer_.Put(std::string_view(words).substr(start, blank - start));
      writer_.PutSpace(" ");
    }
    writer_.Put(std::string_view(words).substr(start));
  }

  std::string_view value_;
  const FieldEncoding& how_;
  bool structured_;
  std::vector<FieldToken>& tokens_;
  HeaderWriter writer_;
  std::vector<bool>& needs_;
  std::vector<bool>& address_part_;
  bool run_open_ = false;
  std::string& run_;
  std::vector<size_t>& pending_;  // white space after the open run, written after it unless another word joins
  bool blank_before_next_ = false;
  char last_special_ = 0;
};

}  // namespace

void AppendFieldValue(std::string& out, std::string_view value, const FieldEncoding& how,
                      FieldEncodingBuffers& buffers) {
  ValueEncoder(out, value, how, buffers).Encode();
}

}  // namespace velnor
