/*
 * Edits a list whose rows come from a database connection, by table or by SQL statement. Opening
 * loads the saved settings into the members, shows them and posts a read; when that message
 * arrives, the tables are fetched first and the preview after them. The members are shared with
 * m_source, which describes the source through DescribeSource whenever it reads. OK checks the
 * input, settles which of table and statement counts, and hands the result to the base class to
 * save.
 */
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
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnDataPreview)
END_MESSAGE_MAP()

CDlgRecipientsListDatabase::CDlgRecipientsListDatabase(CWnd* parent)
    : CRecipientsListEditor(IDD_RECIPIENTS_LIST_DATABASE, "DlgRecipientsListDatabase", parent),
      m_promptConnection(PromptConnectionString),
      m_source(PanelParts(), [this](torvane::RecipientsListRecord& record) { DescribeSource(record); },
               {m_strConnection, m_bUseStatement, m_strTable, m_strStatement, m_editConnection, m_editStatement,
                m_comboTable}) {}

// The controls are attached before the values are exchanged, since m_source works on these same
// control members.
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

// InitCommon has to come first, as it attaches the controls and fills the kind combo used below.
// If the list cannot be loaded, the members keep what the caller set. A list of the general
// database kind has no file to open, so the "..." button is hidden and the connection can be
// typed; for the other kinds the connection box is read-only.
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
  const bool any_database = m_nKind == torvane::kListDatabase;
  m_btnOpenTarget.ShowWindow(any_database ? SW_HIDE : SW_SHOW);
  m_editConnection.SendMessage(EM_SETREADONLY, any_database ? FALSE : TRUE);
  m_source.EnableSourceControls();
  UpdateData(FALSE);
  // The source may be a slow or dead server: it is read once the editor is shown and can be given up.
  ReadSourceWhenShown();
  return TRUE;
}

LRESULT CDlgRecipientsListDatabase::OnReadSource(WPARAM, LPARAM) {
  // Without the tables there is nothing to select or preview, so a failed or abandoned fetch ends
  // the read here.
  if (!m_source.RefillTables()) return 0;
  UpdateData(FALSE);  // the saved table, now that the combo holds the source's tables
  return CRecipientsListEditor::OnReadSource(0, 0);
}

// Uses the members as they stand, so input not yet taken over by UpdateData(TRUE) does not reach
// the preview.
void CDlgRecipientsListDatabase::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeDatabaseSource(record, m_nKind, m_strConnection, m_bUseStatement, m_strTable, m_strStatement);
}

void CDlgRecipientsListDatabase::EditDataLink() { m_source.EditDataLink(m_promptConnection, m_strTargetFile, false); }

void CDlgRecipientsListDatabase::OnOK() {
  // A running or posted read blocks OK, because the field combos that CheckAddressField looks at
  // are still to be filled.
  if (IsReadingSource() || !UpdateData(TRUE) || !CheckName()) return;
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
  // Only one of the two describes the source. With a statement the table name is dropped; with
  // table "Sheet1$" the statement becomes "Select * from [Sheet1$]". If the save then fails, the
  // next OK reads both again from the controls.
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
