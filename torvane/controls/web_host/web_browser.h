// CWebBrowser2: the window that shows an HTML document. The document lives in the web engine: under winelib
// WebKitGTK (platform/html_engine), drawn over this window, which hands it keys, focus, size and visibility
// (web_host/wine); on Windows the system's web browser control in place in this window (web_host/windows). Where no
// engine can be started the window says so in the document's place.
// A dialog template reserves the control's place with a control of the class kClassName.
#pragma once

#include "platform/ui/wnd.h"

// The engine's view of one window: WebKitGTK's (platform/html_engine.h) under winelib, the web browser control in its
// site on Windows (web_host/windows/browser_view.h).
struct html_engine_view;

class CWebBrowser2 : public CWnd {
 public:
  // The window class of the control: registered by RegisterWindowClass, named as dialog templates name it.
  static const WCHAR kClassName[];
  static BOOL RegisterWindowClass();

  // Notification codes sent to the parent in WM_COMMAND (the control's id in the low word).
  enum Notification : WORD { kDocumentComplete = 0x0A01, kNavigateError = 0x0A02 };

  CWebBrowser2() = default;
  ~CWebBrowser2() override;

  // The class name and the creation context (the last argument) are ignored, as the control's own class is used.
  BOOL Create(const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent,
              UINT id) override;
  BOOL Create(const WCHAR* class_name, const WCHAR* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context) {
    (void)context;
    return Create(class_name, window_name, style, rect, parent, id);
  }

  // An address or a file path; "about:blank" empties the view.
  void Navigate(const WCHAR* url);
  // Loads the current document again from its source.
  void Refresh();
  // True while a document loads.
  BOOL GetBusy() const;
  // True when the engine shows this window's documents (never under the null graphics driver).
  BOOL HasEngine();
  // What the window says in place of the documents when no engine can be started; empty: a general sentence.
  void SetUnavailableText(const CString& text);
  // What the window says in place of the documents: empty unless no engine could be started.
  CString UnavailableText() const;
  // Where the engine's view covers the screen now, in screen coordinates; false without a view.
  BOOL GetViewRect(RECT* screen_rect);

  // Runs a script function body in the host's own world of the document, with the named text arguments; the
  // returned value as text. False on a script error, a time-out or without a document.
  bool CallScript(const char* body, const char* const* names, const CString* values, int count, CString* result,
                  int timeout_ms = 10000);
  // Why the last script that failed did, when the engine said.
  const CString& LastScriptError() const { return last_script_error_; }

 protected:
  // The engine's view of this window, made on first need; null when there can be none.
  html_engine_view* View();
  // The view's documents editable or not; kept across later loads.
  bool SetEditable(bool editable);
  bool RunEditingCommand(const char* name);
  // A script run in every document once it has loaded (the editor keeps its state there).
  virtual const char* LoadScript() const { return nullptr; }

  void PreSubclassWindow() override;
  // Keys of the engine's own windows reach the engine before the dialog around takes them.
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnWindowPosChanged(WINDOWPOS* position);
  void OnShowWindow(BOOL show, UINT status);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  LRESULT OnGetDlgCodeMessage(WPARAM wparam, LPARAM lparam);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);

  DECLARE_MESSAGE_MAP()

 private:
  static void OnEngineEvent(void* context, int event);
  void EngineEvent(int event);
  void SyncPlacement();
  void DestroyView();
  // No view can be made: remembered, and said in the window.
  html_engine_view* Refuse();
  // White, and the unavailable text when there is one.
  void PaintEmptyPage(CDC* dc);
  bool ForwardKey(UINT key, bool press);

  html_engine_view* view_ = nullptr;
  bool engine_refused_ = false;
  CString unavailable_text_;
  CString pending_url_;
  CString last_script_error_;
  struct Placement {
    int x = 0, y = 0, width = -1, height = -1;
    bool visible = false;
    bool operator==(const Placement&) const = default;
  } placed_;
  bool skip_char_ = false;
  WCHAR high_surrogate_ = 0;
};
