/*
 * Lets the user assemble a connection string from one of three origins, edit it by hand, test it
 * and return it. Opening fills the ODBC combos and works back from the existing string to the
 * origin it fits. After that a choice travels from the controls through UpdateData into the
 * members, BuiltConnection turns the members into a string, and ShowBuiltConnection puts that into
 * the edit box. A test pumps messages inside OnTest, so other handlers can be entered before it
 * returns; OnTest and OnOK therefore check m_test first, and OnCancel offers the cancel to it.
 */
#include "torvane/dialogs/lists/connection_string_dialog.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/data_link.h"
#include "platform/ado/odbc_catalog.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/resource/list_dialogs.h"

#include <memory>

namespace {

constexpr const char* kConnectionStringSection = "DlgConnectionString";

// The comparison runs from the last dot to the end, in any case: "Book.XLS" is taken,
// "Book.xls.mdb" and a name without a dot are not.
bool IsExcelFile(const CString& path) {
  const int dot = path.ReverseFind(L'.');
  return dot >= 0 && SameText(path.Mid(dot), L".xls");
}

// Find must return 0, so the name has to start with the provider and its version stays open:
// "Microsoft.Jet.OLEDB.4.0" matches, as does another version number after the same prefix.
bool NamesJetProvider(const CString& provider) {
  return provider.Find(L"Microsoft.Jet.OLEDB") == 0 || provider.Find(L"Microsoft.ACE.OLEDB") == 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgConnectionString, CDialog)
  ON_BN_CLICKED(IDC_CONN_USE_DSN, OnOriginChanged)
  ON_BN_CLICKED(IDC_CONN_USE_DRIVER, OnOriginChanged)
  ON_BN_CLICKED(IDC_CONN_USE_FILE, OnOriginChanged)
  ON_CBN_SELCHANGE(IDC_CONN_DSN, OnChoiceChanged)
  ON_CBN_SELCHANGE(IDC_CONN_DRIVER, OnChoiceChanged)
  ON_EN_KILLFOCUS(IDC_CONN_DATABASE, OnChoiceChanged)
  ON_EN_KILLFOCUS(IDC_CONN_FILE, OnChoiceChanged)
  ON_BN_CLICKED(IDC_CONN_DATABASE_BROWSE, OnBrowseDatabase)
  ON_BN_CLICKED(IDC_CONN_FILE_BROWSE, OnBrowseFile)
  ON_BN_CLICKED(IDC_CONN_TEST, OnTest)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CDlgConnectionString::CDlgConnectionString(CWnd* parent) : CDialog(IDD_CONNECTION_STRING, parent) {
  SetLanguageSection(kConnectionStringSection);
}

void CDlgConnectionString::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_CONN_DSN, m_comboDataSource);
  DDX_Control(dx, IDC_CONN_DRIVER, m_comboDriver);
  DDX_Radio(dx, IDC_CONN_USE_DSN, m_nOrigin);
  DDX_CBString(dx, IDC_CONN_DSN, m_strDataSource);
  DDX_CBString(dx, IDC_CONN_DRIVER, m_strDriver);
  DDX_Text(dx, IDC_CONN_DATABASE, m_strDatabase);
  DDX_Text(dx, IDC_CONN_FILE, m_strFile);
  DDX_Text(dx, IDC_CONN_STRING, m_strConnection);
}

// The base call comes first because it attaches the combo members that the loops fill. The entries
// must be in place before UpdateData(FALSE), which can only select a data source or driver the
// combo already holds, and ReadExisting must have set m_nOrigin before the controls are enabled by
// it.
BOOL CDlgConnectionString::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const auto& source : platform::ado::ListOdbcDataSources()) {
    m_comboDataSource.AddString(CString::FromUtf8(source.name));
  }
  for (const auto& driver : platform::ado::ListOdbcDrivers()) m_comboDriver.AddString(CString::FromUtf8(driver));
  ReadExisting();
  UpdateData(FALSE);
  EnableOriginControls();
  return TRUE;
}

// The order decides when several attributes are present: DSN wins over Driver, and Driver over
// Provider. A string that fits none of them leaves the origin and the choices as they were, and
// m_strConnection itself is not altered in any case, so an unrecognised string is still shown and
// can be edited.
void CDlgConnectionString::ReadExisting() {
  const auto attributes = platform::ado::ParseConnectionString(m_strConnection.ToUtf8());
  bool found = false;
  const CString data_source = CString::FromUtf8(platform::ado::FindAttribute(attributes, "DSN", &found));
  if (found) {
    m_nOrigin = kFromDataSource;
    m_strDataSource = data_source;
    return;
  }
  const CString driver = CString::FromUtf8(platform::ado::FindAttribute(attributes, "Driver", &found));
  if (found) {
    m_nOrigin = kFromDriver;
    m_strDriver = driver;
    m_strDatabase = CString::FromUtf8(platform::ado::FindAttribute(attributes, "Database"));
    return;
  }
  if (NamesJetProvider(CString::FromUtf8(platform::ado::FindAttribute(attributes, "Provider")))) {
    m_nOrigin = kFromFile;
    m_strFile = DataSourceOf(m_strConnection);
  }
}

void CDlgConnectionString::EnableOriginControls() {
  const struct {
    int id;
    int origin;
  } controls[] = {{IDC_CONN_DSN, kFromDataSource},          {IDC_CONN_DRIVER, kFromDriver},
                  {IDC_CONN_DATABASE, kFromDriver},         {IDC_CONN_DATABASE_BROWSE, kFromDriver},
                  {IDC_CONN_FILE, kFromFile},               {IDC_CONN_FILE_BROWSE, kFromFile}};
  for (const auto& control : controls) GetDlgItem(control.id)->EnableWindow(control.origin == m_nOrigin);
}

// Works from the members alone, so callers must have run UpdateData(TRUE) to see the latest input.
// Data source "Sales" gives "DSN=Sales;". A driver without a database still counts as a choice and
// gives an empty Database value, while a missing data source, driver or file gives an empty
// string.
CString CDlgConnectionString::BuiltConnection() const {
  switch (m_nOrigin) {
    case kFromDataSource:
      return m_strDataSource.IsEmpty() ? CString() : CString::Formatted(L"DSN=%s;", m_strDataSource);
    case kFromDriver:
      if (m_strDriver.IsEmpty()) return {};
      return CString::Formatted(L"Driver={%s};Database=%s;", m_strDriver, m_strDatabase);
    case kFromFile:
      if (m_strFile.IsEmpty()) return {};
      return IsExcelFile(m_strFile) ? ExcelConnection(m_strFile) : AccessConnection(m_strFile);
    default: return {};
  }
}

// A new choice replaces the string; typing in the string itself is left alone until the next choice.
void CDlgConnectionString::ShowBuiltConnection() {
  const CString built = BuiltConnection();
  // An origin picked before anything is named in it builds nothing; the string already in the box
  // then stays instead of being wiped.
  if (!built.IsEmpty()) m_strConnection = built;
  m_strResult.Empty();
  UpdateData(FALSE);
  // The result label is not part of DoDataExchange, so UpdateData does not clear it. The old
  // verdict has to go because it was about the previous string.
  SetDlgItemText(IDC_CONN_RESULT, L"");
}

void CDlgConnectionString::OnOriginChanged() {
  if (!UpdateData(TRUE)) return;
  EnableOriginControls();
  ShowBuiltConnection();
}

void CDlgConnectionString::OnChoiceChanged() {
  // Taken before UpdateData overwrites the members. The edit boxes report every loss of focus,
  // changed or not; without this comparison, tabbing through the file box would replace a string
  // the user had edited by hand.
  const CString before = BuiltConnection();
  if (!UpdateData(TRUE)) return;
  if (BuiltConnection() != before) ShowBuiltConnection();
}

void CDlgConnectionString::OnBrowseDatabase() {
  // Brings typed text into the members first; otherwise the UpdateData(FALSE) at the end of
  // ShowBuiltConnection would put stale values back over it.
  if (!UpdateData(TRUE)) return;
  if (!ChooseSourceFile(this, L"Select the Database File", L"All Files (*.*)|*.*||", m_strDatabase)) return;
  ShowBuiltConnection();
}

void CDlgConnectionString::OnBrowseFile() {
  if (!UpdateData(TRUE)) return;
  if (!ChooseSourceFile(this, L"Select an Access Database or an Excel Spreadsheet",
                        L"Access and Excel Files (*.mdb, *.accdb, *.xls)|*.mdb;*.accdb;*.xls|All Files (*.*)|*.*||",
                        m_strFile)) {
    return;
  }
  ShowBuiltConnection();
}

bool CDlgConnectionString::TestConnection(CString& failure) {
  // Copied here, on the window's thread, so that the worker never reads m_strConnection while the
  // user goes on typing.
  const std::string connection = m_strConnection.ToUtf8();
  // The thread writes only what it owns: a cancelled wait leaves this window before the answer.
  auto answer = std::make_shared<std::string>();
  if (!m_test.Run([connection, answer] { *answer = platform::ado::TryConnection(connection); })) return false;
  failure = CString::FromUtf8(*answer);
  return true;
}

void CDlgConnectionString::OnTest() {
  if (m_test.IsRunning() || !UpdateData(TRUE)) return;
  m_strConnection.Trim();
  CWnd* button = GetDlgItem(IDC_CONN_TEST);
  // The wait keeps delivering clicks, so both buttons are switched off until the answer is in.
  button->EnableWindow(FALSE);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  SetDlgItemText(IDC_CONN_RESULT, L"Connecting...");
  CString failure;
  const bool answered = TestConnection(failure);
  // Messages were handled during the wait, so the window may have been destroyed meanwhile; the
  // button pointers and the label must not be touched then.
  if (!m_hWnd) return;
  button->EnableWindow(TRUE);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  // A test given up proved nothing: it is not called a success.
  m_strResult = !answered           ? CString(L"Test connection cancelled.")
                : failure.IsEmpty() ? CString(L"Test connection succeeded.")
                                    : L"Test connection failed: " + failure;
  SetDlgItemText(IDC_CONN_RESULT, m_strResult);
}

BOOL CDlgConnectionString::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  return SetWaitCursorWhileRunning(m_test) ? TRUE : CDialog::OnSetCursor(window, hit, message);
}

// The trimmed string exists only in the member. Nothing reads the edit box again between Trim and
// EndDialog, so the caller gets the string without outer blanks.
void CDlgConnectionString::OnOK() {
  if (m_test.IsRunning() || !UpdateData(TRUE)) return;
  m_strConnection.Trim();
  if (m_strConnection.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(IDC_CONN_STRING));
    return;
  }
  EndDialog(IDOK);
}

// Escape while a test runs gives up the test, not the dialog.
void CDlgConnectionString::OnCancel() {
  if (CancelWhileRunning(m_test)) return;
  CDialog::OnCancel();
}

// OnOK refuses an empty string, so an empty result can only mean that the dialog did not end with
// OK.
CString PromptConnectionString(CWnd* parent, const CString& existing) {
  CDlgConnectionString dialog(parent);
  dialog.m_strConnection = existing;
  return dialog.DoModal() == IDOK ? dialog.m_strConnection : CString();
}

namespace {

// Writes chosen only after OK; on a cancel the caller's string keeps its value.
platform::ado::DataLinkResult PromptForTheCore(std::string_view existing, std::string& chosen) {
  CDlgConnectionString dialog(CWnd::FromHandle(::GetActiveWindow()));
  dialog.m_strConnection = CString::FromUtf8(existing);
  if (dialog.DoModal() != IDOK) return platform::ado::DataLinkResult::Cancelled;
  chosen = dialog.m_strConnection.ToUtf8();
  return platform::ado::DataLinkResult::Chosen;
}

}  // namespace

void UseConnectionStringDialog() { platform::ado::UseDataLinkDialog(PromptForTheCore); }
