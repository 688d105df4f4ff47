#include "torvane/dialogs/wizard_frame.h"

#include "platform/ui/gdi.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/localisation.h"
#include "torvane/resource/resource.h"

#include <iterator>

namespace {

// The wizards' fonts, kept for the rest of the run.
class WizardFont : public CFont {
 public:
  WizardFont(const WCHAR* face, int height, int weight);
};

WizardFont::WizardFont(const WCHAR* face, int height, int weight) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = ANSI_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
  for (size_t i = 0; face[i] && i + 1 < std::size(font.lfFaceName); ++i) font.lfFaceName[i] = face[i];
  CreateFontIndirect(&font);
}

void SetFontOf(HWND window, HFONT font) {
  if (window) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

CString SectionText(const char* english, const std::string& section) {
  return CString::FromUtf8(torvane::LangString(english, section));
}

// The caption of a dialog template, classic or extended; empty without one.
CString TemplateCaption(const DLGTEMPLATE* dialog_template) {
  if (!dialog_template) return {};
  const auto* at = reinterpret_cast<const WORD*>(dialog_template);
  const bool extended = at[0] == 1 && at[1] == 0xFFFF;
  // The fixed part is 13 words in the extended form, 9 in the classic one.
  at += extended ? 13 : 9;
  // The menu, then the window class: none (a 0 word), an ordinal (0xFFFF and a word) or a string.
  for (int field = 0; field < 2; ++field) {
    if (*at == 0xFFFF) {
      at += 2;
      continue;
    }
    while (*at) ++at;
    ++at;
  }
  return CString(reinterpret_cast<const WCHAR*>(at));
}

// The title the system shows for the page: the one it was given, else its template's caption.
CString PageTitle(const CPropertyPage& page) {
  const PROPSHEETPAGEW& description = page.m_psp;
  if ((description.dwFlags & PSP_USETITLE) && description.pszTitle && !IS_INTRESOURCE(description.pszTitle)) {
    return description.pszTitle;
  }
  return TemplateCaption(CDialog::LoadTemplate(page.m_nIDTemplate));
}

}  // namespace

HFONT WizardPageFont() {
  static const WizardFont font(L"Microsoft Sans Serif", 14, FW_NORMAL);
  return font;
}

HFONT WizardTitleFont() {
  static const WizardFont font(L"Tahoma", 13, FW_BOLD);
  return font;
}

void SetWizardPageFont(CWnd* page) {
  if (!page || !page->m_hWnd) return;
  const HFONT font = WizardPageFont();
  for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    SetFontOf(child, font);
  }
}

void SetWizardTitleFont(int first_id, int second_id, int third_id, CWnd* page) {
  if (!page || !page->m_hWnd) return;
  const HFONT font = WizardTitleFont();
  SetFontOf(::GetDlgItem(page->m_hWnd, first_id), font);
  SetFontOf(::GetDlgItem(page->m_hWnd, second_id), font);
  if (third_id != 0) SetFontOf(::GetDlgItem(page->m_hWnd, third_id), font);
}

BEGIN_MESSAGE_MAP(CWizardSheet, CPropertySheet)
  ON_COMMAND(ID_WIZFINISH, OnFinishCommand)
END_MESSAGE_MAP()

CWizardSheet::CWizardSheet(const WCHAR* caption, std::string language_section, CWnd* parent)
    : CPropertySheet(caption, parent), english_caption_(caption) {
  SetLanguageSection(language_section);
  SetWizardMode();
  // The system gives Help a place of its own only when it is shown; Cancel moves into that place.
  m_psh.dwFlags |= PSH_HASHELP;
}

INT_PTR CWizardSheet::DoModal() {
  const int count = GetPageCount();
  std::vector<PROPSHEETPAGEW> given;
  page_titles_.clear();
  page_titles_.reserve(count);
  for (int i = 0; i < count; ++i) {
    given.push_back(GetPage(i)->m_psp);
    CString title = PageTitle(*GetPage(i));
    if (title.IsEmpty()) title = english_caption_;
    page_titles_.push_back(CString::FromUtf8(torvane::LangString(title.ToUtf8(), LanguageSection())));
  }
  for (int i = 0; i < count; ++i) {
    PROPSHEETPAGEW& description = GetPage(i)->m_psp;
    description.dwFlags |= PSP_USETITLE;
    description.pszTitle = page_titles_[i].GetString();
  }
  const INT_PTR result = CPropertySheet::DoModal();
  // A later run translates the pages' own titles again, in the language of that time.
  for (int i = 0; i < count; ++i) {
    GetPage(i)->m_psp.dwFlags = given[i].dwFlags;
    GetPage(i)->m_psp.pszTitle = given[i].pszTitle;
  }
  return result;
}

BOOL CWizardSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  const CString ok = SectionText("OK", LanguageSection());
  const CString cancel_text = SectionText("Cancel", LanguageSection());
  const CString next_text = SectionText("Next", LanguageSection());
  const CString back_text = SectionText("Back", LanguageSection());
  CWnd* help = GetDlgItem(IDHELP);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* next = GetDlgItem(ID_WIZNEXT);
  CWnd* finish = GetDlgItem(ID_WIZFINISH);
  CWnd* back = GetDlgItem(ID_WIZBACK);
  if (!help || !cancel || !next || !finish || !back) return result;

  const CRect help_place = ChildRect(*this, *help);
  help->ShowWindow(SW_HIDE);
  const CRect cancel_place = ChildRect(*this, *cancel);
  cancel->MoveWindow(&help_place);
  cancel->SetWindowText(cancel_text);
  const CRect next_place = ChildRect(*this, *next);
  next->MoveWindow(&cancel_place);
  next->SetWindowText(next_text);
  // Only one of Next and Finish shows at a time.
  finish->MoveWindow(&cancel_place);
  finish->SetWindowText(ok);
  back->MoveWindow(&next_place);
  back->SetWindowText(back_text);
  // As the program's dialogs stand: over the owner, or in the middle of the screen.
  CenterWindow();
  return result;
}

void CWizardSheet::OnFinishCommand() {
  if (FinishWizard()) EndDialog(IDOK);
}

CWizardPage::CWizardPage(UINT template_id, std::string language_section, WizardPlace place)
    : CPropertyPage(template_id), place_(place) {
  SetLanguageSection(language_section);
}

BOOL CWizardPage::OnInitDialog() {
  SetWizardPageFont(this);
  CPropertyPage::OnInitDialog();
  const std::string language_file = torvane::LanguageFilePath();
  if (GetDlgItem(IDC_HEADER_BAR)) {
    if (!m_ctrlHeaderBar.m_hWnd) m_ctrlHeaderBar.SubclassDlgItem(IDC_HEADER_BAR, this);
    m_ctrlHeaderBar.LoadFromIni(LanguageSection(), language_file);
  }
  if (GetDlgItem(IDC_HTML_TEXT)) {
    if (!m_ctrlHtmlText.m_hWnd) m_ctrlHtmlText.SubclassDlgItem(IDC_HTML_TEXT, this);
    // A language file without the page's text leaves the template's.
    const CString text =
        m_ctrlHtmlText.LoadIniText(CString::FromUtf8(LanguageSection()), CString::FromUtf8(language_file), FALSE);
    if (!text.IsEmpty()) m_ctrlHtmlText.SetWindowText(text);
  }
  return TRUE;
}

BOOL CWizardPage::OnSetActive() { return ActivateAs(place_); }

BOOL CWizardPage::ActivateAs(WizardPlace place) {
  if (CPropertySheet* sheet = GetParentSheet()) {
    switch (place) {
      case WizardPlace::kFirst: sheet->SetWizardButtons(PSWIZB_NEXT); break;
      case WizardPlace::kMiddle: sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT); break;
      case WizardPlace::kLast: sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); break;
    }
  }
  CPropertyPage::OnSetActive();
  return TRUE;
}
