/*
 * Stores link texts sent as messages: `OnLink` copies the UTF-16 string behind WPARAM.
 */
#include "tests/gui/controls/html_static_fixture.h"

LRESULT LinkReceiver::OnLink(WPARAM wparam, LPARAM) {
  links.emplace_back(reinterpret_cast<const char16_t*>(wparam));
  return 0;
}

BEGIN_MESSAGE_MAP(LinkReceiver, CWnd)
  ON_MESSAGE(WM_HTML_LINK, OnLink)
END_MESSAGE_MAP()
