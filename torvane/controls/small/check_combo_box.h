// CCheckComboBox: a drop-down list whose entries carry check boxes. A click or Space toggles an entry and leaves the
// list open; the closed combo shows the checked entries joined by the user's list separator.
#pragma once

#include "platform/ui/controls.h"

class CCheckComboBox : public CComboBox {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // An entry's check is its item data. Returns CB_SETITEMDATA's result.
  int SetCheck(int index, BOOL check);
  BOOL GetCheck(int index) const { return GetItemData(index) != 0; }
  void RebuildText();
  // The drop-down list, once it has been shown.
  HWND GetListBox() const { return m_hListBox; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

 protected:
  LRESULT OnCtlColorListBox(WPARAM wparam, LPARAM lparam);
  LRESULT OnGetText(WPARAM wparam, LPARAM lparam);
  LRESULT OnGetTextLength(WPARAM wparam, LPARAM lparam);
  void OnDropDown();
  DECLARE_MESSAGE_MAP()

 private:
  static LRESULT CALLBACK CheckListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
  void Toggle(int index);

  HWND m_hListBox = nullptr;
  CString m_strText;
  BOOL m_bTextValid = FALSE;
  BOOL m_bItemHeightSet = FALSE;

  // The drop-down lists' own procedure, and the combo whose list is down (one at a time).
  static WNDPROC s_listProc;
  static CCheckComboBox* s_droppedCombo;
};
