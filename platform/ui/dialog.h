// CDialog: a dialog from a template in the resources, run modally (DoModal runs its own message loop, so that
// PreTranslateMessage sees every message) or created modeless, as a top-level window or as a child pane or page.
#pragma once

#include "platform/ui/wnd.h"

#include <string>
#include <string_view>
#include <utility>

namespace ui {

// Translates a dialog's texts (its caption and its controls') from a section of the program's language. The program
// installs one; platform/ui knows no language, and without one every dialog keeps its template's texts.
using DialogTranslator = void (*)(HWND dialog, std::string_view section);
// The translator installed before.
DialogTranslator SetDialogTranslator(DialogTranslator translator);
// Runs the installed translator on the dialog; nothing without a section.
void TranslateDialogTexts(HWND dialog, std::string_view section);

}  // namespace ui

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id = 0, CWnd* parent = nullptr) : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  // Runs the dialog until EndDialog; its result, or -1 when the dialog could not be created.
  virtual INT_PTR DoModal();
  // A modeless dialog (a child one when the template has WS_CHILD); false when it could not be created.
  virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DLGTEMPLATE* dialog_template, CWnd* parent);
  void EndDialog(int result);

  // WM_INITDIALOG: the texts translated from the dialog's language section, then OnInitDialog.
  BOOL InitDialog();
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  void GotoDlgCtrl(CWnd* control) {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
  }

  // The section of the language file the dialog's texts are translated from when it is initialised, before
  // OnInitDialog; empty: they stay as in the template.
  void SetLanguageSection(std::string_view section) { language_section_ = section; }
  const std::string& LanguageSection() const { return language_section_; }

  // The dialog template of a resource id in the program, or null.
  static const DLGTEMPLATE* LoadTemplate(UINT template_id);

 protected:
  // The modal loop: runs until EndDialog; its messages go through the PreTranslateMessage tree first.
  void RunModalLoop();

  DECLARE_MESSAGE_MAP()

 private:
  bool running_modal_ = false;
  bool end_modal_ = false;
  int modal_result_ = -1;
  std::string language_section_;
};
