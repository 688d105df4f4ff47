/*
 * Lets the user type a mailing list by hand and saves it as a text file. Opening the dialog
 * proposes a path and a header line, and Browse may replace the path. OnOK checks path and text,
 * turns the path into host form, asks before replacing a file and writes it. The dialog ends with
 * IDOK only after the write has succeeded; a refused step leaves it open with the focus on the
 * field concerned.
 */
#include "torvane/dialogs/lists/manual_list_dialog.h"

#include "platform/ui/common_dialogs.h"
#include "platform/win32/host_paths.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/resource/list_dialogs.h"
#include "platform/text_file.h"

#include <cstdio>

namespace {

constexpr const char* kManualListSection = "DlgManualList";
constexpr int kAnsiText = 0;

// The file dialog works with Windows paths while the member holds a host path, so the path is
// converted on the way in and on the way out. OFN_OVERWRITEPROMPT makes the dialog itself ask
// about replacing a file, which OnOK relies on.
bool ChooseOutputFile(CWnd* parent, const CString& current, CString& chosen) {
  const CString proposed(platform::win32::ToWindowsPath(current.ToUtf8()));
  CFileDialog dialog(FALSE, L"*.txt", proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Text Files (*.txt)|*.txt|All files (*.*)|*.*||", parent);
  dialog.m_ofn.lpstrTitle = L"Select Output File";
  if (dialog.DoModal() != IDOK) return false;
  chosen = CString::FromUtf8(platform::win32::ToHostPath(dialog.GetPathName()));
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgManualList, CDialog)
  ON_BN_CLICKED(IDC_LIST_BROWSE, OnChooseOutput)
END_MESSAGE_MAP()

CDlgManualList::CDlgManualList(CWnd* parent) : CDialog(IDD_MANUAL_LIST, parent), m_chooseOutput(ChooseOutputFile) {
  SetLanguageSection(kManualListSection);
}

void CDlgManualList::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_HEADER_BAR, m_ctrlHeaderBar);
  DDX_Control(dx, IDC_LIST_MANUAL_HTML, m_ctrlSample);
  DDX_Control(dx, IDC_LIST_BROWSE, m_btnChoose);
  DDX_Text(dx, IDC_LIST_OUTPUT_PATH, m_strOutputPath);
  DDX_Text(dx, IDC_LIST_MANUAL_TEXT, m_strText);
}

CString CDlgManualList::ProposedPath() {
  std::string path;
  for (int n = 1; n <= 999; ++n) {
    // Room enough for the longest name: "test999.txt" takes 11 characters and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "test%.3d.txt", n);
    path = torvane::DataPath(name, torvane::kMiscFolder);
    if (!torvane::FileExists(path)) break;
  }
  return CString::FromUtf8(path);
}

BOOL CDlgManualList::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ctrlHeaderBar.LoadFromIni(kManualListSection, torvane::LanguageFilePath());
  m_ctrlSample.ShowHtml(CString::FromUtf8(torvane::LangString("See Text Sample Mailing List", kManualListSection)));
  SetUpOpenFileButton(m_btnChoose);
  m_strOutputPath = ProposedPath();
  // The line end gives the caret an empty second line for the first address: 13 characters and 2
  // for the line end put it at position 15.
  m_strText = L"Email Address\r\n";
  UpdateData(FALSE);
  CWnd* text = GetDlgItem(IDC_LIST_MANUAL_TEXT);
  // Focusing an edit selects its whole text: the caret is placed afterwards.
  GotoDlgCtrl(text);
  const int end = m_strText.GetLength();
  text->SendMessage(EM_SETSEL, end, end);
  text->SendMessage(EM_SCROLLCARET);
  return FALSE;  // the focus is set
}

void CDlgManualList::OnChooseOutput() {
  // What was typed is taken first, since the UpdateData(FALSE) below writes both text fields and
  // would otherwise undo it.
  if (!UpdateData(TRUE)) return;
  CString chosen;
  if (!m_chooseOutput(this, m_strOutputPath, chosen)) return;
  m_strOutputPath = chosen;
  m_strReplaceAgreed = m_strOutputPath;
  UpdateData(FALSE);
}

void CDlgManualList::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strOutputPath.Trim();
  if (m_strOutputPath.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(IDC_LIST_OUTPUT_PATH));
    return;
  }
  m_strText.Trim();
  if (m_strText.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(IDC_LIST_MANUAL_TEXT));
    return;
  }
  // A typed "Z:\..." path is written where the system's drive letter points; one on no drive the system knows is
  // asked for again rather than written somewhere else.
  const std::string path = platform::win32::ToHostPath(m_strOutputPath);
  if (path.empty()) {
    GotoDlgCtrl(GetDlgItem(IDC_LIST_OUTPUT_PATH));
    return;
  }
  m_strOutputPath = CString::FromUtf8(path);
  // Noted before the write, because afterwards the file exists in any case and m_bCreatedFile
  // needs the earlier answer.
  const bool existed = torvane::FileExists(path);
  // Browse asked about the file it chose; a typed or changed path is asked about here.
  const CString question =
      CString::Formatted(L"%s already exists.\r\nDo you want to replace it?", m_strOutputPath.GetString());
  // A yes given here is not kept in m_strReplaceAgreed, so another Save after a failed write asks
  // again if the file is there.
  if (existed && m_strOutputPath != m_strReplaceAgreed && AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
    UpdateData(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_LIST_OUTPUT_PATH));
    return;
  }
  // Trim took off the trailing line ends, so the file ends in exactly one. A Save repeated after a
  // failed write takes the text from the control again, so they do not add up.
  m_strText += L"\r\n";
  // A list that was not written must not let the wizard go on as if it had been.
  if (!platform::WriteTextFile(kAnsiText, false, path, m_strText.ToUtf8())) {
    AfxMessageBox(CString::Formatted(L"The list cannot be written to %s.", m_strOutputPath), MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(GetDlgItem(IDC_LIST_OUTPUT_PATH));
    return;
  }
  m_bCreatedFile = !existed;
  EndDialog(IDOK);
}
