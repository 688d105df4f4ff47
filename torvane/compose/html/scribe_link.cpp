#include "torvane/compose/html/scribe_link.h"

#include "torvane/core/text/web_text.h"

namespace torvane {

std::string BuildScribeLink(int kind, std::string_view mailbox, std::string_view subject, std::string_view link_text) {
  const std::string body = std::string("Hi, I want to ") + (kind == 1 ? "subscribe" : "unsbuscribe") + " it.";
  // "@" separates the address's parts and stays; the href is quoted with "'", so that is encoded everywhere.
  return "<a href='mailto:" + PercentEncode(mailbox, "@") + "?subject=" + PercentEncode(subject) +
         "&body=" + PercentEncode(body) + "'>" + std::string(link_text) + "</a>";
}

}  // namespace torvane
