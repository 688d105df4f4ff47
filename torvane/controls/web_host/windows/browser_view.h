// The web browser control in place in a CWebBrowser2's window, through its site: the Windows side of the control's
// engine view.
#pragma once

#include "torvane/controls/web_host/windows/browser_site.h"
#include "torvane/controls/web_host/windows/com_ptr.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>

namespace web_host {

// OLE started on the window's thread for as long as a view needs it.
class OleSession {
 public:
  OleSession() : started_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (started_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace web_host

struct html_engine_view {
  ~html_engine_view();

  web_host::OleSession ole;
  web_host::ComPtr<web_host::BrowserSite> site;
  web_host::ComPtr<IOleObject> object;
  web_host::ComPtr<IWebBrowser2> browser;
  // The documents are editable (design mode), also those loaded later.
  bool editable = false;
  // A navigation whose document has not yet been reported complete.
  bool loading = false;
};

namespace web_host {

// The control in place over the window's client area, showing an empty page; null where it cannot be made (a system
// without the HTML engine, or Wine without its Gecko package).
html_engine_view* CreateBrowserView(HWND window);
// The control in place over the window and on its way to an empty page, whether or not the HTML engine is there to
// show it; null when the control itself cannot be made.
html_engine_view* EmbedBrowserControl(HWND window);
// Tells the control the window's client area.
void PlaceBrowserView(html_engine_view& view, HWND window);
// The document the control shows; empty while there is none.
ComPtr<IHTMLDocument2> DocumentOf(const html_engine_view& view);
// True once the last navigation's document is there and complete.
bool DocumentComplete(const html_engine_view& view);
// Gives the control the keyboard focus (its own window takes it).
void ActivateBrowserView(html_engine_view& view, HWND window);

}  // namespace web_host
