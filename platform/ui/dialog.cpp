#include "platform/ui/dialog.h"

#include "platform/ui/disabled_label.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window_creation.h"

namespace {

ui::DialogTranslator installed_translator = nullptr;

// The dialog procedure behind the dialog class's own: only WM_INITDIALOG needs it; the rest goes through the map.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dialog ? dialog->InitDialog() : TRUE;
}

}  // namespace

ui::DialogTranslator ui::SetDialogTranslator(DialogTranslator translator) {
  return std::exchange(installed_translator, translator);
}

void ui::TranslateDialogTexts(HWND dialog, std::string_view section) {
  if (installed_translator && !section.empty()) installed_translator(dialog, section);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

const DLGTEMPLATE* CDialog::LoadTemplate(UINT template_id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(template_id), reinterpret_cast<const WCHAR*>(RT_DIALOG));
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  return loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialog_template, CWnd* parent) {
  if (!dialog_template || m_hWnd) return FALSE;
  if (parent) m_pParentWnd = parent;
  WindowCreation creation(this);
  HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialog_template,
                                         m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, DialogProc, 0);
  if (!hwnd && m_hWnd) Detach();
  return hwnd != nullptr;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  m_nIDTemplate = template_id;
  return CreateIndirect(LoadTemplate(template_id), parent);
}

INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE* dialog_template = LoadTemplate(m_nIDTemplate);
  if (!dialog_template) return -1;
  running_modal_ = true;
  end_modal_ = false;
  modal_result_ = -1;
  {
    // The owner is disabled while the dialog runs, as with the system's modal dialogs.
    ui::ModalOwner owner(m_pParentWnd ? m_pParentWnd->GetTopLevelParent()->m_hWnd : nullptr);
    if (CreateIndirect(dialog_template, nullptr)) {
      owner.SetModalWindow(m_hWnd);
      if (!end_modal_ && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
      RunModalLoop();
    }
    running_modal_ = false;
  }
  DestroyWindow();
  return modal_result_;
}

void CDialog::RunModalLoop() { ui::RunModalLoop(end_modal_); }

void CDialog::EndDialog(int result) {
  if (!running_modal_) {
    ::EndDialog(m_hWnd, result);
    return;
  }
  modal_result_ = result;
  end_modal_ = true;
  // The loop's end hides the window, once the owner is enabled again (ui::ModalOwner).
  if (m_hWnd) PostMessage(WM_NULL);  // wake the loop
}

BOOL CDialog::InitDialog() {
  ui::MendDisabledLabels(m_hWnd);
  ui::TranslateDialogTexts(m_hWnd, language_section_);
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keys move between the dialog's controls (Tab, arrows, Enter, Escape, mnemonics). A child dialog (a pane or a
  // page) leaves that to its top-level dialog, which walks into it, so the top-level window sees the keys first.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (GetStyle() & WS_CHILD) return FALSE;
  return ::IsDialogMessageW(m_hWnd, msg);
}
