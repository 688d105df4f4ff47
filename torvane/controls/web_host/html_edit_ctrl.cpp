// The editor's commands as every engine has them: which the windows use, which need an address from the user, and
// the status a command must have to run. The engine's side: web_host/wine/html_edit_engine.cpp (WebKitGTK, through
// the editor's script), web_host/windows/html_edit_engine.cpp (the document's COM interfaces).
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include "torvane/controls/web_host/html_address_dialog.h"
#include "torvane/controls/web_host/html_edit_values.h"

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

// The engine's document can still be on its way (its first empty page loads while the window opens): each operation
// asks its engine for it when it runs, and the design mode waits for it (SetEditable).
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

long CHtmlEditCtrl2::QueryCommandStatus(long command_id) {
  if (!AttachDocument()) return 0;
  const CommandRow* row = FindCommand(command_id);
  return row ? StatusOf(*row) : 0;
}

// A link or a picture without an address asks the user for one; an empty address is no command.
HRESULT CHtmlEditCtrl2::Run(const CommandRow& row, const std::optional<CString>& argument) {
  CString value = argument.value_or(CString());
  if (row.id == IDM_HYPERLINK || row.id == IDM_IMAGE) {
    if (!argument && !AskForAddress(row.id == IDM_IMAGE, value)) return kCanceled;
    if (value.IsEmpty()) return kCanceled;
  }
  return Execute(row, value);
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
  CString text;
  if (!CommandText(*row, &text)) return E_FAIL;
  return CommandValueOfText(text.ToUtf8(), command_id == IDM_FORECOLOR || command_id == IDM_BACKCOLOR, value);
}

HRESULT CHtmlEditCtrl2::GetFontName(CString& name) {
  name.Empty();
  if (!AttachDocument()) return E_FAIL;
  const CommandRow* row = FindCommand(IDM_FONTNAME);
  if ((StatusOf(*row) & (kSupported | kEnabled)) != (kSupported | kEnabled)) return E_FAIL;
  CString families;
  if (!CommandText(*row, &families)) return E_FAIL;
  name = FirstFontFamily(families);
  return S_OK;
}

HRESULT CHtmlEditCtrl2::Undo() { return RunIfStatus(kSupported | kEnabled, IDM_UNDO); }
HRESULT CHtmlEditCtrl2::Paste() { return RunIfStatus(kSupported | kEnabled, IDM_PASTE); }
HRESULT CHtmlEditCtrl2::Indent() { return RunIfStatus(kSupported | kEnabled, IDM_INDENT); }
HRESULT CHtmlEditCtrl2::Outdent() { return RunIfStatus(kSupported | kEnabled, IDM_OUTDENT); }
HRESULT CHtmlEditCtrl2::InsertHyperlink() { return RunIfStatus(kSupported, IDM_HYPERLINK); }
HRESULT CHtmlEditCtrl2::InsertImage() { return RunIfStatus(kSupported, IDM_IMAGE); }
HRESULT CHtmlEditCtrl2::Copy() { return CopyOrCut(IDM_COPY); }
HRESULT CHtmlEditCtrl2::Cut() { return CopyOrCut(IDM_CUT); }

// Where the engine's own copy cannot (no clipboard it may write), the program's puts the selection there.
HRESULT CHtmlEditCtrl2::CopyOrCut(long command_id) {
  if (!AttachDocument()) return E_FAIL;
  HRESULT result = RunIfStatus(kSupported | kEnabled, command_id);
  if (SUCCEEDED(result)) return result;
  return CopySelectionToClipboard(command_id == IDM_CUT);
}

bool CHtmlEditCtrl2::AskForAddress(bool image, CString& address) {
  return AskHtmlAddress(::GetAncestor(m_hWnd, GA_ROOT), image, address);
}
