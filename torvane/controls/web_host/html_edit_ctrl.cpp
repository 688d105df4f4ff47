#include "torvane/controls/web_host/html_edit_ctrl.h"

#include "torvane/controls/web_host/html_address_dialog.h"
#include "torvane/controls/web_host/html_clipboard.h"
#include "torvane/controls/web_host/html_document_text.h"
#include "torvane/controls/web_host/html_edit_script.h"

#include <cstdlib>
#include <string>
#include <vector>

struct CHtmlEditCtrl2::CommandRow {
  long id;
  const char* name;  // the engine's command
  bool engine_command;  // run through the engine's own editing call (clipboard and undo), not the document's
};

namespace {

std::string WithLibrary(const char* body) { return std::string(html_edit_script::kLibrary) + body; }

// "#rrggbb" of a colour held with red in the low byte.
CString CssColourOfColorref(long colour) {
  return CString::Formatted(L"#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                            static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
}

}  // namespace

const CHtmlEditCtrl2::CommandRow* CHtmlEditCtrl2::FindCommand(long command_id) {
  static const CommandRow rows[] = {
      {IDM_HYPERLINK, "CreateLink", false},
      {IDM_IMAGE, "InsertImage", false},
      {IDM_UNDO, "Undo", true},
      {IDM_COPY, "Copy", true},
      {IDM_CUT, "Cut", true},
      {IDM_PASTE, "Paste", true},
      {IDM_INDENT, "Indent", false},
      {IDM_OUTDENT, "Outdent", false},
      {IDM_FONTSIZE, "FontSize", false},
      {IDM_FONTNAME, "FontName", false},
      {IDM_FORECOLOR, "ForeColor", false},
      {IDM_BACKCOLOR, "BackColor", false},
      {IDM_BOLD, "Bold", false},
      {IDM_ITALIC, "Italic", false},
      {IDM_UNDERLINE, "Underline", false},
      {IDM_JUSTIFYLEFT, "JustifyLeft", false},
      {IDM_JUSTIFYCENTER, "JustifyCenter", false},
      {IDM_JUSTIFYRIGHT, "JustifyRight", false},
      {IDM_ORDERLIST, "InsertOrderedList", false},
      {IDM_UNORDERLIST, "InsertUnorderedList", false},
      {IDM_HORIZONTALLINE, "InsertHorizontalRule", false},
  };
  for (const auto& row : rows)
    if (row.id == command_id) return &row;
  return nullptr;
}

const char* CHtmlEditCtrl2::LoadScript() const {
  static const std::string script = WithLibrary(html_edit_script::kRecordLoadedState);
  return script.c_str();
}

bool CHtmlEditCtrl2::Call(const char* body, std::initializer_list<const char*> names,
                          std::initializer_list<CString> values, CString* result, int timeout_ms) {
  std::string script = WithLibrary(body);
  return CallScript(script.c_str(), names.begin(), values.begin(), static_cast<int>(values.size()), result,
                    timeout_ms);
}

BOOL CHtmlEditCtrl2::AttachDocument() {
  last_result_ = E_FAIL;
  if (!View()) return FALSE;
  last_result_ = S_OK;
  return TRUE;
}

BOOL CHtmlEditCtrl2::SetDesignMode(BOOL on) {
  if (!AttachDocument()) return FALSE;
  return SetEditable(on != FALSE);
}

long CHtmlEditCtrl2::StatusOf(const CommandRow& row) {
  CString answer;
  if (!Call("return tv.status(name);", {"name"}, {CString::FromUtf8(row.name)}, &answer)) return 0;
  return std::strtol(answer.ToUtf8().c_str(), nullptr, 10);
}

long CHtmlEditCtrl2::QueryCommandStatus(long command_id) {
  if (!AttachDocument()) return 0;
  const CommandRow* row = FindCommand(command_id);
  return row ? StatusOf(*row) : 0;
}

BOOL CHtmlEditCtrl2::QueryCommandState(const WCHAR* name) {
  if (!AttachDocument()) return FALSE;
  CString answer;
  if (!Call("tv.caret(); try { return document.queryCommandState(name) ? 1 : 0; } catch (e) { return 0; }", {"name"},
            {CString(name)}, &answer))
    return FALSE;
  return answer == L"1";
}

HRESULT CHtmlEditCtrl2::Run(const CommandRow& row, const std::optional<CString>& argument) {
  if (row.engine_command) return RunEditingCommand(row.name) ? S_OK : E_FAIL;
  CString value = argument.value_or(CString());
  if (row.id == IDM_HYPERLINK || row.id == IDM_IMAGE) {
    if (!argument && !AskForAddress(row.id == IDM_IMAGE, value)) return kCanceled;
    if (value.IsEmpty()) return kCanceled;
  }
  CString answer;
  if (!Call("tv.caret(); return document.execCommand(name, false, value) ? 1 : 0;", {"name", "value"},
            {CString::FromUtf8(row.name), value}, &answer))
    return E_FAIL;
  return answer == L"1" ? S_OK : E_FAIL;
}

HRESULT CHtmlEditCtrl2::RunIfStatus(long required, long command_id, const std::optional<CString>& argument) {
  if (!AttachDocument()) return E_FAIL;
  const CommandRow* row = FindCommand(command_id);
  if (!row) return required ? E_FAIL : kNotSupported;
  if ((StatusOf(*row) & required) != required) return E_FAIL;
  return Run(*row, argument);
}

HRESULT CHtmlEditCtrl2::ExecCommand(long required, long command_id, const WCHAR* text, long) {
  return RunIfStatus(required, command_id, text ? std::optional<CString>(text) : std::nullopt);
}

HRESULT CHtmlEditCtrl2::ExecCommandInt(long command_id, long value) {
  CString argument = (command_id == IDM_FORECOLOR || command_id == IDM_BACKCOLOR)
                         ? CssColourOfColorref(value)
                         : CString::Formatted(L"%ld", value);
  return RunIfStatus(kSupported | kEnabled, command_id, argument);
}

HRESULT CHtmlEditCtrl2::SetFontSize(unsigned short size) {
  return RunIfStatus(kSupported | kEnabled, IDM_FONTSIZE, CString::Formatted(L"%u", static_cast<unsigned>(size)));
}

HRESULT CHtmlEditCtrl2::QueryCommandValue(long required, long command_id, long* value) {
  if (value) *value = 0;
  if (!AttachDocument()) return E_FAIL;
  const CommandRow* row = FindCommand(command_id);
  if (!row || (StatusOf(*row) & required) != required) return E_FAIL;
  CString answer;
  // Colours come back as the program holds them; other values as numbers, "" when there is none, "?" for a value
  // that is no number.
  if (!Call("tv.caret(); let v = document.queryCommandValue(name);"
            "if (name === 'ForeColor' || name === 'BackColor') return tv.colorref(v);"
            "if (v === '' || v === null || v === undefined) return '';"
            "return /^-?\\d+$/.test(String(v)) ? String(v) : '?';",
            {"name"}, {CString::FromUtf8(row->name)}, &answer))
    return E_FAIL;
  if (answer == L"?") return E_UNEXPECTED;
  if (value && !answer.IsEmpty()) *value = std::strtol(answer.ToUtf8().c_str(), nullptr, 10);
  return S_OK;
}

HRESULT CHtmlEditCtrl2::GetFontName(CString& name) {
  name.Empty();
  if (!AttachDocument()) return E_FAIL;
  const CommandRow* row = FindCommand(IDM_FONTNAME);
  if ((StatusOf(*row) & (kSupported | kEnabled)) != (kSupported | kEnabled)) return E_FAIL;
  // The first family of the list, unquoted: the name a font list shows.
  return Call("tv.caret(); const v = String(document.queryCommandValue('FontName') || '');"
              "return v.split(',')[0].trim().replace(/^['\"]|['\"]$/g, '');",
              {}, {}, &name)
             ? S_OK
             : E_FAIL;
}

HRESULT CHtmlEditCtrl2::Undo() { return RunIfStatus(kSupported | kEnabled, IDM_UNDO); }
HRESULT CHtmlEditCtrl2::Paste() { return RunIfStatus(kSupported | kEnabled, IDM_PASTE); }
HRESULT CHtmlEditCtrl2::Indent() { return RunIfStatus(kSupported | kEnabled, IDM_INDENT); }
HRESULT CHtmlEditCtrl2::Outdent() { return RunIfStatus(kSupported | kEnabled, IDM_OUTDENT); }
HRESULT CHtmlEditCtrl2::InsertHyperlink() { return RunIfStatus(kSupported, IDM_HYPERLINK); }
HRESULT CHtmlEditCtrl2::InsertImage() { return RunIfStatus(kSupported, IDM_IMAGE); }
HRESULT CHtmlEditCtrl2::Copy() { return CopyOrCut(IDM_COPY); }
HRESULT CHtmlEditCtrl2::Cut() { return CopyOrCut(IDM_CUT); }

HRESULT CHtmlEditCtrl2::CopyOrCut(long command_id) {
  if (!AttachDocument()) return E_FAIL;
  HRESULT result = RunIfStatus(kSupported | kEnabled, command_id);
  if (SUCCEEDED(result)) return result;
  return CopySelectionToClipboard(command_id == IDM_CUT);
}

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
  int colon = answer.Find(L':');
  int length = colon > 0 ? static_cast<int>(std::strtol(answer.Left(colon).ToUtf8().c_str(), nullptr, 10)) : 0;
  CString html = answer.Mid(colon + 1, length);
  CString text = answer.Mid(colon + 1 + length);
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
  return last_result_ = (answer == L"1" ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetBodyBgColor(CString& color) {
  if (!AttachDocument()) return E_FAIL;
  CString answer;
  if (!Call("if (!document.body) return '!'; return document.body.getAttribute('bgcolor') || '';", {}, {}, &answer) ||
      answer == L"!")
    return last_result_ = E_FAIL;
  color = answer;
  return last_result_ = S_OK;
}

HRESULT CHtmlEditCtrl2::SetBodyBgColor(long color) {
  if (!AttachDocument()) return E_FAIL;
  CString css = CString::Formatted(L"#%06x", static_cast<unsigned>(color & 0xFFFFFF));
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
  return last_result_ = (Call("tv.setCharset(name); return 1;", {"name"}, {CString(charset)}) ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetDocumentHtml(CString& html, BOOL clear_dirty) {
  if (!AttachDocument()) return E_FAIL;
  CString charset;
  GetDocumentCharset(charset);
  CString text;
  if (!Call("const s = tv.serialize(); if (clear === '1') { tv.dirty(); tv.changed = false; } return s;", {"clear"},
            {CString(clear_dirty ? L"1" : L"0")}, &text, 60000))
    return last_result_ = E_FAIL;
  html = SavedDocumentText(text, charset);
  return last_result_ = S_OK;
}

BOOL CHtmlEditCtrl2::IsDirty() {
  if (!AttachDocument()) return FALSE;
  CString answer;
  return Call("return tv.dirty() ? 1 : 0;", {}, {}, &answer, 60000) && answer == L"1";
}

bool CHtmlEditCtrl2::AskForAddress(bool image, CString& address) {
  return AskHtmlAddress(::GetAncestor(m_hWnd, GA_ROOT), image, address);
}
