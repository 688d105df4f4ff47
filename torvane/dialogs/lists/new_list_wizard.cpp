/*
 * Creates a recipients list from a name, a source and the fields picked on a source page. Next on
 * the first page checks the name, asks for the source with the dialog that fits its kind, and
 * returns the id of the page to show, so one run passes through either the database page or the
 * text page. A hand-typed list is turned into a text file and treated as one from then on.
 * FinishWizard gathers the members of all three pages into one record and saves it, and DoModal
 * deletes files written on the way if no list came of it.
 */
#include "torvane/dialogs/lists/new_list_wizard.h"

#include "platform/file_io.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/win_app.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/dialogs/lists/manual_list_dialog.h"
#include "torvane/resource/list_dialogs.h"

CDlgNewListCreate::CDlgNewListCreate(CDlgNewList& wizard)
    : CWizardPage(IDD_NEW_LIST_CREATE, "DlgNewListCreate", WizardPlace::kFirst), wizard_(wizard) {}

void CDlgNewListCreate::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_WIZARD_NAME, m_editName);
  DDX_Control(dx, IDC_LIST_WIZARD_DESCRIPTION, m_editDescription);
  // The kind is the position of the chosen button in its group, so the order of the radio buttons
  // in the dialog template must match SourceKind.
  DDX_Radio(dx, IDC_LIST_SOURCE_TEXT, m_nSourceKind);
  DDX_Text(dx, IDC_LIST_WIZARD_NAME, m_strListName);
  DDX_Text(dx, IDC_LIST_WIZARD_DESCRIPTION, m_strDescription);
}

BOOL CDlgNewListCreate::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The HTML text's links are verbs for the main window.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) {
    m_ctrlHtmlText.Drawer().link_window = {reinterpret_cast<std::uintptr_t>(app->m_pMainWnd->m_hWnd), WM_HTML_LINK, 0};
  }
  m_editName.SetPromptText(L"<Recipients List Name>");
  m_editDescription.SetPromptText(L"<Optional>");
  m_strListName = CString::FromUtf8(torvane::NextDefaultName(torvane::kDefaultNameRecipientsList));
  SetWizardTitleFont(IDC_LIST_SOURCE_TEXT, IDC_LIST_SOURCE_ACCESS, IDC_LIST_SOURCE_EXCEL, this);
  SetWizardTitleFont(IDC_LIST_SOURCE_DATABASE, IDC_LIST_SOURCE_MANUAL, 0, this);
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CDlgNewListCreate::ChooseListSource() {
  // -1 keeps the wizard on this page. The name is settled before a source is asked for, so a bad
  // name costs the user no dialog.
  if (!UpdateData(TRUE)) return -1;
  m_strListName.Trim();
  if (m_strListName.IsEmpty()) {
    m_editName.Flash();
    return -1;
  }
  if (torvane::NameInUse(torvane::kDefaultNameRecipientsList, m_strListName.ToUtf8(), 0)) {
    AfxMessageBox(L"This Recipients List Name is already existed!", MB_OK | MB_ICONINFORMATION);
    m_editName.Flash();
    return -1;
  }

  CDlgNewListDatabase& database = wizard_.m_pageDatabase;
  switch (m_nSourceKind) {
    case kText:
    case kAccess:
    case kExcel: {
      // Both arrays are indexed by m_nSourceKind, so their entries must stay in the order text,
      // Access, Excel (0, 1, 2).
      static constexpr const WCHAR* kTitles[] = {L"Select Text File", L"Select an Access Aatabase",
                                                 L"Select an Excel Spreadsheet"};
      static constexpr const WCHAR* kFilters[] = {
          kTextFileFilter, L"Access Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*||",
          L"Excel SpreadSheet Files (*.xls)|*.xls|All Files (*.*)|*.*||"};
      CString path;
      // The dialog fills a local path, so cancelling it leaves the earlier target file and
      // connection untouched.
      if (!wizard_.m_chooseFile(this, kTitles[m_nSourceKind], kFilters[m_nSourceKind], path)) return -1;
      m_strTargetFile = path;
      // A text file empties the connection, because FinishWizard copies this string into the
      // record whatever the kind; one left from an earlier Access or Excel choice would be stored
      // along with it.
      database.m_strConnection = m_nSourceKind == kAccess  ? AccessConnection(path)
                                 : m_nSourceKind == kExcel ? ExcelConnection(path)
                                                           : CString();
      break;
    }
    case kDatabase: {
      const CString chosen = wizard_.m_promptConnection(this, CString());
      // An empty answer is taken as cancelled.
      if (chosen.IsEmpty()) return -1;
      database.m_strConnection = chosen;
      break;
    }
    case kManual: {
      CDlgManualList manual(this);
      if (manual.DoModal() != IDOK) return -1;
      // Noted at once, so that giving up on any later page still removes the file. A file that was
      // already there is not noted and survives.
      if (manual.m_bCreatedFile) wizard_.m_createdFiles.push_back(manual.m_strOutputPath.ToUtf8());
      // From here on the list is a text list: kind 4 becomes 0, which picks the text page below
      // and is also the type that gets saved. The radio button follows through UpdateData.
      m_nSourceKind = kText;
      m_strTargetFile = manual.m_strOutputPath;
      UpdateData(FALSE);
      break;
    }
    default: return -1;
  }
  return m_nSourceKind == kText ? IDD_NEW_LIST_TEXTFILE : IDD_NEW_LIST_DATABASE;
}

CDlgNewList::CDlgNewList(CWnd* parent)
    : CWizardSheet(L"Create Recipients List", "DlgNewList", parent),
      m_pageCreate(*this),
      m_pageDatabase(*this),
      m_pageTextFile(*this),
      m_chooseFile(ChooseSourceFile),
      m_promptConnection(PromptConnectionString) {
  AddPage(&m_pageCreate);
  AddPage(&m_pageDatabase);
  AddPage(&m_pageTextFile);
}

INT_PTR CDlgNewList::DoModal() {
  const INT_PTR result = CWizardSheet::DoModal();
  // A wizard that made no list leaves nothing of its own behind.
  if (result != IDOK) {
    // Runs after the sheet has closed.
    for (const std::string& path : m_createdFiles) platform::RemoveFile(path);
  }
  m_createdFiles.clear();
  return result;
}

bool CDlgNewList::FinishWizard() {
  const int kind = m_pageCreate.m_nSourceKind;
  // A page may still have its window from an earlier choice, so the kind decides which one is
  // checked. After switching from Excel to a text file, for example, only the text page is asked.
  if (m_pageDatabase.m_hWnd && kind != CDlgNewListCreate::kText && !m_pageDatabase.CheckForFinish()) return false;
  if (m_pageTextFile.m_hWnd && kind == CDlgNewListCreate::kText && !m_pageTextFile.CheckForFinish()) return false;

  torvane::RecipientsListSettings list;
  list.RcptlistName = m_pageCreate.m_strListName.ToUtf8();
  list.RcptlistType = kind;
  list.TargetFile = m_pageCreate.m_strTargetFile.ToUtf8();
  list.Description = m_pageCreate.m_strDescription.ToUtf8();
  // The database page's values are filled in first for every kind; the text branch below then
  // replaces those that differ.
  list.FieldName = m_pageDatabase.m_strNameField.ToUtf8();
  list.FieldEmail = m_pageDatabase.m_strAddressField.ToUtf8();
  list.ConnectString = m_pageDatabase.m_strConnection.ToUtf8();
  list.IsSQL = m_pageDatabase.m_bUseStatement;
  list.Table = m_pageDatabase.m_strTable.ToUtf8();
  // The record carries a statement even when the user only picked a table: one that reads all of
  // that table is built here.
  list.SQL = list.IsSQL ? m_pageDatabase.m_strStatement.ToUtf8()
                        : (L"select * from " + BracketedName(m_pageDatabase.m_strTable)).ToUtf8();
  if (kind == CDlgNewListCreate::kText) {
    list.TargetFile = m_pageTextFile.m_strTargetFile.ToUtf8();
    list.FieldName = m_pageTextFile.m_strNameField.ToUtf8();
    list.FieldEmail = m_pageTextFile.m_strAddressField.ToUtf8();
    list.HasHeader = m_pageTextFile.m_bHasHeader;
    list.Delimiter = DelimiterText(m_pageTextFile.m_strDelimiter).ToUtf8();
  }
  // On failure the wizard stays open and m_createdFiles is kept, so a later Cancel can still clean
  // up.
  if (torvane::SaveRecipientsList(list) <= 0) {
    AfxMessageBox(L"The recipients list could not be saved.", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Nothing here sets RcptlistNo, so it can be read only after the save has succeeded.
  m_nNewListNo = list.RcptlistNo;
  // The manual list's file now belongs to the list.
  m_createdFiles.clear();
  return true;
}

int RunNewListWizard(CWnd* parent) {
  CDlgNewList wizard(parent);
  return wizard.DoModal() == IDOK ? wizard.m_nNewListNo : 0;
}
