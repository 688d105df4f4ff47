#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/paths.h"
#include "torvane/dialogs/lists/data_preview.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <string>
#include <vector>

CNewListSourcePage::CNewListSourcePage(UINT template_id, std::string section, CDlgNewList& wizard)
    : CWizardPage(template_id, std::move(section), WizardPlace::kLast), wizard_(wizard) {}

void CNewListSourcePage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_ADDRESS_FIELD, m_comboAddressField);
  DDX_Control(dx, IDC_LIST_NAME_FIELD, m_comboNameField);
  DDX_Control(dx, IDC_LIST_PREVIEW, m_listPreview);
  DDX_Control(dx, IDC_LIST_OPEN_TARGET, m_btnOpenTarget);
  DDX_CBString(dx, IDC_LIST_ADDRESS_FIELD, m_strAddressField);
  DDX_CBString(dx, IDC_LIST_NAME_FIELD, m_strNameField);
}

void CNewListSourcePage::SetUpPage() {
  m_listPreview.SetExtendedStyle(m_listPreview.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetUpOpenFileButton(m_btnOpenTarget);
}

void CNewListSourcePage::ClearPreview() { ClearDataPreview({m_listPreview, m_comboAddressField, m_comboNameField}); }

void CNewListSourcePage::RefreshPreview() {
  torvane::RecipientsListRecord record;
  DescribeSource(record);
  record.FieldEmail = m_strAddressField.ToUtf8();
  record.FieldName = m_strNameField.ToUtf8();
  RefreshDataPreview(record, {m_listPreview, m_comboAddressField, m_comboNameField}, m_strAddressField, m_strNameField);
}

BEGIN_MESSAGE_MAP(CDlgNewListDatabase, CNewListSourcePage)
  ON_BN_CLICKED(IDC_LIST_CONFIG, EditDataLink)
  ON_CBN_SELCHANGE(IDC_LIST_TABLE, OnTableChosen)
  ON_BN_CLICKED(IDC_LIST_USE_SQL, OnUseStatement)
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnDataPreview)
  ON_BN_CLICKED(IDC_LIST_OPEN_TARGET, OnOpenTarget)
END_MESSAGE_MAP()

CDlgNewListDatabase::CDlgNewListDatabase(CDlgNewList& wizard)
    : CNewListSourcePage(IDD_NEW_LIST_DATABASE, "DlgNewListDatabase", wizard) {}

void CDlgNewListDatabase::DoDataExchange(CDataExchange* dx) {
  CNewListSourcePage::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST_CONNECTION, m_editConnection);
  DDX_Control(dx, IDC_LIST_STATEMENT, m_editStatement);
  DDX_Control(dx, IDC_LIST_TABLE, m_comboTable);
  DDX_Text(dx, IDC_LIST_CONNECTION, m_strConnection);
  DDX_Check(dx, IDC_LIST_USE_SQL, m_bUseStatement);
  DDX_CBString(dx, IDC_LIST_TABLE, m_strTable);
  DDX_Text(dx, IDC_LIST_STATEMENT, m_strStatement);
}

BOOL CDlgNewListDatabase::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpPage();
  return TRUE;
}

void CDlgNewListDatabase::RefillTables() { FillTableChoice(m_comboTable, m_strConnection); }

void CDlgNewListDatabase::EnableSourceControls() {
  m_editStatement.EnableWindow(m_bUseStatement ? TRUE : FALSE);
  m_comboTable.EnableWindow(m_bUseStatement ? FALSE : TRUE);
}

BOOL CDlgNewListDatabase::OnSetActive() {
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  UpdateData(FALSE);
  const bool any_database = wizard_.m_pageCreate.m_nSourceKind == CDlgNewListCreate::kDatabase;
  m_btnOpenTarget.ShowWindow(any_database ? SW_HIDE : SW_SHOW);
  m_editConnection.SendMessage(EM_SETREADONLY, any_database ? FALSE : TRUE);
  RefillTables();
  UpdateData(FALSE);  // the table again, now that the combo holds the source's tables
  EnableSourceControls();
  ClearPreview();
  if (PreviewWanted()) RefreshPreview();
  return CPropertyPage::OnSetActive();
}

void CDlgNewListDatabase::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeDatabaseSource(record, wizard_.m_pageCreate.m_nSourceKind, m_strConnection, m_bUseStatement, m_strTable,
                         m_strStatement);
}

void CDlgNewListDatabase::EditDataLink() {
  if (!UpdateData(TRUE)) return;
  const CString chosen = wizard_.m_promptConnection(this, m_strConnection);
  if (chosen.IsEmpty() || SameText(chosen, m_strConnection)) return;
  const CString data_source = DataSourceOf(chosen);
  if (!data_source.IsEmpty()) wizard_.m_pageCreate.m_strTargetFile = data_source;
  m_strConnection = chosen;
  m_bUseStatement = 0;
  m_strStatement = L"Select * from [Table]";
  m_strTable.Empty();
  m_strAddressField.Empty();
  m_strNameField.Empty();
  UpdateData(FALSE);
  EnableSourceControls();
  RefillTables();
  ClearPreview();
}

void CDlgNewListDatabase::OnTableChosen() {
  if (!UpdateData(TRUE)) return;
  m_strStatement = StatementForTable(m_strTable);
  UpdateData(FALSE);
  ClearPreview();
  if (PreviewWanted()) RefreshPreview();
  UpdateData(FALSE);
}

void CDlgNewListDatabase::OnUseStatement() {
  if (!UpdateData(TRUE)) return;
  EnableSourceControls();
  ClearPreview();
}

void CDlgNewListDatabase::OnDataPreview() {
  if (!UpdateData(TRUE)) return;
  ClearPreview();
  if (PreviewWanted()) RefreshPreview();
  UpdateData(FALSE);
}

void CDlgNewListDatabase::OnOpenTarget() { OpenSourceFile(this, wizard_.m_pageCreate.m_strTargetFile); }

bool CDlgNewListDatabase::CheckForFinish() {
  if (!UpdateData(TRUE)) return false;
  // The failing field is on this page: it is shown before it is pointed at.
  auto point_at = [this](CWnd& field, bool flash) {
    wizard_.SetActivePage(this);
    if (flash) {
      static_cast<CXEditPrompt&>(field).Flash();
    } else {
      GotoDlgCtrl(&field);
    }
    return false;
  };
  m_strConnection.Trim();
  if (m_strConnection.IsEmpty()) return point_at(m_editConnection, true);
  if (!m_bUseStatement && m_strTable.IsEmpty()) return point_at(m_comboTable, false);
  m_strStatement.Trim();
  if (m_bUseStatement && m_strStatement.IsEmpty()) return point_at(m_editStatement, true);
  if (m_comboAddressField.GetCurSel() < 0) return point_at(m_comboAddressField, false);
  return true;
}

BEGIN_MESSAGE_MAP(CDlgNewListTextFile, CNewListSourcePage)
  ON_BN_CLICKED(IDC_LIST_BROWSE, OnBrowse)
  ON_CBN_SELCHANGE(IDC_LIST_DELIMITER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_HAS_HEADER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_OPEN_TARGET, OnOpenTarget)
END_MESSAGE_MAP()

CDlgNewListTextFile::CDlgNewListTextFile(CDlgNewList& wizard)
    : CNewListSourcePage(IDD_NEW_LIST_TEXTFILE, "DlgNewListTextFile", wizard) {}

void CDlgNewListTextFile::DoDataExchange(CDataExchange* dx) {
  CNewListSourcePage::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST_DELIMITER, m_comboDelimiter);
  DDX_Text(dx, IDC_LIST_TARGET_FILE, m_strTargetFile);
  DDX_CBString(dx, IDC_LIST_DELIMITER, m_strDelimiter);
  DDX_Check(dx, IDC_LIST_HAS_HEADER, m_bHasHeader);
}

BOOL CDlgNewListTextFile::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetUpPage();
  FillDelimiters(m_comboDelimiter);
  m_strDelimiter = DelimiterText(L",");
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDlgNewListTextFile::OnSetActive() {
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  m_strTargetFile = wizard_.m_pageCreate.m_strTargetFile;
  UpdateData(FALSE);
  RefreshPreview();
  return CPropertyPage::OnSetActive();
}

LRESULT CDlgNewListTextFile::OnWizardBack() { return IDD_NEW_LIST_CREATE; }

void CDlgNewListTextFile::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeTextSource(record, m_strTargetFile, m_strDelimiter, m_bHasHeader);
}

void CDlgNewListTextFile::OnBrowse() {
  if (!UpdateData(TRUE)) return;
  CString path;
  if (!wizard_.m_chooseFile(this, L"Select Text File", kTextFileFilter, path) || SameText(path, m_strTargetFile)) {
    return;
  }
  m_strTargetFile = path;
  UpdateData(FALSE);
  RefreshPreview();
  UpdateData(FALSE);
}

void CDlgNewListTextFile::OnSourceSettingChanged() {
  if (!UpdateData(TRUE)) return;
  RefreshPreview();
  UpdateData(FALSE);
}

void CDlgNewListTextFile::OnOpenTarget() { OpenSourceFile(this, m_strTargetFile); }

bool CDlgNewListTextFile::CheckForFinish() {
  if (!UpdateData(TRUE)) return false;
  m_strTargetFile.Trim();
  const bool file_found = !m_strTargetFile.IsEmpty() && torvane::FileExists(m_strTargetFile.ToUtf8());
  if (file_found && m_comboAddressField.GetCurSel() >= 0) return true;
  // The failing field is on this page: it is shown before it is pointed at.
  wizard_.SetActivePage(this);
  GotoDlgCtrl(file_found ? static_cast<CWnd*>(&m_comboAddressField) : GetDlgItem(IDC_LIST_TARGET_FILE));
  return false;
}
