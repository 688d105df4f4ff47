// A hidden window that keeps the link texts the HTML controls send it.
#pragma once

#include "platform/ui/message_map.h"
#include "platform/ui/wnd.h"

#include <string>
#include <vector>

class LinkReceiver : public CWnd {
 public:
  std::vector<std::u16string> links;
  LRESULT OnLink(WPARAM wparam, LPARAM);
  DECLARE_MESSAGE_MAP()
};
