// About 5 KB of marked-up text as the main window's task pane and tips show it, and the same words without markup.
#pragma once

#include <string>

inline std::u16string TaskPaneMarkup() {
  std::u16string text =
      u"<h2>Mailing Jobs</h2><hr color=#ff9900 size=2><b>Tasks</b><br>"
      u"<t><a msg=\"NewJob\">Create a new mailing job</a><br><t><a msg=\"EditJob\">Edit the selected job</a><br>"
      u"<t><a msg=\"SendJob\">Send the selected job</a><br><t><a msg=\"Accounts\">Manage mailing accounts</a><br>"
      u"<t><a msg=\"Lists\">Manage recipients lists</a><br=2>";
  const std::u16string tip =
      u"<font color=gray>&bull; Tip:</font> A job binds <b>one account</b> and <i>one recipients list</i> to a "
      u"message of its own; press <b>F5</b> to send it &amp; <b>Esc</b> to pause. Merge fields such as "
      u"<code>[%Company%]</code> are replaced for each recipient.<br>";
  while (text.size() < 5000) text += tip;
  return text;
}

// The words of the markup: tags dropped, entities left as they are.
inline std::u16string WithoutMarkup(const std::u16string& markup) {
  std::u16string words;
  bool in_tag = false;
  for (char16_t c : markup) {
    if (c == u'<') in_tag = true;
    else if (c == u'>') in_tag = false;
    else if (!in_tag) words += c;
  }
  return words;
}
