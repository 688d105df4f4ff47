// CPropertySheet and CPropertyPage: the system's property sheet (tabbed or wizard) with pages from dialog templates.
// The sheet runs modeless under our own modal loop, bound to the CPropertySheet, so that its commands (a wizard's
// Finish, say) reach the sheet's message map first; each page window is bound to its CPropertyPage when it is made,
// which happens when the page is first shown.
#pragma once

#include "platform/ui/dialog.h"

#include <commctrl.h>
#include <prsht.h>

#include <vector>

// The wizard buttons of the system's sheet, by their control ids.
inline constexpr UINT ID_WIZBACK = 0x3023;
inline constexpr UINT ID_WIZNEXT = 0x3024;
inline constexpr UINT ID_WIZFINISH = 0x3025;

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT template_id, UINT caption_id = 0);

  // What the sheet is given for this page; may be changed before the sheet runs (m_psp.lParam stays the page).
  PROPSHEETPAGEW m_psp{};

  // The sheet the page is shown in, while its window exists.
  CPropertySheet* GetParentSheet() const;

  // The sheet's notifications, in the classic form.
  // Activation: TRUE shows the page, FALSE skips it in the direction the user went. Every activation after the
  // first shows the members again.
  virtual BOOL OnSetActive();
  // Leaving the page: TRUE lets it go. Takes the controls into the members; a refused value keeps the page.
  virtual BOOL OnKillActive();
  // Back and Next: 0 goes on to the neighbouring page, -1 stays, a page's template id jumps to that page.
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  // Finish on this page: TRUE lets the sheet close. Takes the controls into the members first.
  virtual BOOL OnWizardFinish();
  // Cancel: TRUE lets the sheet close.
  virtual BOOL OnQueryCancel() { return TRUE; }
  // The sheet was cancelled. The default calls OnCancel.
  virtual void OnReset();
  // A page neither ends the sheet nor is ended itself: OK and Cancel belong to the sheet.
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  friend INT_PTR CALLBACK PropertyPageProc(HWND, UINT, WPARAM, LPARAM);
  CString caption_;
  bool first_set_active_ = true;
};

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(const WCHAR* caption = nullptr, CWnd* parent = nullptr, UINT select_page = 0);
  explicit CPropertySheet(UINT caption_id, CWnd* parent = nullptr, UINT select_page = 0);

  // What the system is given for the sheet; flags may be changed before DoModal (the pages come from AddPage).
  // PSH_HASHELP is added when the sheet's map or the application's handles ID_HELP.
  PROPSHEETHEADERW m_psh{};
  CWnd* m_pParentWnd;

  // Pages are added before the sheet runs.
  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  // The page shown (the start page before the sheet runs).
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // Shows another page, with its activation notification; false when it was refused or there is no such page.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);

  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  // PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH | PSWIZB_DISABLEDFINISH; in effect on return.
  void SetWizardButtons(DWORD flags);
  // Presses a button as the user would (PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_CANCEL...), through the command
  // of that button, so that the sheet's map sees it.
  void PressButton(int button);

  // Runs the sheet until it closes: ID_WIZFINISH after Finish, IDOK after OK, IDCANCEL after Cancel, or what
  // EndDialog gave; -1 when it could not be made.
  virtual INT_PTR DoModal();
  // Ends the run with that result (the sheet closes without the pages' notifications).
  void EndDialog(int result);

  // The section of the language file the sheet's own texts (caption, buttons) are translated from when it is
  // initialised, before OnInitDialog; empty: they stay as the system made them.
  void SetLanguageSection(std::string_view section) { language_section_ = section; }
  const std::string& LanguageSection() const { return language_section_; }

  // The sheet's WM_INITDIALOG: the base makes the current page and returns the system's result.
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  friend class CPropertyPage;
  void Construct(CWnd* parent, UINT select_page);
  // The pages report how the system ended the sheet.
  void NoteEnding(int result) { result_ = result; }
  // The system closed the sheet (its current page is gone): the modal run is over.
  bool SystemEnded() const;
  // Turns PSM_PRESSBUTTON into the button's command.
  bool PressButtonByCommand(int button);

  CString caption_;
  std::vector<CPropertyPage*> pages_;
  bool initialized_ = false;
  bool running_modal_ = false;
  bool end_modal_ = false;
  int result_ = IDCANCEL;
  std::string language_section_;
};
