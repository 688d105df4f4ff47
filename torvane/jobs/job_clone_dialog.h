// Job Clone: a new job as a copy of an existing one, under a new name no other job has.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgJobClone : public CDialog {
 public:
  explicit CDlgJobClone(CWnd* parent = nullptr);

  // On entry the job proposed as the source (0: the first by name); after OK the new job's number.
  int m_nJobNo = 0;
  CString m_strJobName;
  // The source's entry in the sorted list of jobs.
  int m_nCloneFrom = 0;

  CXEditPrompt m_editName;
  CComboBox m_comboCloneFrom;
  CVistaBar m_header;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  bool NameTaken(const CString& name) const;
};
