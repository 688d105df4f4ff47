// Data exchange between a dialog's controls and its members (UpdateData / DoDataExchange). A value the user typed
// that cannot be taken gets a message box, the focus goes back to its control and the exchange is marked failed:
// the later exchanges of that pass do nothing and UpdateData returns FALSE, so the caller stops.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) {}

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  BOOL m_bFailed = FALSE;

  // The control of the exchange under way (its window), remembered for Fail.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Gives the focus back to the prepared control (selecting an edit's text) and marks the exchange failed.
  void Fail();

 private:
  HWND last_control_ = nullptr;
  bool last_is_edit_ = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
// Signed and unsigned numbers; a text that is not one is refused with a message box.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// value: the index of the checked button of the group that starts at id (-1 for none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// Binds a member control object to the template's control (subclassing it) the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
