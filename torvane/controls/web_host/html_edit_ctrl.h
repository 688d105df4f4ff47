// CHtmlEditCtrl2: the editing operations on the document a CWebBrowser2 shows: the editor's script in WebKitGTK's
// documents (web_host/wine), the document's own command target and interfaces on Windows (web_host/windows).
// Results are HRESULTs and flags as the windows expect them from a browser control; every operation fails (E_FAIL,
// FALSE or 0) when there is no document, as under the null graphics driver.
#pragma once

#include "torvane/controls/web_host/web_browser.h"

#include <optional>

// Command ids of the browser's HTML editing command group that the windows use.
enum HtmlEditCommand : long {
  IDM_COPY = 15,
  IDM_CUT = 16,
  IDM_FONTNAME = 18,
  IDM_FONTSIZE = 19,
  IDM_PASTE = 26,
  IDM_UNDO = 43,
  IDM_BACKCOLOR = 51,
  IDM_BOLD = 52,
  IDM_FORECOLOR = 55,
  IDM_ITALIC = 56,
  IDM_JUSTIFYCENTER = 57,
  IDM_JUSTIFYLEFT = 59,
  IDM_JUSTIFYRIGHT = 60,
  IDM_UNDERLINE = 63,
  IDM_HYPERLINK = 2124,
  IDM_HORIZONTALLINE = 2150,
  IDM_IMAGE = 2168,
  IDM_ORDERLIST = 2184,
  IDM_UNORDERLIST = 2185,
  IDM_INDENT = 2186,
  IDM_OUTDENT = 2187,
};

class CHtmlEditCtrl2 : public CWebBrowser2 {
 public:
  // Status flags of a command.
  static constexpr long kSupported = 1, kEnabled = 2, kLatched = 4;
  // Exec's answer for a command id the editor does not know, and for a dialog the user cancelled.
  static constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80040100);
  static constexpr HRESULT kCanceled = static_cast<HRESULT>(0x80040103);

  CHtmlEditCtrl2() = default;

  BOOL AttachDocument();
  BOOL SetDesignMode(BOOL on);
  long QueryCommandStatus(long command_id);
  // The document's own state of a command by its name ("Bold", "JustifyLeft", ...).
  BOOL QueryCommandState(const WCHAR* name);
  HRESULT ExecCommand(long required, long command_id, const WCHAR* text = nullptr, long option = 0);
  HRESULT ExecCommandInt(long command_id, long value);
  HRESULT SetFontSize(unsigned short size);
  HRESULT QueryCommandValue(long required, long command_id, long* value);
  HRESULT GetFontName(CString& name);

  HRESULT Undo();
  HRESULT Paste();
  HRESULT Indent();
  HRESULT Outdent();
  HRESULT InsertHyperlink();
  HRESULT InsertImage();
  HRESULT Copy();
  HRESULT Cut();
  HRESULT PasteHtml(const WCHAR* html);

  HRESULT GetBodyBgColor(CString& color);
  // color: red in bits 16 to 23, green 8 to 15, blue 0 to 7.
  HRESULT SetBodyBgColor(long color);
  HRESULT GetBodyBackground(CString& url);
  HRESULT SetBodyBackground(const WCHAR* url);
  HRESULT GetDocumentCharset(CString& charset);
  HRESULT SetDocumentCharset(const WCHAR* charset);
  // The whole document's HTML, in the charset it declares; html is left as it was on failure.
  HRESULT GetDocumentHtml(CString& html, BOOL clear_dirty);
  BOOL IsDirty();

  // Copies (and for a cut removes) the selection onto the clipboard as "HTML Format" and text by the program's own
  // means, for when the engine's copy cannot.
  HRESULT CopySelectionToClipboard(BOOL cut);

  HRESULT GetLastResult() const { return last_result_; }

 protected:
  // Asks the user for the address of a new link or picture; false when cancelled.
  virtual bool AskForAddress(bool image, CString& address);
  const char* LoadScript() const override;

 private:
  struct CommandRow {
    long id;
    const char* name;     // the document's command
    bool engine_command;  // run through the engine's own editing call (clipboard and undo), not the document's
  };
  static const CommandRow* FindCommand(long command_id);
  long StatusOf(const CommandRow& row);
  HRESULT Run(const CommandRow& row, const std::optional<CString>& argument);
  // The engine runs the command with its value (empty: none).
  HRESULT Execute(const CommandRow& row, const CString& value);
  // The command's current value as the engine writes it ("" for none); false when it cannot be asked.
  bool CommandText(const CommandRow& row, CString* text);
  HRESULT RunIfStatus(long required, long command_id, const std::optional<CString>& argument = std::nullopt);
  HRESULT CopyOrCut(long command_id);
  // WebKitGTK: runs a call body after the editor's script library; the answer as text.
  bool Call(const char* body, std::initializer_list<const char*> names, std::initializer_list<CString> values,
            CString* result = nullptr, int timeout_ms = 10000);

  HRESULT last_result_ = E_FAIL;
};
