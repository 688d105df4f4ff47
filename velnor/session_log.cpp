/*
 * Turns each conversation step into a time-stamped line, added to the caller's string and shown at
 * the end of an edit control. WriteSessionLog reads the clock once and uses that time for both, so
 * the two copies of a line carry the same stamp. No lock is taken here, so the caller must keep
 * other threads off the string.
 */
#include "velnor/session_log.h"

#include "platform/clock.h"
#include "velnor/text_util.h"

#include <algorithm>

namespace velnor {
namespace {

constexpr int kTrimAbove = 16384;  // characters in the control before it is cut
constexpr int kKeepChars = 8192;   // characters kept from its end

constexpr bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The last `count` characters of UTF-8 text, never starting inside a character.
std::string_view LastChars(std::string_view text, int count) {
  size_t start = text.size();
  // Counts lead bytes while walking back: for "aé" (three bytes) and count 1 it passes the
  // continuation byte, stops at the lead byte and returns both bytes of é.
  for (int seen = 0; start > 0 && seen < count;) {
    --start;
    if (!IsUtf8Continuation(text[start])) ++seen;
  }
  return text.substr(start);
}

void EchoToEdit(platform::WindowHandle edit, const std::string& line) {
  // The gap between the two limits keeps the costly copy of the whole text rare: after a cut,
  // thousands of characters fit before the next.
  if (platform::EditTextLength(edit) > kTrimAbove) {
    std::string text = platform::EditText(edit);
    std::string_view tail = LastChars(text, kKeepChars);
    // Start the kept text at a whole line.
    if (size_t crlf = tail.find("\r\n"); crlf != std::string_view::npos) tail.remove_prefix(crlf + 2);
    platform::EditSetText(edit, tail);
  }
  int length = platform::EditTextLength(edit);
  platform::EditSetSelection(edit, length, length);
  platform::EditScrollCaret(edit);
  platform::EditReplaceSelection(edit, line + "\r\n");
  // length dates from before the append, so the caret lands ahead of the previous line's CR LF:
  // 100 gives 98, an empty control 0.
  int caret = std::max(length - 2, 0);
  platform::EditSetSelection(edit, caret, caret);
  platform::EditScrollCaret(edit);
}

// FormatLogTime's text in the buffer.
std::string_view LogTime(std::time_t time, char (&buffer)[64]) {
  std::tm local{};
  if (!platform::LocalTime(time, &local)) return {};
  return {buffer, std::strftime(buffer, sizeof buffer, "%y-%m-%d %H:%M:%S", &local)};
}

}  // namespace

std::string FormatLogTime(std::time_t time) {
  char buffer[64];
  return std::string(LogTime(time, buffer));
}

void AppendSessionLogLine(std::string& out, std::time_t time, std::string_view tag, std::string_view text) {
  char buffer[64];
  out += '[';
  out += LogTime(time, buffer);
  out += ']';
  if (!tag.empty()) {
    out += ' ';
    out += tag;
    out += ": ";
    out += TrimLineEnd(text);
  }
}

std::string FormatSessionLogLine(std::time_t time, std::string_view tag, std::string_view text) {
  std::string line;
  AppendSessionLogLine(line, time, tag, text);
  return line;
}

void WriteSessionLog(std::string_view tag, std::string_view text, platform::WindowHandle window, std::string* log) {
  const std::time_t now = std::time(nullptr);
  if (log) {
    AppendSessionLogLine(*log, now, tag, text);
    *log += "\r\n";
  }
  if (window && platform::IsWindow(window)) EchoToEdit(window, FormatSessionLogLine(now, tag, text));
}

}  // namespace velnor
