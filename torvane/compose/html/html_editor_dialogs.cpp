/*
 * Runs three modal dialogs that collect input for an HTML body, and converts a body's colour
 * between text, COLORREF and the number bgColor takes. DoDataExchange moves most values between
 * controls and public members, so a caller sets the members first and reads them after OK. The
 * background dialog's colour is different: it lives in the picker, the three number edits and the
 * picker update each other, and OnOK copies the picker's colour out.
 */
#include "torvane/compose/html/html_editor_dialogs.h"

#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/localisation.h"
#include "torvane/resource/compose_html_ids.h"

namespace {

CString Lang(const char* english, const char* section) {
  return CString::FromUtf8(torvane::LangString(english, section));
}

// The top bit marks a system colour whose index sits in the low byte: 0x8000000F gives
// GetSysColor(15). 0x00FF0000 has that bit clear and comes back unchanged.
COLORREF RealColour(COLORREF colour) {
  return (colour & 0x80000000u) ? ::GetSysColor(static_cast<int>(colour & 0xFF)) : colour;
}

}  // namespace

COLORREF BodyColourFromText(const CString& text) {
  if (text.IsEmpty()) return RGB(255, 255, 255);
  return RealColour(ColourFromText(text.GetString()));
}

// COLORREF keeps red in the lowest byte and bgColor wants it highest, so red and blue change
// places: RGB(255, 128, 0) is 0x0080FF and becomes 0xFF8000. Resolving a system colour first keeps
// its flag and index out of the result.
long BodyColourNumber(COLORREF colour) {
  colour = RealColour(colour);
  return (static_cast<long>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The background dialog.

BEGIN_MESSAGE_MAP(CDlgHtmBackground, CDialog)
  ON_MESSAGE(ColourMsgSelEndOk, OnColourPicked)
  ON_EN_CHANGE(IDC_HTML_RED, OnRgbChange)
  ON_EN_CHANGE(IDC_HTML_GREEN, OnRgbChange)
  ON_EN_CHANGE(IDC_HTML_BLUE, OnRgbChange)
  ON_BN_CLICKED(IDC_HTML_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDlgHtmBackground::CDlgHtmBackground(CWnd* parent) : CDialog(IDD_HTML_BACKGROUND, parent) {
  SetLanguageSection("DlgHtmBackground");
}

void CDlgHtmBackground::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_HEADER_BAR, m_bar);
  DDX_Control(dx, IDC_HTML_RED_SPIN, m_spinRed);
  DDX_Control(dx, IDC_HTML_GREEN_SPIN, m_spinGreen);
  DDX_Control(dx, IDC_HTML_BLUE_SPIN, m_spinBlue);
  DDX_Text(dx, IDC_HTML_IMAGE_PATH, m_strImage);
}

BOOL CDlgHtmBackground::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.LoadFromIni("DlgHtmBackground", torvane::LanguageFilePath());
  const int edits[] = {IDC_HTML_RED, IDC_HTML_GREEN, IDC_HTML_BLUE};
  CSpinButtonCtrl* spins[] = {&m_spinRed, &m_spinGreen, &m_spinBlue};
  for (int i = 0; i < 3; ++i) {
    // The range bounds what the arrows produce; typed text is not held to it, which is why
    // OnRgbChange masks each part.
    spins[i]->SetRange(0, 255);
    spins[i]->SetBuddy(GetDlgItem(edits[i]));
  }
  CRect place;
  if (CWnd* frame = GetDlgItem(IDC_HTML_PICKER_PLACE)) {
    frame->GetWindowRect(&place);
    ScreenToClient(&place);
    // Only a place holder: it would cover the picker.
    frame->ShowWindow(SW_HIDE);
  }
  m_picker.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_HTML_BACKGROUND_PICKER);
  m_picker.SetDefaultText(Lang("Automatic", "DlgHtmBackground"));
  m_picker.SetCustomText(Lang("More color...", "DlgHtmBackground"));
  m_picker.m_nSelectionMode = 1;
  m_picker.m_crColourBk = RGB(255, 255, 255);
  m_picker.SetColour(m_crColour);
  m_picker.SetFont(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT)));
  // Filled from the picker after SetColour, not from m_crColour, so a system colour shows as its
  // actual red, green and blue.
  ShowRgb(PickedColour());
  return TRUE;
}

COLORREF CDlgHtmBackground::PickedColour() const { return RealColour(m_picker.GetColour()); }

void CDlgHtmBackground::ShowRgb(COLORREF colour) {
  // Each SetDlgItemInt sends its change note before it returns, so a flag around the three calls
  // is enough. Without it the first note would make OnRgbChange set the picker from one new part
  // and two old ones.
  m_filling = true;
  SetDlgItemInt(IDC_HTML_RED, GetRValue(colour), FALSE);
  SetDlgItemInt(IDC_HTML_GREEN, GetGValue(colour), FALSE);
  SetDlgItemInt(IDC_HTML_BLUE, GetBValue(colour), FALSE);
  m_filling = false;
}

LRESULT CDlgHtmBackground::OnColourPicked(WPARAM, LPARAM) {
  ShowRgb(PickedColour());
  return 0;
}

void CDlgHtmBackground::OnRgbChange() {
  // A change note that arrives before OnInitDialog has created the picker is dropped as well.
  if (m_filling || !m_picker.GetSafeHwnd()) return;
  // A typed value beyond a byte keeps its lowest 8 bits, as the colour takes it.
  auto part = [this](int id) { return static_cast<BYTE>(GetDlgItemInt(id, nullptr, FALSE) & 0xFF); };
  // A typed 300 is 0x12C and counts as 44; an emptied edit reads as 0.
  m_picker.SetColour(RGB(part(IDC_HTML_RED), part(IDC_HTML_GREEN), part(IDC_HTML_BLUE)));
}

void CDlgHtmBackground::OnBrowse() {
  UpdateData(TRUE);
  const CString filter = Lang("Image Files (*.jpg, *.gif, *.bmp)", "DlgHtmBackground") + L"|*.jpg; *.gif; *.bmp|" +
                        Lang("All Files (*.*)", "DlgHtmBackground") + L"|*.*||";
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  const CString title = Lang("Select Background Image", "DlgHtmBackground");
  // The structure holds only the pointer, so title must stay alive until DoModal returns.
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (dialog.DoModal() != IDOK) return;
  m_strImage = dialog.GetPathName();
  UpdateData(FALSE);
}

void CDlgHtmBackground::OnOK() {
  if (!UpdateData(TRUE)) return;
  // After OK the caller finds a plain RGB value here, even when the picker holds a system colour
  // index.
  m_crColour = PickedColour();
  EndDialog(IDOK);
}

// The HTML source dialog.

CDlgHtmlPaste::CDlgHtmlPaste(CWnd* parent) : CDialog(IDD_HTML_PASTE, parent) { SetLanguageSection("DlgHtmlPaste"); }

void CDlgHtmlPaste::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_HTML_PASTE_TEXT, m_strHtml); }

// The import dialog.

BEGIN_MESSAGE_MAP(CDlgImport, CDialog)
  ON_BN_CLICKED(IDC_IMPORT_MODE_FILE, OnModeChange)
  ON_BN_CLICKED(IDC_IMPORT_MODE_WEB, OnModeChange)
END_MESSAGE_MAP()

CDlgImport::CDlgImport(CWnd* parent) : CDialog(IDD_HTML_IMPORT, parent) { SetLanguageSection("DlgImport"); }

void CDlgImport::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_IMPORT_HEADER_BAR, m_bar);
  // DDX_Radio stores the chosen button's position in its group, counted from the file button,
  // which gives m_nMode its 0 and 1.
  DDX_Radio(dx, IDC_IMPORT_MODE_FILE, m_nMode);
  DDX_Control(dx, IDC_IMPORT_FILE, m_editFile);
  DDX_Control(dx, IDC_IMPORT_ADDRESS, m_editAddress);
  DDX_Text(dx, IDC_IMPORT_FILE, m_strFile);
  DDX_Text(dx, IDC_IMPORT_ADDRESS, m_strAddress);
}

BOOL CDlgImport::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.LoadFromIni("DlgImport", torvane::LanguageFilePath());
  m_editFile.SetPromptText(L"");
  m_editAddress.SetPromptText(L"");
  UpdateData(FALSE);
  return TRUE;
}

void CDlgImport::OnModeChange() {
  if (!UpdateData(TRUE)) return;
  const bool file = m_nMode == 0;
  // Both edits are switched before the focus moves, because a disabled window cannot take it.
  m_editFile.EnableWindow(file);
  GetDlgItem(IDC_HTML_BROWSE)->EnableWindow(file);
  m_editAddress.EnableWindow(!file);
  CEdit& edit = file ? static_cast<CEdit&>(m_editFile) : static_cast<CEdit&>(m_editAddress);
  edit.SetFocus();
  const int end = edit.GetWindowTextLength();
  edit.SetSel(end, end);
}

void CDlgImport::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Trimmed before the tests, so a field of blanks counts as empty. Only the field of the chosen
  // mode is required; when it is empty, it flashes and the dialog stays open.
  m_strFile.Trim();
  m_strAddress.Trim();
  if (m_nMode == 0 && m_strFile.IsEmpty()) return m_editFile.Flash();
  if (m_nMode == 1 && m_strAddress.IsEmpty()) return m_editAddress.Flash();
  EndDialog(IDOK);
}
