/*
 * Locates tags and elements by scanning for opening brackets and comparing the text right after
 * them, without building a tree or copying text. FindTagFrom gives the position of an opening tag,
 * FindElementEnd goes from such a position to the closing tag, and TagEnd steps past either. A tag
 * not found is npos, while a missing end is the text's length.
 */
#include "torvane/controls/html_text/html_markup.h"

#include <algorithm>
#include <string>

namespace html_markup {

size_t FindTagFrom(std::u16string_view text, std::u16string_view name, size_t pos) {
  while (pos < text.size()) {
    const size_t lt = text.find(u'<', pos);
    if (lt == npos) return npos;
    if (lt > 0 && text[lt - 1] == u'<') {
      pos = lt + 1;
      continue;
    }
    if (text.substr(lt + 1, name.size()) == name) return lt;
    pos = lt + 1;
  }
  return npos;
}

size_t FindElementEnd(std::u16string_view text, std::u16string_view name, size_t open, bool count_nested) {
  // Starts behind the bracket, the name and one more character, limited to the text's length for a
  // tag cut off at the end.
  const size_t from = std::min(text.size(), open + 1 + name.size() + 1);
  const bool skip_tables = name != u"table";
  int depth = 1;
  for (size_t lt = text.find(u'<', from); lt != npos; lt = text.find(u'<', lt + 1)) {
    if (lt > 0 && text[lt - 1] == u'<') continue;
    const std::u16string_view rest = text.substr(lt + 1);
    if (skip_tables && rest.starts_with(u"table")) {
      // A nested table holds rows and cells of its own: pass over it whole.
      lt = FindElementEnd(text, u"table", lt, true);
      if (lt >= text.size()) break;
      continue;
    }
    if (rest.starts_with(name)) {
      if (count_nested) ++depth;
    } else if (rest.starts_with(u'/') && rest.substr(1).starts_with(name)) {
      // Without count_nested the depth stays 1, so the first closing tag ends the element.
      if (--depth == 0) return lt;
    }
  }
  return text.size();
}

size_t TagEnd(std::u16string_view text, size_t pos) {
  const size_t gt = text.find(u'>', pos);
  return gt == npos ? text.size() : gt + 1;
}

void SplitTag(std::u16string_view tag, std::u16string_view& name, std::u16string_view& params) {
  const size_t separator = tag.find_first_of(u" =");
  if (separator == npos) {
    name = tag;
    params = {};
    return;
  }
  name = tag.substr(0, separator);
  // An equals sign stays in the parameters: "font=3" splits into "font" and "=3".
  params = tag.substr(separator);
  while (!params.empty() && params.front() == u' ') params.remove_prefix(1);
}

}  // namespace html_markup
