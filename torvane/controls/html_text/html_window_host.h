// HtmlWindowHost: the HTML drawer's host on the windows: system colours, notify messages, the hand cursor, opening
// web links and string resources.
#pragma once

#include "torvane/controls/html_text/html_canvas.h"

#include <windows.h>

#include <cstdint>
#include <string>

class HtmlWindowHost : public HtmlDrawerHost {
 public:
  HtmlWindowHost();
  HtmlWindowHost(const HtmlWindowHost&) = delete;
  HtmlWindowHost& operator=(const HtmlWindowHost&) = delete;
  ~HtmlWindowHost() override;

  HtmlColour SystemColour(int index) override;
  void SendNotify(std::uintptr_t window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;
  bool SetLinkCursor() override;
  void OpenUrl(const std::u16string& url) override;
  std::u16string LoadResourceText(int id) override;

 private:
  HCURSOR hand_cursor_ = nullptr;
};
