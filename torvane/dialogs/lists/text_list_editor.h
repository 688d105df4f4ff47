// CDlgRecipientsListTextFile: edits a recipients list read from a delimited text file: the file, its delimiter and
// header row, the address and name fields, with a live preview. OK writes the list; Cancel writes nothing.
#pragma once

#include "torvane/dialogs/lists/list_editor_base.h"
#include "torvane/dialogs/lists/list_source_fields.h"

class CDlgRecipientsListTextFile : public CRecipientsListEditor {
 public:
  explicit CDlgRecipientsListTextFile(CWnd* parent = nullptr);

  CString m_strDelimiter = L"Comma (,)";  // the delimiter combo's text
  int m_bHasHeader = 1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void DescribeSource(torvane::RecipientsListRecord& record) const override;
  SourcePreviewPanel& SourcePanel() override { return m_source; }
  void OnOK() override;
  void OnBrowse() { m_source.OnBrowse(ChooseSourceFile); }
  void OnSourceSettingChanged() { m_source.OnSourceSettingChanged(); }
  DECLARE_MESSAGE_MAP()

 private:
  CXEditPrompt m_editTargetFile;
  CComboBox m_comboDelimiter;
  TextSourcePanel m_source;
};
