#include "velnor/mime/mime_encoded_word.h"

#include "platform/base64.h"
#include "velnor/mime/char_class.h"
#include "velnor/mime/charset_characters.h"
#include "velnor/mime/charset_codec.h"
#include "velnor/mime/charset_convert.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"
#include "velnor/mime/out_buffer.h"
#include "velnor/text_util.h"

#include <algorithm>

namespace velnor {

namespace {

// Characters an encoded word may carry besides its "=?", charset, "?X?" and "?=": 75 in all.
size_t PayloadRoom(size_t charset_length) { return charset_length < 65 ? 68 - charset_length : 3; }

// How the words of one text are written: which bytes "Q" escapes, and the payload room of the first word.
struct WordShape {
  bool quoted;  // the words stand inside a quoted string
  bool phrase;  // the words stand for a phrase or a comment
  size_t first_room;
  size_t room;

  bool Escapes(unsigned char c) const {
    if (phrase) {
      bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      return !alnum && std::string_view("!*+-/").find(static_cast<char>(c)) == std::string_view::npos;
    }
    return c < '!' || c > '~' || c == '=' || c == '?' || c == '_' || (quoted && (c == '"' || c == '\\'));
  }
};

void OpenWord(std::string& out, const std::string& charset, char letter) {
  out += "=?";
  out += charset;
  out += '?';
  out += letter;
  out += '?';
}

// Writes one "Q" word of the characters from start on that fit the room (one at least); returns where it ended.
size_t PutQWord(std::string_view word, const std::vector<size_t>& ends, size_t start, const std::string& charset,
                const WordShape& shape, size_t room, std::string& out) {
  OpenWord(out, charset, 'Q');
  size_t used = 0;
  for (auto end = std::upper_bound(ends.begin(), ends.end(), start); end != ends.end(); ++end) {
    size_t width = 0;
    for (size_t i = start; i < *end; ++i) width += shape.Escapes(static_cast<unsigned char>(word[i])) ? 3 : 1;
    if (used > 0 && used + width > room) break;
    for (size_t i = start; i < *end; ++i) {
      auto c = static_cast<unsigned char>(word[i]);
      if (shape.Escapes(c)) {
        out += '=';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
    }
    used += width;
    start = *end;
  }
  out += "?=";
  return start;
}

void EncodeQ(std::string_view word, const std::string& charset, const WordShape& shape, std::string& out) {
  std::vector<size_t> ends = CharacterEnds(charset, word);
  for (size_t start = 0; start < word.size();) {
    if (start) out += ' ';
    start = PutQWord(word, ends, start, charset, shape, start ? shape.room : shape.first_room, out);
  }
}

void EncodeB(std::string_view word, const std::string& charset, const WordShape& shape, std::string& out) {
  std::vector<size_t> ends = CharacterEnds(charset, word);
  for (size_t start = 0; start < word.size();) {
    if (start) out += ' ';
    size_t room = start ? shape.room : shape.first_room;
    size_t chunk = std::max<size_t>(room / 4 * 3, 3);
    // The last character end within the chunk; a single character longer than the chunk goes whole.
    auto next = std::upper_bound(ends.begin(), ends.end(), start);
    auto last = std::upper_bound(next, ends.end(), start + chunk);
    size_t cut = last == next ? *next : *(last - 1);
    // Some readers (GMime) join the base64 of adjacent "B" words before decoding it and stop at padding inside
    // the joined text. A word before the last holds a multiple of 3 bytes when a character end near the chunk's
    // end allows it; otherwise that piece goes as a "Q" word, which such readers do not join.
    for (auto it = last; cut < word.size() && (cut - start) % 3 != 0 && it != next && *(it - 1) + 12 > start + chunk;
         --it) {
      if ((*(it - 1) - start) % 3 == 0) cut = *(it - 1);
    }
    if (cut < word.size() && (cut - start) % 3 != 0) {
      start = PutQWord(word, ends, start, charset, shape, room, out);
      continue;
    }
    OpenWord(out, charset, 'B');
    size_t at = out.size();
    out.resize(at + platform::Base64EncodedSize(cut - start));
    platform::Base64EncodeTo(reinterpret_cast<const unsigned char*>(word.data() + start), cut - start, out.data() + at);
    out += "?=";
    start = cut;
  }
}

// Words in a stateful charset (ISO-2022-JP, ...): a reader decodes each word alone, so each is its own text, converted
// alone from the characters it holds, and starts and ends in ASCII. "B" words, as Japanese mail programs write
// them; a word before the last holds a multiple of 3 bytes where a character end near its end allows it (see
// EncodeB). False, and nothing written, when the bytes are no text of the charset here or a word would not read back
// alone as its text.
bool EncodeStatefulB(std::string_view word, const std::string& charset, const WordShape& shape, std::string& out) {
  std::optional<std::string> text = CharsetToUtf8(word, charset, false);
  if (!text) return false;
  std::vector<size_t> ends = CharacterEnds("utf-8", *text);
  std::string words;
  for (size_t start = 0; start < text->size();) {
    size_t chunk = std::max<size_t>((start ? shape.room : shape.first_room) / 4 * 3, 3);
    // The longest piece that fits (one character at least), and the longest of a multiple of 3 bytes.
    std::string piece, whole_groups;
    size_t piece_end = start, groups_end = start;
    for (auto end = std::upper_bound(ends.begin(), ends.end(), start); end != ends.end(); ++end) {
      std::optional<std::string> bytes = Utf8ToCharset(std::string_view(*text).substr(start, *end - start), charset);
      if (!bytes) return false;
      if (piece_end > start && bytes->size() > chunk) break;
      piece = std::move(*bytes);
      piece_end = *end;
      if (piece.size() % 3 == 0) {
        whole_groups = piece;
        groups_end = piece_end;
      }
    }
    if (piece_end < text->size() && groups_end > start && whole_groups.size() + 12 > chunk) {
      piece = std::move(whole_groups);
      piece_end = groups_end;
    }
    // Text that holds the charset's escape character itself may not read back alone: such bytes go as they are.
    if (CharsetToUtf8(piece, charset, false) != std::string_view(*text).substr(start, piece_end - start)) return false;
    if (start) words += ' ';
    OpenWord(words, charset, 'B');
    words += platform::Base64Encode(piece);
    words += "?=";
    start = piece_end;
  }
  out += words;
  return true;
}

// Whether a quoted string is open after the text, given whether one was open before it.
bool TrackQuotes(std::string_view text, bool in_quotes) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && in_quotes) ++i;
    else if (text[i] == '"') in_quotes = !in_quotes;
  }
  return in_quotes;
}

// Escapes quotes and backslashes decoded from a word that stood inside a quoted string.
void EscapeQuoted(std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (text[i] == '"' || text[i] == '\\') text.insert(i++, 1, '\\');
}

}  // namespace

char BestWordEncoding(std::string_view text, bool phrase) {
  size_t n = text.size();
  size_t base64 = (n + 2) / 3 * 4;
  if (phrase) {
    WordShape shape{false, true, 0, 0};
    size_t escaped = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [&](char c) { return shape.Escapes(static_cast<unsigned char>(c)); }));
    return base64 < n + 2 * escaped ? 'B' : 'Q';
  }
  size_t k = static_cast<size_t>(std::count_if(text.begin(), text.end(), IsHighByte));
  return base64 < n + 2 * k && n < 5 * k ? 'B' : 'Q';
}

std::string CMimeEncodedWord::EncodeString() const {
  std::string_view word = Input();
  if (charset_.empty()) return std::string(word);
  std::string out;
  if (word.empty()) return out;
  size_t room = PayloadRoom(charset_.size());
  size_t overhead = charset_.size() + 7;
  // A first word too short for a few characters waits for the next line instead.
  size_t first_room = first_word_room_ >= overhead + 12 ? std::min(first_word_room_ - overhead, room) : room;
  WordShape shape{quoted_strings_, phrase_, first_room, room};
  if (!IsAsciiCompatible(charset_) && EncodeStatefulB(word, charset_, shape, out)) return out;
  if (encoding_letter_ == 'Q' || encoding_letter_ == 'q') EncodeQ(word, charset_, shape, out);
  else EncodeB(word, charset_, shape, out);
  return out;
}

size_t CMimeEncodedWord::GetEncodeLength() const { return EncodeString().size(); }

size_t CMimeEncodedWord::Encode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  buffer.Put(EncodeString());
  cut_ = buffer.cut();
  return buffer.written();
}

std::string CMimeEncodedWord::DecodeString() {
  std::string_view in = Input();
  std::string out;
  out.reserve(in.size());
  bool first = true;
  bool after_word = false;  // the text since i follows an encoded word
  bool in_quotes = false;
  // The words decoded since run_start are adjacent and share run_charset; they are converted together.
  constexpr size_t kNoRun = std::string::npos;
  size_t run_start = kNoRun;
  std::string run_charset;
  auto end_run = [&] {
    if (run_start == kNoRun) return;
    if (convert_) {
      std::string text = convert_(std::string_view(out).substr(run_start), run_charset);
      out.resize(run_start);
      out += text;
    }
    if (in_quotes) {
      EscapeQuoted(out, run_start);
    } else if (phrase_quoting_ && out.find_first_of("()<>[]:;@\\,\"", run_start) != std::string::npos) {
      EscapeQuoted(out, run_start);
      out.insert(run_start, 1, '"');
      out += '"';
    }
    run_start = kNoRun;
  };
  size_t i = 0;
  while (i < in.size()) {
    size_t open = in.find("=?", i);
    if (open == std::string_view::npos) break;
    // "=?" charset "?" letter "?" text "?="; the text runs to the end when "?=" is missing.
    size_t mark = in.find('?', open + 2);
    bool word = mark != std::string_view::npos && mark + 2 < in.size() && in[mark + 2] == '?' &&
                std::string_view("BbQq").find(in[mark + 1]) != std::string_view::npos;
    if (!word) {
      end_run();
      out.append(in.substr(i, open + 2 - i));
      if (quoted_strings_) in_quotes = TrackQuotes(in.substr(i, open + 2 - i), in_quotes);
      i = open + 2;
      after_word = false;
      continue;
    }
    std::string_view gap = in.substr(i, open - i);
    // "charset*language" (RFC 2231): the language does not change the bytes.
    std::string_view charset = in.substr(open + 2, mark - open - 2);
    charset = charset.substr(0, charset.find('*'));
    bool adjacent = after_word && std::all_of(gap.begin(), gap.end(), IsMimeSpace);
    if (!adjacent || !EqualsNoCase(charset, run_charset)) {
      end_run();
      if (!adjacent) out.append(gap);
      if (quoted_strings_) in_quotes = TrackQuotes(gap, in_quotes);
      run_start = out.size();
      run_charset = std::string(charset);
    }
    char letter = AsciiLower(in[mark + 1]) == 'b' ? 'B' : 'Q';
    size_t text_start = mark + 3;
    size_t close = in.find("?=", text_start);
    std::string_view text = in.substr(text_start, (close == std::string_view::npos ? in.size() : close) - text_start);
    if (first) {
      charset_ = std::string(charset);
      encoding_letter_ = letter;
      first = false;
    }
    size_t at = out.size();
    out.resize(at + text.size());
    size_t n = letter == 'B' ? detail::DecodeBase64(text, out.data() + at, text.size())
                             : detail::DecodeQuotedPrintable(text, true, out.data() + at, text.size());
    out.resize(at + n);
    i = close == std::string_view::npos ? in.size() : close + 2;
    after_word = true;
  }
  end_run();
  if (i < in.size()) out.append(in.substr(i));
  return out;
}

size_t CMimeEncodedWord::Decode(char* out, size_t size) {
  detail::OutBuffer buffer(out, size);
  buffer.Put(DecodeString());
  cut_ = buffer.cut();
  return buffer.written();
}

}  // namespace velnor
