// The HTML static control in a shown host window, with a hidden window that keeps the link texts it sends.
#pragma once

#include "tests/gui/support/host_window.h"

#include "platform/ui/message_map.h"
#include "platform/ui/wnd.h"
#include "torvane/controls/html_text/pp_html_static.h"

#include <string>
#include <vector>

// The mouse is shared by every test program of the prefix: left over a spot where another program shows a window, it
// would draw that window hot in its golden image. Tests that move it put it back in the screen's far corner.
inline void ParkCursor() { ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1); }

class LinkReceiver : public CWnd {
 public:
  std::vector<std::u16string> links;
  LRESULT OnLink(WPARAM wparam, LPARAM);
  DECLARE_MESSAGE_MAP()
};

class HtmlStaticTest : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    host.ShowWindow(SW_SHOW);
    HWND plain = ::CreateWindowExW(0, L"STATIC", L"<b>caption</b>", WS_CHILD | WS_VISIBLE | WS_VSCROLL | SS_LEFT,
                                   10, 10, 300, 120, host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(html.SubclassWindow(plain));
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"links", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    html.Drawer().link_window = HtmlNotifySlot{reinterpret_cast<std::uintptr_t>(receiver.m_hWnd), WM_HTML_LINK, 0};
  }
  void TearDown() override {
    receiver.DestroyWindow();
    HostWindowTest::TearDown();
    ParkCursor();
  }
  // The screen point of the first hot area of a link, once painted.
  POINT LinkPoint(int index) {
    const HtmlHotArea& area = html.Drawer().hot_areas().at(index);
    POINT point{(area.rect.left + area.rect.right) / 2, (area.rect.top + area.rect.bottom) / 2};
    return point;
  }
  CPPHtmlStatic html;
  LinkReceiver receiver;
};
