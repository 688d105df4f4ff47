/*
 * Keeps link texts in order of arrival: `OnLink` copies the zero-terminated string behind WPARAM.
 */
#include "tests/gui/controls/link_receiver.h"

#include "torvane/controls/html_text/pp_html_static.h"

LRESULT LinkReceiver::OnLink(WPARAM wparam, LPARAM) {
  links.emplace_back(reinterpret_cast<const char16_t*>(wparam));
  return 0;
}

BEGIN_MESSAGE_MAP(LinkReceiver, CWnd)
  ON_MESSAGE(WM_HTML_LINK, OnLink)
END_MESSAGE_MAP()
