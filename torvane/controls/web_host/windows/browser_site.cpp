/*
 * Hosts an embedded browser control in one window, as a reference-counted COM object. The control
 * reaches its client site, in-place site, frame and UI handler through QueryInterface, and all of
 * them are this same object. GetWindowContext hands over the frame and the area to fill, and
 * SetActiveObject keeps the control's active object until it is replaced or the site is destroyed.
 * Many of the other methods just give a fixed answer that accepts the step or declines the
 * feature.
 */
#include "torvane/controls/web_host/windows/browser_site.h"

namespace web_host {

// The object has to live on the heap, because the last Release deletes it.
BrowserSite* BrowserSite::Create(HWND window) { return new BrowserSite(window); }

// Gives back the reference taken in SetActiveObject, if one is still held.
BrowserSite::~BrowserSite() {
  if (active_) active_->Release();
}

HRESULT BrowserSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Each cast picks the base whose method table the caller will use. IUnknown has to give the same
  // pointer on every request, since COM compares those pointers to tell whether two interfaces
  // belong to one object.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite)
    *object = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
    *object = static_cast<IOleInPlaceSite*>(this);
  else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
    *object = static_cast<IOleInPlaceFrame*>(this);
  else if (iid == IID_IDocHostUIHandler)
    *object = static_cast<IDocHostUIHandler*>(this);
  else
    return E_NOINTERFACE;
  // This reference belongs to the caller, who gives it back through Release.
  AddRef();
  return S_OK;
}

ULONG BrowserSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG BrowserSite::Release() {
  // The count is kept in a local because the member is gone once the object has deleted itself.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// The client site: the control's document is the program's own, never saved or linked through the site.
HRESULT BrowserSite::SaveObject() { return E_NOTIMPL; }
// Like the other methods that hand out nothing, this clears the output so that the caller is not
// left with a stray pointer.
HRESULT BrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = nullptr;
  return E_NOTIMPL;
}
HRESULT BrowserSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}
HRESULT BrowserSite::ShowObject() { return S_OK; }
HRESULT BrowserSite::OnShowWindow(WINBOOL) { return S_OK; }
HRESULT BrowserSite::RequestNewObjectLayout() { return E_NOTIMPL; }

HRESULT BrowserSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return S_OK;
}
HRESULT BrowserSite::ContextSensitiveHelp(WINBOOL) { return E_NOTIMPL; }

// The in-place site: the control fills the window's client area, which it is told again on every resize.
HRESULT BrowserSite::CanInPlaceActivate() { return S_OK; }
HRESULT BrowserSite::OnInPlaceActivate() { return S_OK; }
HRESULT BrowserSite::OnUIActivate() { return S_OK; }

HRESULT BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO frame_info) {
  // All outputs are checked before any is written, so a failed call leaves no reference behind.
  if (!frame || !document || !position || !clip || !frame_info) return E_POINTER;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  // The control releases the frame when it is done with it, so it needs a reference of its own.
  AddRef();
  // The frame is the document window too.
  *document = nullptr;
  // The clip is the same rectangle, so no part of the control is cut off within the client area.
  GetClientRect(window_, position);
  *clip = *position;
  frame_info->fMDIApp = FALSE;
  // The frame window is the top-level one around the control, while GetWindow answers with the
  // control's own host window.
  frame_info->hwndFrame = GetAncestor(window_, GA_ROOT);
  frame_info->haccel = nullptr;
  frame_info->cAccelEntries = 0;
  return S_OK;
}

HRESULT BrowserSite::Scroll(SIZE) { return S_OK; }
HRESULT BrowserSite::OnUIDeactivate(WINBOOL) { return S_OK; }
HRESULT BrowserSite::OnInPlaceDeactivate() { return S_OK; }
HRESULT BrowserSite::DiscardUndoState() { return S_OK; }
HRESULT BrowserSite::DeactivateAndUndo() { return S_OK; }
HRESULT BrowserSite::OnPosRectChange(LPCRECT) { return S_OK; }

// The frame: no toolbars, menus or status line of the control's in the window.
HRESULT BrowserSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
// Refusing space here and in GetBorder keeps the control from placing toolbars around the
// document.
HRESULT BrowserSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
HRESULT BrowserSite::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }

HRESULT BrowserSite::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
  // The new object is referenced before the old one is released: if both are the same, its count
  // cannot drop to zero in between. A null active just clears the field.
  if (active) active->AddRef();
  if (active_) active_->Release();
  active_ = active;
  return S_OK;
}

HRESULT BrowserSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
HRESULT BrowserSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
HRESULT BrowserSite::RemoveMenus(HMENU) { return S_OK; }
HRESULT BrowserSite::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT BrowserSite::EnableModeless(WINBOOL) { return S_OK; }
// S_FALSE says the key was not used here, so its normal handling goes on.
HRESULT BrowserSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// The UI handler: the document is drawn flat, as part of the window around it, and keeps the control's own context
// menu; the program's own shortcuts reach it unchanged.
HRESULT BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_FALSE; }

HRESULT BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  info->cbSize = sizeof(DOCHOSTUIINFO);
  // The flags remove the sunken edge inside the document and the one around it.
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_NO3DOUTERBORDER;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

// S_OK tells the control that the host shows its own interface, so it does not put up its menus
// and toolbars. S_FALSE would ask it to.
HRESULT BrowserSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                            IOleInPlaceUIWindow*) {
  return S_OK;
}
HRESULT BrowserSite::HideUI() { return S_OK; }
HRESULT BrowserSite::UpdateUI() { return S_OK; }
HRESULT BrowserSite::OnDocWindowActivate(WINBOOL) { return S_OK; }
HRESULT BrowserSite::OnFrameWindowActivate(WINBOOL) { return S_OK; }
HRESULT BrowserSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) { return S_OK; }
HRESULT BrowserSite::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
// With no key path given, the control uses its default registry settings.
HRESULT BrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key) *key = nullptr;
  return E_NOTIMPL;
}
// Declining leaves drag and drop to the control's own drop target.
HRESULT BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** own_target) {
  if (own_target) *own_target = nullptr;
  return E_NOTIMPL;
}
// Scripts in the document get no host object through window.external.
HRESULT BrowserSite::GetExternal(IDispatch** external) {
  if (external) *external = nullptr;
  return E_NOTIMPL;
}
// S_FALSE means the address was not changed, so navigation goes on with the one passed in.
HRESULT BrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (translated) *translated = nullptr;
  return S_FALSE;
}
// Likewise, the clipboard data the control built is used as it is.
HRESULT BrowserSite::FilterDataObject(IDataObject*, IDataObject** filtered) {
  if (filtered) *filtered = nullptr;
  return S_FALSE;
}

}  // namespace web_host
