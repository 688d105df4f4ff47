/*
 * Takes an export from the questions to the finished file. RunExport fills the sheet's choices
 * from the source, shows the three pages and, after Finish, writes the file and opens it if asked.
 * The pages read the shared choices through their sheet pointer but keep their answers in their
 * own members until FinishWizard has checked them and copies them over. A property page gets its
 * window when it is first shown, so FinishWizard also handles pages that never had one.
 */
#include "torvane/tools/export_wizard.h"

#include "platform/clock.h"
#include "platform/ui/common_dialogs.h"
#include "platform/win32/host_paths.h"
#include "platform/ui/data_exchange.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

#include <shlobj.h>

#include <ctime>
#include <string_view>

namespace {

// The language sections: the sheet's (its caption, buttons and messages) and each page's.
constexpr std::string_view kSheetSection = "DlgExport";
constexpr std::string_view kBeginSection = "DlgExportBegin";
constexpr std::string_view kColumnSection = "DlgExportColumn";
constexpr std::string_view kOutputSection = "DlgExportOutput";

CString LangText(std::string_view english, std::string_view section) {
  return CString::FromUtf8(torvane::LangString(english, section));
}

// The wizards' common start of a page (translated from its section as it was initialised), the heading label (a plain
// label here, not the HTML text other wizards show in the same place) in the sheet's bold font.
void StartPage(CPropertyPage& page, CVistaBar& header, std::string_view section, CFont& bold) {
  SetWizardPageFont(&page);
  // The qualified call runs the base class's version. A virtual call would land in the page's own
  // OnInitDialog, which called this function, and would never end.
  page.CPropertyPage::OnInitDialog();
  // A bar that already has a window is attached, and must not be attached a second time.
  if (!header.m_hWnd) header.SubclassDlgItem(IDC_HEADER_BAR, &page);
  torvane::LoadHeaderBar(header, section);
  // The label does not copy the font, so the font has to outlive it; that is why the sheet holds
  // it rather than this function.
  if (CWnd* heading = page.GetDlgItem(IDC_EXPORT_HEADING)) heading->SetFont(&bold);
}

void SetButtons(CPropertyPage& page, DWORD buttons) {
  if (CPropertySheet* sheet = page.GetParentSheet()) sheet->SetWizardButtons(buttons);
}

}  // namespace

// What to export.

BEGIN_MESSAGE_MAP(CDlgExportBegin, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_EXPORT_WHAT, OnChoiceChange)
END_MESSAGE_MAP()

CDlgExportBegin::CDlgExportBegin(CDlgExport* wizard) : CPropertyPage(IDD_EXPORT_BEGIN), m_pWizard(wizard) {
  SetLanguageSection(kBeginSection);
}

void CDlgExportBegin::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_CBIndex(dx, IDC_EXPORT_WHAT, m_nChoice);
}

BOOL CDlgExportBegin::OnInitDialog() {
  StartPage(*this, m_header, kBeginSection, m_pWizard->m_fontBold);
  auto* what = static_cast<CComboBox*>(GetDlgItem(IDC_EXPORT_WHAT));
  // The order carries the meaning: index 0 is every row, 1 the selected ones, and FinishWizard
  // stores the index unchanged as selected_only.
  what->AddString(LangText("Export Entire Table (All Rows)", kBeginSection));
  what->AddString(LangText("Only Export Selected Rows", kBeginSection));
  UpdateRowCount();
  // This follows the AddString calls because an index cannot be selected in a combo box that is
  // still empty.
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDlgExportBegin::OnSetActive() {
  SetButtons(*this, PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

void CDlgExportBegin::UpdateRowCount() {
  const torvane::ExportChoices& choices = m_pWizard->m_choices;
  // Placeholders rather than a format: a translation cannot make the counts read the wrong argument.
  CString text = m_nChoice == 0 ? LangText("Total Rows in Table: (#Total#)", kBeginSection)
                                : LangText("Selected Rows: (#Selected#)/(#Total#)", kBeginSection);
  // With 3 of 120 rows selected, the English texts become "Selected Rows: 3/120" and "Total Rows
  // in Table: 120". The second has no selected placeholder, so this replacement leaves it alone.
  text.Replace(L"(#Selected#)", CString::Formatted(L"%d", choices.selected_rows));
  text.Replace(L"(#Total#)", CString::Formatted(L"%d", choices.total_rows));
  SetDlgItemText(IDC_ROW_COUNT, text);
}

void CDlgExportBegin::OnChoiceChange() {
  // The index is taken straight from the control, since UpdateRowCount picks its text by the
  // member.
  m_nChoice = static_cast<CComboBox*>(GetDlgItem(IDC_EXPORT_WHAT))->GetCurSel();
  UpdateRowCount();
}

// Which columns.

BEGIN_MESSAGE_MAP(CDlgExportColumn, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_EXPORT_COLUMNS, OnColumnsChange)
  ON_BN_CLICKED(IDC_SELECT_ALL_COLUMNS, OnSelectAll)
END_MESSAGE_MAP()

CDlgExportColumn::CDlgExportColumn(CDlgExport* wizard) : CPropertyPage(IDD_EXPORT_COLUMN), m_pWizard(wizard) {
  SetLanguageSection(kColumnSection);
}

void CDlgExportColumn::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_EXPORT_COLUMNS, m_columns);
  DDX_Check(dx, IDC_SELECT_ALL_COLUMNS, m_bSelectAll);
}

BOOL CDlgExportColumn::OnInitDialog() {
  StartPage(*this, m_header, kColumnSection, m_pWizard->m_fontBold);
  // DoDataExchange attaches m_columns to its control, so an exchange has to run before the loop
  // adds to it.
  UpdateData(FALSE);
  // Headings are added in column order and FinishWizard reads the ticks back by item index. The
  // items must therefore stay in this order, or a tick would choose another column.
  for (const CString& heading : m_pWizard->m_choices.headings) {
    const int index = m_columns.AddString(heading);
    if (index >= 0) m_columns.SetCheck(index, TRUE);
  }
  m_columns.RebuildText();
  return TRUE;
}

BOOL CDlgExportColumn::OnSetActive() {
  SetButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

// Serves both Next and Finish. A page without a window passes, because FinishWizard then writes
// every column; otherwise the first ticked item is enough.
bool CDlgExportColumn::ValidateColumns() {
  if (!m_hWnd) return true;
  if (!UpdateData(TRUE)) return false;
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    if (m_columns.GetCheck(i)) return true;
  }
  m_columns.SetFocus();
  return false;
}

// To a property sheet -1 means stay on this page, and 0 means go on to the next.
LRESULT CDlgExportColumn::OnWizardNext() { return ValidateColumns() ? 0 : -1; }

// Makes the "all" box follow the single ticks: unticking one of five columns clears it, and
// ticking that one again sets it.
void CDlgExportColumn::OnColumnsChange() {
  m_bSelectAll = 1;
  for (int i = 0; i < m_columns.GetCount(); ++i) {
    if (!m_columns.GetCheck(i)) m_bSelectAll = 0;
  }
  CheckDlgButton(IDC_SELECT_ALL_COLUMNS, m_bSelectAll ? BST_CHECKED : BST_UNCHECKED);
}

// The reverse of OnColumnsChange: the box drives the ticks. Clearing it leaves no column ticked,
// which ValidateColumns refuses until one is chosen again.
void CDlgExportColumn::OnSelectAll() {
  m_bSelectAll = IsDlgButtonChecked(IDC_SELECT_ALL_COLUMNS) == BST_CHECKED ? 1 : 0;
  for (int i = 0; i < m_columns.GetCount(); ++i) m_columns.SetCheck(i, m_bSelectAll);
  m_columns.RebuildText();
}

// Where to.

BEGIN_MESSAGE_MAP(CDlgExportOutput, CPropertyPage)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDlgExportOutput::CDlgExportOutput(CDlgExport* wizard) : CPropertyPage(IDD_EXPORT_OUTPUT), m_pWizard(wizard) {
  SetLanguageSection(kOutputSection);
}

void CDlgExportOutput::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_BROWSE, m_browse);
  DDX_Text(dx, IDC_OUTPUT_PATH, m_strPath);
  DDX_Check(dx, IDC_AUTO_OPEN, m_bAutoOpen);
}

BOOL CDlgExportOutput::OnInitDialog() {
  StartPage(*this, m_header, kOutputSection, m_pWizard->m_fontBold);
  // Until Finish the shared output path holds just the wizard's name, so it is turned into a full
  // path here. FinishWizard builds the same default if this page was never shown.
  m_strPath = torvane::DefaultExportPath(m_pWizard->m_choices.output_path);
  UpdateData(FALSE);
  m_browse.SetKind(2);
  m_browse.SetTextLayout(TRUE, TRUE, FALSE);
  return TRUE;
}

BOOL CDlgExportOutput::OnSetActive() {
  SetButtons(*this, PSWIZB_BACK | PSWIZB_FINISH);
  return CPropertyPage::OnSetActive();
}

void CDlgExportOutput::OnBrowse() {
  // Brings in what was typed, so the dialog starts from the text now in the field.
  if (!UpdateData(TRUE)) return;
  CString folder;
  CString name;
  // Splits at the last backslash: "C:\Out\list.txt" gives the folder "C:\Out" and the name
  // "list.txt". Without a backslash both stay empty.
  const int slash = m_strPath.ReverseFind(L'\\');
  if (slash >= 0) {
    folder = m_strPath.Left(slash);
    name = m_strPath.Mid(slash + 1);
  }
  // The bars separate each description from its pattern and a double bar ends the list, so a
  // translation has to keep them.
  const CString filter = LangText("Text Files (*.txt)|*.txt|All files (*.*)|*.*||", kOutputSection);
  const CString title = LangText("Select Output File", kOutputSection);
  // The flags hold no overwrite prompt. FinishWizard asks about an existing file, and a prompt
  // here would ask the same thing twice.
  CFileDialog dialog(FALSE, L"*.txt", name, OFN_HIDEREADONLY | OFN_NOTESTFILECREATE, filter, this);
  // The dialog is given pointers into folder and title, so both strings must stay unchanged until
  // DoModal returns.
  dialog.m_ofn.lpstrInitialDir = folder.GetString();
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (dialog.DoModal() != IDOK) return;
  m_strPath = dialog.GetPathName();
  SetDlgItemText(IDC_OUTPUT_PATH, m_strPath);
}

// The sheet.

CDlgExport::CDlgExport(CWnd* parent)
    : CWizardSheet(L"Export Wizard", std::string(kSheetSection), parent),
      m_pageBegin(this), m_pageColumn(this), m_pageOutput(this) {
  LOGFONTW bold{};
  bold.lfHeight = 13;
  bold.lfWeight = FW_BOLD;
  bold.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
  ::lstrcpyW(bold.lfFaceName, L"Tahoma");
  m_fontBold.CreateFontIndirect(&bold);
  // The order of adding is the order in which Back and Next walk the pages.
  AddPage(&m_pageBegin);
  AddPage(&m_pageColumn);
  AddPage(&m_pageOutput);
}

// Goes through the pages first to last and changes m_choices only after the last check and the
// question. A wizard kept open thus still has its name in output_path, from which the default path
// is built.
bool CDlgExport::FinishWizard() {
  // A page without a window has no controls to read, and its member keeps its starting value: 0,
  // every row.
  if (m_pageBegin.m_hWnd && !m_pageBegin.UpdateData(TRUE)) return false;
  if (!m_pageColumn.ValidateColumns()) {
    // Finish is pressed on another page, so the columns page is brought forward to show where a
    // tick is needed.
    SetActivePage(&m_pageColumn);
    return false;
  }
  if (m_pageOutput.m_hWnd && !m_pageOutput.UpdateData(TRUE)) return false;
  const CString path = m_pageOutput.m_hWnd ? m_pageOutput.m_strPath : torvane::DefaultExportPath(m_choices.output_path);
  // A file that is there already is replaced only when the user says so.
  const std::string host_path = platform::win32::ToHostPath(path);
  // An empty host path asks nothing and lets Finish go on. WriteExportFile returns 0 for it, and
  // RunExport then reports the failure.
  if (!host_path.empty() && torvane::FileExists(host_path)) {
    CString question =
        LangText("The file already exists:\\r\\n(#Path#)\\r\\nDo you want to replace it?", kSheetSection);
    question.Replace(L"(#Path#)", path);
    if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      SetActivePage(&m_pageOutput);
      return false;
    }
  }
  m_choices.column_flags.clear();
  m_choices.selected_only = m_pageBegin.m_nChoice;
  m_choices.output_path = path;
  m_nAutoOpen = m_pageOutput.m_bAutoOpen;
  if (m_pageColumn.m_hWnd) {
    for (int i = 0; i < m_pageColumn.m_columns.GetCount(); ++i) {
      m_choices.column_flags.push_back(m_pageColumn.m_columns.GetCheck(i) ? 1 : 0);
    }
  } else {
    // The columns page was never shown, so nothing was unticked: four headings give the flags 1,
    // 1, 1, 1.
    m_choices.column_flags.assign(m_choices.headings.size(), 1);
  }
  return true;
}

namespace torvane {

// Builds the title one character at a time, then trims its end. "../a:b. " loses its second dot,
// has "/" and ":" replaced to give "._a_b. ", and ends as "._a_b".
CString FileTitleFromName(const CString& name) {
  constexpr std::u16string_view kForbidden = u"<>:\"/\\|?*";
  CString title;
  // Gives 0 for an empty title, so a first dot is not taken for a repeated one and the trimming
  // loop stops once nothing is left.
  auto last = [&title] { return title.IsEmpty() ? WCHAR(0) : title.GetAt(title.GetLength() - 1); };
  for (int i = 0; i < name.GetLength(); ++i) {
    const WCHAR ch = name.GetAt(i);
    // A run of dots becomes one: ".." is no way up out of the folder, and "a...b" reads the same.
    if (ch == L'.' && last() == L'.') continue;
    const bool forbidden = ch < 0x20 || ch == 0x7F || kForbidden.find(static_cast<char16_t>(ch)) != kForbidden.npos;
    title += forbidden ? WCHAR(L'_') : ch;
  }
  // The system drops dots and spaces at a file name's end; a name of only those has no title.
  while (last() == L'.' || last() == L' ') title = title.Left(title.GetLength() - 1);
  return title;
}

CString DefaultExportPath(const CString& name) {
  WCHAR documents[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  // Year, month and day make eight digits, which fit here with the terminator.
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  CString title = FileTitleFromName(name);
  // A name that is a file name already ("SubscribeList.txt") keeps one extension.
  if (title.GetLength() > 4 && title.Right(4).CompareNoCase(L".txt") == 0) title = title.Left(title.GetLength() - 4);
  // The name "List.txt" has lost its extension by now and ends as the date, "-List" and one
  // ".txt". A name with no usable title gives the date alone.
  CString path = title.IsEmpty() ? CString::Formatted(L"%s\\%s.txt", documents, date)
                                 : CString::Formatted(L"%s\\%s-%s.txt", documents, date, title);
  path.Replace(L"\\\\", L"\\");
  return path;
}

// Ends silently when there are no columns, when required rows are missing or when the user
// cancels; a failed write is the one outcome reported here.
void RunExport(CWnd* owner, ExportSource& source, const CString& name, bool rows_required) {
  CDlgExport wizard(owner);
  if (CollectExportSource(wizard.m_choices, source) <= 0) return;
  if (rows_required && wizard.m_choices.total_rows == 0) return;
  // Set before DoModal, because the output page builds its proposed path from this name when it is
  // initialised. After Finish the same field holds the chosen path.
  wizard.m_choices.output_path = name;
  if (wizard.DoModal() != IDOK) return;
  // The source is read a second time here, after the wizard has closed, so it has to stay valid
  // throughout the call.
  if (!WriteExportFile(source, wizard.m_choices)) {
    CString text = LangText("The export could not be written to the file:\\r\\n(#Path#)", kSheetSection);
    text.Replace(L"(#Path#)", wizard.m_choices.output_path);
    ShowMessage(owner, text, MB_OK | MB_ICONWARNING);
    return;
  }
  if (wizard.m_nAutoOpen == 1) OpenWithShell(platform::win32::ToHostPath(wizard.m_choices.output_path));
}

void RunExport(CWnd* owner, CSortListCtrl& list, const CString& name, bool rows_required) {
  ListExportSource source(&list);
  RunExport(owner, source, name, rows_required);
}

}  // namespace torvane
