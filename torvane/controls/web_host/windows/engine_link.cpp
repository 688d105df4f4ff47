// Windows has no web engine for the control yet: every window has a place for a view, but none can be made, and the
// control says so where the view would be.
#include "torvane/controls/web_host/engine_link.h"

namespace web_host {

unsigned long EngineParent(HWND window) {
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetAncestor(window, GA_ROOT)));
}

bool StartEngine() { return false; }

std::string EngineUri(const CString& url) { return url.ToUtf8(); }

}  // namespace web_host
