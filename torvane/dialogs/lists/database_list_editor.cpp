#include "torvane/dialogs/lists/database_list_editor.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/resource/list_dialogs.h"


BEGIN_MESSAGE_MAP(CDlgRecipientsListDatabase, CRecipientsListEditor)
  ON_BN_CLICKED(IDC_LIST_CONFIG, EditDataLink)
  ON_CBN_SELCHANGE(IDC_LIST_TABLE, OnTableChosen)
  ON_BN_CLICKED(IDC_LIST_USE_SQL, OnUseStatement)
END_MESSAGE_MAP()

CDlgRecipientsListDatabase::CDlgRecipientsListDatabase(CWnd* parent)
    : CRecipientsListEditor(IDD_RECIPIENTS_LIST_DATABASE, "DlgRecipientsListDatabase", parent),
      m_promptConnection(PromptConnectionString) {}

void CDlgRecipientsListDatabase::DoDataExchange(CDataExchange* dx) {
  CRecipientsListEditor::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST_CONNECTION, m_editConnection);
  DDX_Control(dx, IDC_LIST_STATEMENT, m_editStatement);
  DDX_Control(dx, IDC_LIST_TABLE, m_comboTable);
  DDX_Text(dx, IDC_LIST_CONNECTION, m_strConnection);
  DDX_CBString(dx, IDC_LIST_TABLE, m_strTable);
  DDX_Text(dx, IDC_LIST_STATEMENT, m_strStatement);
  DDX_Check(dx, IDC_LIST_USE_SQL, m_bUseStatement);
}

BOOL CDlgRecipientsListDatabase::OnInitDialog() {
  InitCommon();
  torvane::RecipientsListSettings list;
  if (torvane::LoadRecipientsList(m_nListNo, &list)) {
    LoadCommon(list);
    m_strConnection = CString::FromUtf8(list.ConnectString);
    m_strTable = CString::FromUtf8(list.Table);
    m_strStatement = CString::FromUtf8(list.SQL);
    m_bUseStatement = list.IsSQL;
  }
  RefillTables();
  RefreshPreview();
  EnableSourceControls();
  UpdateData(FALSE);
  return TRUE;
}

void CDlgRecipientsListDatabase::RefillTables() { FillTableChoice(m_comboTable, m_strConnection); }

void CDlgRecipientsListDatabase::EnableSourceControls() {
  const bool any_database = m_nKind == torvane::kListDatabase;
  m_btnOpenTarget.ShowWindow(any_database ? SW_HIDE : SW_SHOW);
  m_editConnection.SendMessage(EM_SETREADONLY, any_database ? FALSE : TRUE);
  m_editStatement.EnableWindow(m_bUseStatement ? TRUE : FALSE);
  m_comboTable.EnableWindow(m_bUseStatement ? FALSE : TRUE);
}

void CDlgRecipientsListDatabase::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeDatabaseSource(record, m_nKind, m_strConnection, m_bUseStatement, m_strTable, m_strStatement);
}

void CDlgRecipientsListDatabase::EditDataLink() {
  if (!UpdateData(TRUE)) return;
  const CString chosen = m_promptConnection(this, m_strConnection);
  if (chosen.IsEmpty() || SameText(chosen, m_strConnection)) return;
  const CString data_source = DataSourceOf(chosen);
  if (!data_source.IsEmpty()) m_strTargetFile = data_source;
  m_strConnection = chosen;
  UpdateData(FALSE);
  RefillTables();
  UpdateData(FALSE);  // the table again, when the new source has it
  ClearPreview();
}

void CDlgRecipientsListDatabase::OnTableChosen() {
  if (!UpdateData(TRUE)) return;
  m_strStatement = StatementForTable(m_strTable);
  UpdateData(FALSE);
  RefreshPreview();
  UpdateData(FALSE);
}

void CDlgRecipientsListDatabase::OnUseStatement() {
  if (!UpdateData(TRUE)) return;
  EnableSourceControls();
}

void CDlgRecipientsListDatabase::OnOK() {
  if (!UpdateData(TRUE) || !CheckName()) return;
  m_strConnection.Trim();
  if (m_strConnection.IsEmpty()) {
    m_editConnection.Flash();
    return;
  }
  m_strStatement.Trim();
  if (m_bUseStatement && m_strStatement.IsEmpty()) {
    m_editStatement.Flash();
    return;
  }
  if (!CheckAddressField()) return;
  if (m_bUseStatement) {
    m_strTable.Empty();
  } else {
    m_strStatement = StatementForTable(m_strTable);
  }
  SaveList([this](torvane::RecipientsListSettings& list) {
    list.ConnectString = m_strConnection.ToUtf8();
    list.Table = m_strTable.ToUtf8();
    list.IsSQL = m_bUseStatement;
    list.SQL = m_strStatement.ToUtf8();
  });
}
