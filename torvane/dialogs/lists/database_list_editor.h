// CDlgRecipientsListDatabase: edits a recipients list read from an Access file, an Excel workbook or any database:
// the connection string (built in the connection-string dialog), the table or a statement, the address and name
// fields, with a live preview. OK writes the list; Cancel writes nothing.
#pragma once

#include "torvane/dialogs/lists/list_editor_base.h"

class CDlgRecipientsListDatabase : public CRecipientsListEditor {
 public:
  explicit CDlgRecipientsListDatabase(CWnd* parent = nullptr);

  CString m_strConnection;
  CString m_strTable;
  CString m_strStatement;
  int m_bUseStatement = 0;

  // "Config...": the connection-string dialog on the current string; a new string also names the target file.
  void EditDataLink();
  // The dialog that gives the new string; the connection-string dialog unless a test puts its own.
  std::function<CString(CWnd* parent, const CString& existing)> m_promptConnection;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void DescribeSource(torvane::RecipientsListRecord& record) const override;
  SourcePreviewPanel& SourcePanel() override { return m_source; }
  LRESULT OnReadSource(WPARAM, LPARAM) override;
  void OnOK() override;
  void OnTableChosen() { m_source.OnTableChosen(); }
  void OnUseStatement() { m_source.OnUseStatement(false); }
  void OnDataPreview() { m_source.OnDataPreview(); }
  DECLARE_MESSAGE_MAP()

 private:
  CXEditPrompt m_editConnection;
  CXEditPrompt m_editStatement;
  CComboBox m_comboTable;
  DatabaseSourcePanel m_source;
};
