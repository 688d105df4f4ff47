// The entry dialog of the global exclude list: one or more "address or domain: memo;" entries typed in one text.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgExclude : public CDialog {
 public:
  explicit CDlgExclude(CWnd* parent = nullptr);

  // The entry text; the caller may preset it.
  CString m_strEntries;
  // The key of the entry being edited ("" when adding): Save removes it when the text no longer names it.
  CString m_strEditedKey;

  CXEditPrompt m_edit;
  CVistaBar m_header;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
