// The editor on WebKitGTK: every operation a call of the editor's script library in the document.
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include "torvane/controls/web_host/html_clipboard.h"
#include "torvane/controls/web_host/html_document_text.h"
#include "torvane/controls/web_host/html_edit_values.h"
#include "torvane/controls/web_host/wine/html_edit_script.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The library text opens with `const tv = ...`, so a body joined after it can use `tv` directly.
std::string WithLibrary(const char* body) { return std::string(html_edit_script::kLibrary) + body; }

}  // namespace

// The pointer goes to View(), which hands it to the engine. The static string is built on the
// first call and outlives every control, so the pointer stays valid.
const char* CHtmlEditCtrl2::LoadScript() const {
  static const std::string script = WithLibrary(html_edit_script::kRecordLoadedState);
  return script.c_str();
}

// Names and values pair up by position, and the count comes from the values, so there must be at
// least as many names. `result` is written only on success; on false the caller's string is as it
// was.
bool CHtmlEditCtrl2::Call(const char* body, std::initializer_list<const char*> names,
                          std::initializer_list<CString> values, CString* result, int timeout_ms) {
  std::string script = WithLibrary(body);
  return CallScript(script.c_str(), names.begin(), values.begin(), static_cast<int>(values.size()), result,
                    timeout_ms);
}

// The answer is a bit sum: 1 supported, 2 enabled, 4 currently on. A command that could run but is
// off gives 1 + 2 = 3. A failed call gives 0, which reads the same as an unsupported command.
long CHtmlEditCtrl2::StatusOf(const CommandRow& row) {
  CString answer;
  if (!Call("return tv.status(name);", {"name"}, {CString::FromUtf8(row.name)}, &answer)) return 0;
  return std::strtol(answer.ToUtf8().c_str(), nullptr, 10);
}

BOOL CHtmlEditCtrl2::QueryCommandState(const WCHAR* name) {
  if (!AttachDocument()) return FALSE;
  CString answer;
  // The caret goes in first because the state is read at the selection. A command the engine
  // throws on answers 0, so it looks like one that is off.
  if (!Call("tv.caret(); try { return document.queryCommandState(name) ? 1 : 0; } catch (e) { return 0; }", {"name"},
            {CString(name)}, &answer))
    return FALSE;
  return answer == L"1";
}

HRESULT CHtmlEditCtrl2::Execute(const CommandRow& row, const CString& value) {
  // Engine commands go by name alone: `value` plays no part on this route.
  if (row.engine_command) return RunEditingCommand(row.name) ? S_OK : E_FAIL;
  CString answer;
  if (!Call("tv.caret(); return document.execCommand(name, false, value) ? 1 : 0;", {"name", "value"},
            {CString::FromUtf8(row.name), value}, &answer))
    return E_FAIL;
  return answer == L"1" ? S_OK : E_FAIL;
}

bool CHtmlEditCtrl2::CommandText(const CommandRow& row, CString* text) {
  // Null and undefined become an empty text here, since String() would turn them into the words
  // "null" and "undefined".
  return Call("tv.caret(); const v = document.queryCommandValue(name);"
              "return v === null || v === undefined ? '' : String(v);",
              {"name"}, {CString::FromUtf8(row.name)}, text);
}

// The script returns HTML and plain text in one string, as only one answer comes back. Both are
// taken before a cut deletes the range; afterwards it would be empty.
HRESULT CHtmlEditCtrl2::CopySelectionToClipboard(BOOL cut) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  // The HTML's length first, so that the two texts part where they should whatever they hold.
  if (!Call("const r = tv.selectionRange(); if (!r) return '0:';"
            "const box = document.createElement('div'); box.appendChild(r.cloneContents());"
            "const html = box.innerHTML, text = r.toString();"
            "if (cut === '1') r.deleteContents();"
            "return html.length + ':' + html + text;",
            {"cut"}, {CString(cut ? L"1" : L"0")}, &answer))
    return last_result_ = E_FAIL;
  // For a bold "Hi" the answer is "9:<b>Hi</b>Hi": the colon is at 1, the HTML is the 9 characters
  // from 2, and the text starts at 11.
  int colon = answer.Find(L':');
  int length = colon > 0 ? static_cast<int>(std::strtol(answer.Left(colon).ToUtf8().c_str(), nullptr, 10)) : 0;
  CString html = answer.Mid(colon + 1, length);
  CString text = answer.Mid(colon + 1 + length);
  // No selection and a bare caret both answer "0:". Stopping here keeps the clipboard's present
  // content.
  if (html.IsEmpty() && text.IsEmpty()) return E_FAIL;
  return PutHtmlOnClipboard(html, text);
}

HRESULT CHtmlEditCtrl2::PasteHtml(const WCHAR* html) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  // In an editable document as typed (it can be undone); in a shown one straight into the selected range.
  if (!Call("const r = tv.selectionRange(); if (!r) return 0;"
            "if (document.body && document.body.isContentEditable)"
            "  return document.execCommand('insertHTML', false, html) ? 1 : 0;"
            "r.deleteContents(); r.insertNode(r.createContextualFragment(html)); return 1;",
            {"html"}, {CString(html)}, &answer))
    return last_result_ = E_FAIL;
  // The call can succeed and still answer 0: without a selected range, or when the engine declines
  // the insertion.
  return last_result_ = (answer == L"1" ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetBodyBgColor(CString& color) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  // "!" stands for a missing body, so that a body without the attribute can succeed with an empty
  // colour.
  if (!Call("if (!document.body) return '!'; return document.body.getAttribute('bgcolor') || '';", {}, {}, &answer) ||
      answer == L"!")
    return last_result_ = E_FAIL;
  color = answer;
  return last_result_ = S_OK;
}

// This writes the same `bgcolor` attribute GetBodyBgColor reads. The change observer watches
// attributes, so it counts as an edit.
HRESULT CHtmlEditCtrl2::SetBodyBgColor(long color) {
  if (!AttachDocument()) return E_FAIL;
  CString css = CssColourOfRgb(color);
  CString answer;
  if (!Call("if (!document.body) return 0; document.body.setAttribute('bgcolor', value); return 1;", {"value"},
            {css}, &answer))
    return last_result_ = E_FAIL;
  return last_result_ = (answer == L"1" ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetBodyBackground(CString& url) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  if (!Call("if (!document.body) return '!'; return document.body.getAttribute('background') || '';", {}, {},
            &answer) ||
      answer == L"!")
    return last_result_ = E_FAIL;
  url = answer;
  return last_result_ = S_OK;
}

// A null or empty url removes the attribute instead of leaving an empty one; GetBodyBackground
// then returns an empty text.
HRESULT CHtmlEditCtrl2::SetBodyBackground(const WCHAR* url) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  if (!Call("if (!document.body) return 0;"
            "if (value) document.body.setAttribute('background', value); else document.body.removeAttribute('background');"
            "return 1;",
            {"value"}, {CString(url ? url : L"")}, &answer))
    return last_result_ = E_FAIL;
  return last_result_ = (answer == L"1" ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetDocumentCharset(CString& charset) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  if (!Call("return tv.charset();", {}, {}, &answer)) return last_result_ = E_FAIL;
  charset = answer;
  return last_result_ = S_OK;
}

HRESULT CHtmlEditCtrl2::SetDocumentCharset(const WCHAR* charset) {
  if (!AttachDocument()) return E_FAIL;
  if (!charset || !*charset) return last_result_ = E_INVALIDARG;
  // setCharset puts the dirty state back afterwards, so this does not make IsDirty true. Success
  // rests on the call alone; its answer is not fetched.
  return last_result_ = (Call("tv.setCharset(name); return 1;", {"name"}, {CString(charset)}) ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetDocumentHtml(CString& html, BOOL clear_dirty) {
  if (!AttachDocument()) return E_FAIL;
  CString charset;
  // The result is not checked: if this fails, `charset` stays empty and the document is still
  // serialised.
  GetDocumentCharset(charset);
  CString text;
  // tv.dirty() runs before the flag is cleared because it drains the waiting change records. Left
  // in the queue, they would arrive later and mark the document changed again.
  if (!Call("const s = tv.serialize(); if (clear === '1') { tv.dirty(); tv.changed = false; } return s;", {"clear"},
            {CString(clear_dirty ? L"1" : L"0")}, &text, 60000))
    return last_result_ = E_FAIL;
  html = SavedDocumentText(text, charset);
  return last_result_ = S_OK;
}

BOOL CHtmlEditCtrl2::IsDirty() {
  if (!AttachDocument()) return FALSE;
  CString answer;
  // The caller gets FALSE for an unchanged document and also when there is no document or the call
  // fails.
  return Call("return tv.dirty() ? 1 : 0;", {}, {}, &answer, 60000) && answer == L"1";
}
