// CDlgManualList: the user types e-mail addresses under a header line; Save writes them as a text file (proposed in
// the data folder's misc folder) for the new-list wizard to continue with as a text-file list.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/html_text/pp_html_static.h"
#include "torvane/controls/bars/vista_bar.h"

#include <functional>

class CDlgManualList : public CDialog {
 public:
  explicit CDlgManualList(CWnd* parent = nullptr);

  CString m_strOutputPath;  // host path; after IDOK the file written
  CString m_strText;
  // After IDOK: the file did not exist before Save, so a cancelled wizard may remove it again.
  bool m_bCreatedFile = false;

  // "..." asks for the file to write, starting from the current path: true with the chosen path (host form) when the
  // user chose one, having agreed to replace it when it exists. Tests put the user's answer in its place.
  std::function<bool(CWnd* parent, const CString& current, CString& chosen)> m_chooseOutput;

  // "test%.3d.txt" in misc with the first number from 1 to 999 whose file does not exist (999 when all do).
  static CString ProposedPath();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnChooseOutput();
  DECLARE_MESSAGE_MAP()

 private:
  CVistaBar m_ctrlHeaderBar;
  CPPHtmlStatic m_ctrlSample;
  CExtFooButton m_btnChoose;
  // The existing file Browse chose, whose replacement the file dialog had the user confirm.
  CString m_strReplaceAgreed;
};
