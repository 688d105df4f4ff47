// WebKitGTK under Wine: the view is an X window over the control's, events come through the engine's pipe.
#include "torvane/controls/web_host/engine_link.h"

#include "platform/html_engine/html_engine.h"
#include "platform/win32/host_paths.h"
#include "torvane/core/text/web_text.h"

#include <poll.h>

namespace web_host {
namespace {

constexpr UINT kEngineEventsMessage = WM_APP + 0x3A1;

// The engine's events reach the user-interface thread through a message-only window: a Wine thread waits on the
// engine's pipe and posts to it, then waits until the window has taken the events.
HWND event_window = nullptr;
HANDLE events_taken = nullptr;

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kEngineEventsMessage) return DefWindowProcW(window, message, wparam, lparam);
  html_engine_dispatch_events();
  SetEvent(events_taken);
  return 0;
}

DWORD WINAPI WatchEngineEvents(void*) {
  pollfd watched{html_engine_event_fd(), POLLIN, 0};
  for (;;) {
    if (poll(&watched, 1, -1) <= 0) continue;
    if (!PostMessageW(event_window, kEngineEventsMessage, 0, 0)) return 0;
    WaitForSingleObject(events_taken, INFINITE);
  }
}

bool StartEngineEvents() {
  if (event_window) return true;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = EventWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"TorvaneHtmlEngineEvents";
  RegisterClassW(&window_class);
  event_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 window_class.hInstance, nullptr);
  if (!event_window) return false;
  events_taken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WatchEngineEvents, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
  return thread != nullptr;
}

}  // namespace

// The X window Wine made for the control's top-level window (child windows have none of their own).
unsigned long EngineParent(HWND window) {
  return static_cast<unsigned long>(
      reinterpret_cast<ULONG_PTR>(GetPropA(GetAncestor(window, GA_ROOT), "__wine_x11_whole_window")));
}

bool StartEngine() { return html_engine_start() && StartEngineEvents(); }

std::string EngineUri(const CString& url) {
  std::string text = url.ToUtf8();
  // A plain path (C:\dir\file.htm or /dir/file.htm) becomes a file address of the Unix file it names.
  bool drive_path = text.size() > 2 && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
  if (!drive_path && (text.empty() || text[0] != '/')) return text;
  std::string unix_path = text;
  if (drive_path) {
    if (std::string converted = platform::win32::ToHostPath(url.GetString()); !converted.empty()) unix_path = converted;
  }
  return "file://" + torvane::PercentEncode(unix_path, "/");
}

}  // namespace web_host
