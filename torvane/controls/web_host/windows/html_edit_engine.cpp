// The editor on Windows: the document's command target runs the editing commands by their ids (the HTML editing
// command group), the document, its body and its selection's text range answer the rest, and the document saves
// itself into a stream.
#include "torvane/controls/web_host/html_edit_ctrl.h"

#include "torvane/controls/web_host/html_clipboard.h"
#include "torvane/controls/web_host/html_document_text.h"
#include "torvane/controls/web_host/html_edit_values.h"
#include "torvane/controls/web_host/windows/browser_view.h"
#include "torvane/controls/web_host/windows/document_stream.h"

#include <docobj.h>
#include <mshtmhst.h>

#include <string>

using web_host::Bstr;
using web_host::ComPtr;
using web_host::Variant;

namespace {

// The HTML editing command group (CGID_MSHTML), whose value mingw-w64's libraries do not hold.
constexpr GUID kHtmlCommands = {0xde4ba900, 0x59ca, 0x11cf, {0x95, 0x92, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

ComPtr<IHTMLDocument2> DocumentOfView(html_engine_view* view) {
  return view ? web_host::DocumentOf(*view) : ComPtr<IHTMLDocument2>();
}

ComPtr<IOleCommandTarget> CommandTarget(const ComPtr<IHTMLDocument2>& document) {
  return document.As<IOleCommandTarget>();
}

ComPtr<IHTMLBodyElement> BodyOf(const ComPtr<IHTMLDocument2>& document) {
  ComPtr<IHTMLElement> body;
  if (!document || FAILED(document->get_body(body.put())) || !body) return {};
  return body.As<IHTMLBodyElement>();
}

// The text range of the selection (the caret's place when nothing is selected); empty for a selected control (a
// picture), which has no text.
ComPtr<IHTMLTxtRange> SelectedRange(const ComPtr<IHTMLDocument2>& document) {
  ComPtr<IHTMLSelectionObject> selection;
  ComPtr<IDispatch> range;
  if (!document || FAILED(document->get_selection(selection.put())) || !selection ||
      FAILED(selection->createRange(range.put())) || !range)
    return {};
  return range.As<IHTMLTxtRange>();
}

// A command's value as the document's command target takes it: the font size as a number, the rest as text.
void CommandArgument(long command_id, const CString& value, Variant* argument) {
  if (command_id == IDM_FONTSIZE) {
    argument->get()->vt = VT_I4;
    argument->get()->lVal = std::wcstol(value.GetString(), nullptr, 10);
    return;
  }
  argument->SetText(value);
}

}  // namespace

const char* CHtmlEditCtrl2::LoadScript() const { return nullptr; }

long CHtmlEditCtrl2::StatusOf(const CommandRow& row) {
  auto target = CommandTarget(DocumentOfView(View()));
  OLECMD command{static_cast<ULONG>(row.id), 0};
  if (!target || FAILED(target->QueryStatus(&kHtmlCommands, 1, &command, nullptr))) return 0;
  // The command target's flags are the editor's: supported, enabled, latched.
  return static_cast<long>(command.cmdf & (OLECMDF_SUPPORTED | OLECMDF_ENABLED | OLECMDF_LATCHED));
}

BOOL CHtmlEditCtrl2::QueryCommandState(const WCHAR* name) {
  if (!AttachDocument()) return FALSE;
  auto document = DocumentOfView(View());
  Bstr command(name);
  VARIANT_BOOL state = VARIANT_FALSE;
  return document && SUCCEEDED(document->queryCommandState(command.get(), &state)) && state != VARIANT_FALSE;
}

HRESULT CHtmlEditCtrl2::Execute(const CommandRow& row, const CString& value) {
  auto target = CommandTarget(DocumentOfView(View()));
  if (!target) return E_FAIL;
  Variant argument;
  if (!value.IsEmpty()) CommandArgument(row.id, value, &argument);
  return target->Exec(&kHtmlCommands, static_cast<DWORD>(row.id), OLECMDEXECOPT_DONTPROMPTUSER,
                      value.IsEmpty() ? nullptr : argument.get(), nullptr);
}

// The command target gives colours and sizes as numbers (colours as the program holds them), names as text.
bool CHtmlEditCtrl2::CommandText(const CommandRow& row, CString* text) {
  auto target = CommandTarget(DocumentOfView(View()));
  Variant value;
  if (!target || FAILED(target->Exec(&kHtmlCommands, static_cast<DWORD>(row.id), OLECMDEXECOPT_DONTPROMPTUSER, nullptr,
                                     value.get())))
    return false;
  text->Empty();
  if ((*value).vt == VT_EMPTY || (*value).vt == VT_NULL) return true;
  Variant converted;
  if (FAILED(VariantChangeType(converted.get(), value.get(), 0, VT_BSTR))) return false;
  if ((*converted).bstrVal) *text = CString((*converted).bstrVal);
  return true;
}

HRESULT CHtmlEditCtrl2::CopySelectionToClipboard(BOOL cut) {
  if (!AttachDocument()) return E_FAIL;
  auto range = SelectedRange(DocumentOfView(View()));
  if (!range) return last_result_ = E_FAIL;
  Bstr html, text;
  range->get_htmlText(html.put());
  range->get_text(text.put());
  if (!*html.c_str() && !*text.c_str()) return E_FAIL;
  if (cut) {
    Bstr nothing(L"");
    range->pasteHTML(nothing.get());
  }
  return PutHtmlOnClipboard(html.c_str(), text.c_str());
}

HRESULT CHtmlEditCtrl2::PasteHtml(const WCHAR* html) {
  if (!AttachDocument()) return E_FAIL;
  auto range = SelectedRange(DocumentOfView(View()));
  Bstr fragment(html ? html : L"");
  return last_result_ = (range && SUCCEEDED(range->pasteHTML(fragment.get())) ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetBodyBgColor(CString& color) {
  if (!AttachDocument()) return E_FAIL;
  auto body = BodyOf(DocumentOfView(View()));
  Variant value;
  if (!body || FAILED(body->get_bgColor(value.get()))) return last_result_ = E_FAIL;
  const VARIANT& v = *value;
  color = (v.vt == VT_BSTR && v.bstrVal) ? CString(v.bstrVal) : CString();
  return last_result_ = S_OK;
}

HRESULT CHtmlEditCtrl2::SetBodyBgColor(long color) {
  if (!AttachDocument()) return E_FAIL;
  auto body = BodyOf(DocumentOfView(View()));
  Variant value;
  value.SetText(CssColourOfRgb(color));
  return last_result_ = (body && SUCCEEDED(body->put_bgColor(*value)) ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetBodyBackground(CString& url) {
  if (!AttachDocument()) return E_FAIL;
  auto body = BodyOf(DocumentOfView(View()));
  Bstr value;
  if (!body || FAILED(body->get_background(value.put()))) return last_result_ = E_FAIL;
  url = value.c_str();
  return last_result_ = S_OK;
}

HRESULT CHtmlEditCtrl2::SetBodyBackground(const WCHAR* url) {
  if (!AttachDocument()) return E_FAIL;
  auto body = BodyOf(DocumentOfView(View()));
  if (!body) return last_result_ = E_FAIL;
  if (url && *url) {
    Bstr value(url);
    return last_result_ = (SUCCEEDED(body->put_background(value.get())) ? S_OK : E_FAIL);
  }
  auto element = body.As<IHTMLElement>();
  Bstr name(L"background");
  VARIANT_BOOL removed = VARIANT_FALSE;
  return last_result_ = (element && SUCCEEDED(element->removeAttribute(name.get(), 0, &removed)) ? S_OK : E_FAIL);
}

HRESULT CHtmlEditCtrl2::GetDocumentCharset(CString& charset) {
  if (!AttachDocument()) return E_FAIL;
  auto document = DocumentOfView(View());
  Bstr value;
  if (!document || FAILED(document->get_charset(value.put()))) return last_result_ = E_FAIL;
  charset = value.c_str();
  return last_result_ = S_OK;
}

HRESULT CHtmlEditCtrl2::SetDocumentCharset(const WCHAR* charset) {
  if (!AttachDocument()) return E_FAIL;
  if (!charset || !*charset) return last_result_ = E_INVALIDARG;
  auto document = DocumentOfView(View());
  Bstr value(charset);
  return last_result_ = (document && SUCCEEDED(document->put_charset(value.get())) ? S_OK : E_FAIL);
}

// The document saves itself in the charset it declares, writing references for the characters that charset lacks;
// read back in that charset, that is the text the message gets.
HRESULT CHtmlEditCtrl2::GetDocumentHtml(CString& html, BOOL clear_dirty) {
  if (!AttachDocument()) return E_FAIL;
  CString charset;
  GetDocumentCharset(charset);
  std::string bytes;
  if (!web_host::SaveDocument(DocumentOfView(View()).get(), clear_dirty != FALSE, &bytes))
    return last_result_ = E_FAIL;
  html = DocumentTextOfBytes(bytes, charset);
  return last_result_ = S_OK;
}

BOOL CHtmlEditCtrl2::IsDirty() {
  if (!AttachDocument()) return FALSE;
  return web_host::DocumentIsDirty(DocumentOfView(View()).get());
}
