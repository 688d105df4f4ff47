/*
 * Lets the user tie a recipients list to its source, with a database page and a text-file page
 * built on one shared base. Each activation refreshes the controls from what the first page chose,
 * clears the preview and posts a read, so the reading begins only after the page is in place. The
 * posted message returns through OnReadSource to the page's source panel, which asks
 * DescribeSource to turn the page's fields into a record. CheckForFinish is the last gate before
 * the sheet saves the list, and it refuses while a read is running or posted.
 */
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/paths.h"
#include "torvane/dialogs/lists/data_preview.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CNewListSourcePage, CWizardPage)
  ON_WM_SETCURSOR()
  ON_MESSAGE(kReadListSourceMessage, OnReadSourceMessage)
END_MESSAGE_MAP()

CNewListSourcePage::CNewListSourcePage(UINT template_id, std::string section, CDlgNewList& wizard)
    : CWizardPage(template_id, std::move(section), WizardPlace::kLast), wizard_(wizard) {}

BOOL CNewListSourcePage::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  // The panel gets the first say, so it can keep its own cursor during a read; returning TRUE
  // stops Windows from replacing it with the default one.
  return SourcePanel().TakeSetCursor() ? TRUE : CWizardPage::OnSetCursor(window, hit, message);
}

void CNewListSourcePage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_ADDRESS_FIELD, m_comboAddressField);
  DDX_Control(dx, IDC_LIST_NAME_FIELD, m_comboNameField);
  DDX_Control(dx, IDC_LIST_PREVIEW, m_listPreview);
  DDX_Control(dx, IDC_LIST_OPEN_TARGET, m_btnOpenTarget);
  // Both fields are exchanged by text, not by index, so what gets stored is the column's name,
  // whatever its place in the combo.
  DDX_CBString(dx, IDC_LIST_ADDRESS_FIELD, m_strAddressField);
  DDX_CBString(dx, IDC_LIST_NAME_FIELD, m_strNameField);
}

void CNewListSourcePage::SetUpPage() {
  // Adds to the styles already set instead of replacing them. The list control must be attached by
  // then, which is why the pages call this after the base OnInitDialog.
  m_listPreview.SetExtendedStyle(m_listPreview.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetUpOpenFileButton(m_btnOpenTarget);
}


BEGIN_MESSAGE_MAP(CDlgNewListDatabase, CNewListSourcePage)
  ON_BN_CLICKED(IDC_LIST_CONFIG, EditDataLink)
  ON_CBN_SELCHANGE(IDC_LIST_TABLE, OnTableChosen)
  ON_BN_CLICKED(IDC_LIST_USE_SQL, OnUseStatement)
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnDataPreview)
  ON_BN_CLICKED(IDC_LIST_OPEN_TARGET, OnOpenTarget)
END_MESSAGE_MAP()

CDlgNewListDatabase::CDlgNewListDatabase(CDlgNewList& wizard)
    : CNewListSourcePage(IDD_NEW_LIST_DATABASE, "DlgNewListDatabase", wizard),
      m_source(PanelParts(), [this](torvane::RecipientsListRecord& record) { DescribeSource(record); },
               {m_strConnection, m_bUseStatement, m_strTable, m_strStatement, m_editConnection, m_editStatement,
                m_comboTable}) {}

void CDlgNewListDatabase::DoDataExchange(CDataExchange* dx) {
  // The shared fields are exchanged first; this page adds only the controls a database source
  // needs.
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

BOOL CDlgNewListDatabase::OnSetActive() {
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  // The first page writes m_strConnection straight into this object, so the controls must be
  // refreshed from the members before anything reads them back.
  UpdateData(FALSE);
  // One page serves three kinds. For Access and Excel the connection was derived from a chosen
  // file, so it is read-only and the file can be opened; for kind 3 there is no such file, so the
  // text is editable and the button hidden.
  const bool any_database = wizard_.m_pageCreate.m_nSourceKind == CDlgNewListCreate::kDatabase;
  m_btnOpenTarget.ShowWindow(any_database ? SW_HIDE : SW_SHOW);
  m_editConnection.SendMessage(EM_SETREADONLY, any_database ? FALSE : TRUE);
  m_source.EnableSourceControls();
  // Rows from an earlier source would otherwise stay visible until the new read delivers its own.
  m_source.ClearPreview();
  ReadSourceWhenShown();
  return CPropertyPage::OnSetActive();
}

// The page answers while the source is read; a read given up leaves the tables and the preview empty.
LRESULT CDlgNewListDatabase::OnReadSource(WPARAM, LPARAM) {
  // The order matters: the tables fill the combo, the stored table is selected in it, and only
  // then is the preview asked for, since it depends on that table.
  if (m_source.RefillTables()) {
    UpdateData(FALSE);  // the table again, now that the combo holds the source's tables
    m_source.OnDataPreview();
  }
  return 0;
}

void CDlgNewListDatabase::DescribeSource(torvane::RecipientsListRecord& record) const {
  // Works from the members, not the controls, so a caller must have exchanged the data first for
  // recent edits to count.
  DescribeDatabaseSource(record, wizard_.m_pageCreate.m_nSourceKind, m_strConnection, m_bUseStatement, m_strTable,
                         m_strStatement);
}

void CDlgNewListDatabase::EditDataLink() {
  m_source.EditDataLink(wizard_.m_promptConnection, wizard_.m_pageCreate.m_strTargetFile, true);
}

void CDlgNewListDatabase::OnOpenTarget() { OpenSourceFile(this, wizard_.m_pageCreate.m_strTargetFile); }

bool CDlgNewListDatabase::CheckForFinish() {
  // During a read the table and field combos are not settled yet, so their selections cannot be
  // judged.
  if (IsReadingSource() || !UpdateData(TRUE)) return false;
  // The failing field is on this page: it is shown before it is pointed at.
  auto point_at = [this](CWnd& field, bool flash) {
    wizard_.SetActivePage(this);
    // The cast holds only for CXEditPrompt members. Pass true for the connection and statement
    // edits, and false for the combo boxes, which just take the focus.
    if (flash) {
      static_cast<CXEditPrompt&>(field).Flash();
    } else {
      GotoDlgCtrl(&field);
    }
    return false;
  };
  m_strConnection.Trim();
  if (m_strConnection.IsEmpty()) return point_at(m_editConnection, true);
  // Just one of table and statement is required, depending on the box: with m_bUseStatement at 1
  // an empty table passes and the statement is checked instead.
  if (!m_bUseStatement && m_strTable.IsEmpty()) return point_at(m_comboTable, false);
  m_strStatement.Trim();
  if (m_bUseStatement && m_strStatement.IsEmpty()) return point_at(m_editStatement, true);
  // The address field is mandatory. The name field is not checked, so a list may be saved without
  // one.
  if (m_comboAddressField.GetCurSel() < 0) return point_at(m_comboAddressField, false);
  return true;
}

// The delimiter, the header box and the preview button share one handler, which makes the same
// panel call as the read posted on activation.
BEGIN_MESSAGE_MAP(CDlgNewListTextFile, CNewListSourcePage)
  ON_BN_CLICKED(IDC_LIST_BROWSE, OnBrowse)
  ON_CBN_SELCHANGE(IDC_LIST_DELIMITER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_HAS_HEADER, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_DATA_PREVIEW, OnSourceSettingChanged)
  ON_BN_CLICKED(IDC_LIST_OPEN_TARGET, OnOpenTarget)
END_MESSAGE_MAP()

CDlgNewListTextFile::CDlgNewListTextFile(CDlgNewList& wizard)
    : CNewListSourcePage(IDD_NEW_LIST_TEXTFILE, "DlgNewListTextFile", wizard),
      m_source(PanelParts(), [this](torvane::RecipientsListRecord& record) { DescribeSource(record); },
               m_strTargetFile) {}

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
  // The combo needs its entries before UpdateData(FALSE) below, because the delimiter is selected
  // by its text.
  FillDelimiters(m_comboDelimiter);
  m_strDelimiter = DelimiterText(L",");
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDlgNewListTextFile::OnSetActive() {
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  // The page works on its own copy of the path, taken from the first page at each activation.
  // FinishWizard stores this copy, so a path changed here is the one that counts.
  m_strTargetFile = wizard_.m_pageCreate.m_strTargetFile;
  UpdateData(FALSE);
  m_source.ClearPreview();
  ReadSourceWhenShown();
  return CPropertyPage::OnSetActive();
}

// The database page sits between the first page and this one in the sheet, so the default Back
// would land there. Returning the first page's dialog id skips it.
LRESULT CDlgNewListTextFile::OnWizardBack() { return IDD_NEW_LIST_CREATE; }

void CDlgNewListTextFile::DescribeSource(torvane::RecipientsListRecord& record) const {
  DescribeTextSource(record, m_strTargetFile, m_strDelimiter, m_bHasHeader);
}

void CDlgNewListTextFile::OnBrowse() { m_source.OnBrowse(wizard_.m_chooseFile); }

void CDlgNewListTextFile::OnOpenTarget() { OpenSourceFile(this, m_strTargetFile); }

bool CDlgNewListTextFile::CheckForFinish() {
  if (IsReadingSource() || !UpdateData(TRUE)) return false;
  m_strTargetFile.Trim();
  // The file is judged before the field: with a missing file the focus goes to the path even if no
  // address field is chosen, as the fields come from the file.
  const bool file_found = !m_strTargetFile.IsEmpty() && torvane::FileExists(m_strTargetFile.ToUtf8());
  if (file_found && m_comboAddressField.GetCurSel() >= 0) return true;
  // The failing field is on this page: it is shown before it is pointed at.
  wizard_.SetActivePage(this);
  GotoDlgCtrl(file_found ? static_cast<CWnd*>(&m_comboAddressField) : GetDlgItem(IDC_LIST_TARGET_FILE));
  return false;
}
