// Job Resend: a paused or finished job set up to be sent again, to all its addresses, the newly added or the failed
// ones, under a name the user may change. The caller starts the job after OK.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgResend : public CDialog {
 public:
  explicit CDlgResend(CWnd* parent = nullptr);

  int m_nJobNo = 0;
  // The chosen entry of the sorted action list; each entry holds its mode as item data.
  int m_nAction = -1;
  CString m_strJobName;
  CString m_strStatus;

  CComboBox m_comboAction;
  CXEditPrompt m_editName;
  CVistaBar m_header;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnActionChanged();

  DECLARE_MESSAGE_MAP()
};
