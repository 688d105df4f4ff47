/*
 * Both buttons end the dialog with IDOK, so the caller tells hiding from exiting by m_nChoice
 * alone.
 */
#include "torvane/main/dlg_close.h"

#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CDlgClose, CDialog)
  ON_BN_CLICKED(IDC_DLG_CLOSE_EXIT, OnExit)
END_MESSAGE_MAP()

CDlgClose::CDlgClose(CWnd* parent) : CDialog(IDD_DLG_CLOSE, parent) {}

void CDlgClose::OnOK() {
  m_nChoice = kHide;
  EndDialog(IDOK);
}

void CDlgClose::OnExit() {
  m_nChoice = kExit;
  EndDialog(IDOK);
}
