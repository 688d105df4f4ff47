#include "torvane/controls/web_host/windows/browser_view.h"

html_engine_view::~html_engine_view() {
  if (object) {
    if (auto in_place = object.As<IOleInPlaceObject>()) in_place->InPlaceDeactivate();
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
  }
  // Released before OLE stops.
  browser.reset();
  object.reset();
  site.reset();
}

namespace web_host {

namespace {

// The web browser control can be made without the HTML engine behind it (Wine without its Gecko package, or with
// mshtml turned off); its documents cannot. Asked first, so that such a system says it has no engine.
bool HtmlEngineAvailable() {
  ComPtr<IUnknown> document;
  return SUCCEEDED(
      CoCreateInstance(__uuidof(HTMLDocument), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, document.put_void()));
}

}  // namespace

html_engine_view* CreateBrowserView(HWND window) {
  const OleSession ole;
  return ole.started() && HtmlEngineAvailable() ? EmbedBrowserControl(window) : nullptr;
}

html_engine_view* EmbedBrowserControl(HWND window) {
  auto* view = new html_engine_view;
  auto fail = [view] {
    delete view;
    return nullptr;
  };
  if (!view->ole.started()) return fail();
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              view->object.put_void())))
    return fail();
  *view->site.put() = BrowserSite::Create(window);
  if (FAILED(view->object->SetClientSite(view->site.get()))) return fail();
  RECT client;
  GetClientRect(window, &client);
  if (FAILED(view->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, view->site.get(), 0, window, &client)))
    return fail();
  view->browser = view->object.As<IWebBrowser2>();
  if (!view->browser) return fail();
  // Script errors and other prompts of a page never open a window of the control's own.
  view->browser->put_Silent(VARIANT_TRUE);
  Bstr blank(L"about:blank");
  if (FAILED(view->browser->Navigate(blank.get(), nullptr, nullptr, nullptr, nullptr))) return fail();
  view->loading = true;
  return view;
}

void PlaceBrowserView(html_engine_view& view, HWND window) {
  RECT client;
  GetClientRect(window, &client);
  if (auto in_place = view.object.As<IOleInPlaceObject>()) in_place->SetObjectRects(&client, &client);
}

ComPtr<IHTMLDocument2> DocumentOf(const html_engine_view& view) {
  ComPtr<IDispatch> dispatch;
  if (!view.browser || FAILED(view.browser->get_Document(dispatch.put())) || !dispatch) return {};
  return dispatch.As<IHTMLDocument2>();
}

bool DocumentComplete(const html_engine_view& view) {
  READYSTATE state = READYSTATE_UNINITIALIZED;
  if (!view.browser || FAILED(view.browser->get_ReadyState(&state)) || state != READYSTATE_COMPLETE) return false;
  auto document = DocumentOf(view);
  if (!document) return false;
  Bstr document_state;
  return SUCCEEDED(document->get_readyState(document_state.put())) && lstrcmpiW(document_state.c_str(), L"complete") == 0;
}

void ActivateBrowserView(html_engine_view& view, HWND window) {
  RECT client;
  GetClientRect(window, &client);
  view.object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, view.site.get(), 0, window, &client);
}

}  // namespace web_host
