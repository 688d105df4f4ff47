#include "torvane/compose/html/scribe_link.h"

namespace torvane {

namespace {

bool Unreserved(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == '.' || ch == '_' || ch == '~';
}

}  // namespace

std::string PercentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (Unreserved(byte) || keep.find(ch) != std::string_view::npos) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string BuildScribeLink(int kind, std::string_view mailbox, std::string_view subject, std::string_view link_text) {
  const std::string body = std::string("Hi, I want to ") + (kind == 1 ? "subscribe" : "unsbuscribe") + " it.";
  // "@" separates the address's parts and stays; the href is quoted with "'", so that is encoded everywhere.
  return "<a href='mailto:" + PercentEncode(mailbox, "@") + "?subject=" + PercentEncode(subject) +
         "&body=" + PercentEncode(body) + "'>" + std::string(link_text) + "</a>";
}

}  // namespace torvane
