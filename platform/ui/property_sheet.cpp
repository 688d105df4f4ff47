/*
 * Runs the system's property sheet as a modal dialog although the system itself makes it modeless.
 * DoModal hands over copies of the page descriptions, binds the sheet's window to the object and
 * runs messages until end_modal_ turns true. The sheet's notifications reach
 * CPropertyPage::OnNotify, which turns them into the virtual calls and notes in the sheet's
 * result_ how it is ending. After a command, WindowProc asks whether the system still has a
 * current page; when it has none, EndDialog takes the noted result and stops the loop. Pages have
 * to be added before DoModal.
 */
#include "platform/ui/property_sheet.h"

#include "platform/ui/modal_loop.h"
#include "platform/ui/win_app.h"
#include "platform/ui/window_creation.h"

#include <iterator>

namespace {

// The system sheet's Apply button.
constexpr int kApplyButton = 0x3021;

CString LoadedString(UINT id) {
  CString text;
  if (id) text.LoadString(id);
  return text;
}

// The sheet shows its Help button when someone answers the help command: the sheet's map or the application's.
bool HelpIsHandled(const CCmdTarget& sheet) {
  // Only looks the entry up; no help command runs here.
  const auto handles = [](const CCmdTarget* target) {
    return target && target->FindEntry(ui::EntryKind::kCommand, WM_COMMAND, CN_COMMAND, ID_HELP) != nullptr;
  };
  return handles(&sheet) || handles(AfxGetApp());
}

}  // namespace

// The procedure the system runs for each page: binds the page window to its object when it is made, then lets the
// object's map take the messages.
INT_PTR CALLBACK PropertyPageProc(HWND hwnd, UINT message, WPARAM, LPARAM lparam) {
  if (message != WM_INITDIALOG) return FALSE;
  const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(lparam);
  auto* page = reinterpret_cast<CPropertyPage*>(description->lParam);
  if (!page || !page->SubclassWindow(hwnd)) return TRUE;
  // Set for each new window, not just once per object: when the sheet runs again, InitDialog fills
  // the new controls and the activation after it need not.
  page->first_set_active_ = true;
  return page->InitDialog();
}

CPropertyPage::CPropertyPage(UINT template_id, UINT caption_id)
    : CDialog(template_id), caption_(LoadedString(caption_id)) {
  m_psp.dwSize = sizeof m_psp;
  m_psp.dwFlags = caption_.IsEmpty() ? PSP_DEFAULT : PSP_USETITLE;
  m_psp.hInstance = GetModuleHandleW(nullptr);
  m_psp.pszTemplate = MAKEINTRESOURCEW(template_id);
  // The title points into caption_ and lParam at the page itself, so the page must stay in place
  // for as long as a sheet uses this description.
  m_psp.pszTitle = caption_.IsEmpty() ? nullptr : caption_.GetString();
  m_psp.pfnDlgProc = PropertyPageProc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

CPropertySheet* CPropertyPage::GetParentSheet() const {
  return m_hWnd ? dynamic_cast<CPropertySheet*>(FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

BOOL CPropertyPage::OnSetActive() {
  // The first activation follows OnInitDialog, which showed the members already.
  if (first_set_active_) {
    first_set_active_ = false;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnWizardFinish() { return UpdateData(TRUE); }

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  CPropertySheet* sheet = GetParentSheet();
  // Notifications of the page's own controls go to the dialog's handling; the codes below count
  // only when the sheet sent them.
  if (header->hwndFrom != ::GetParent(m_hWnd)) return CDialog::OnNotify(wparam, lparam, result);
  switch (header->code) {
    case PSN_SETACTIVE:
      *result = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      *result = !OnKillActive();
      break;
    case PSN_WIZBACK:
      *result = OnWizardBack();
      break;
    case PSN_WIZNEXT:
      *result = OnWizardNext();
      break;
    case PSN_WIZFINISH:
      *result = !OnWizardFinish();
      // A page that agrees returns TRUE, which becomes 0 here, and the sheet will end with
      // ID_WIZFINISH. A refusal leaves the noted result alone.
      if (!*result && sheet) sheet->NoteEnding(ID_WIZFINISH);
      break;
    case PSN_QUERYCANCEL:
      *result = !OnQueryCancel();
      break;
    case PSN_APPLY:
      // OK (or Apply) of a tabbed sheet: the pages took their controls when they were left.
      if (sheet) sheet->NoteEnding(IDOK);
      *result = PSNRET_NOERROR;
      break;
    // Overwrites what an earlier Apply noted: Apply and then Cancel ends the sheet with IDCANCEL.
    case PSN_RESET:
      OnReset();
      if (sheet) sheet->NoteEnding(IDCANCEL);
      *result = 0;
      break;
    default:
      return CDialog::OnNotify(wparam, lparam, result);
  }
  // Dialog procedures hand results back this way too.
  ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, *result);
  return TRUE;
}

CPropertySheet::CPropertySheet(const WCHAR* caption, CWnd* parent, UINT select_page) : caption_(caption) {
  Construct(parent, select_page);
}

CPropertySheet::CPropertySheet(UINT caption_id, CWnd* parent, UINT select_page) : caption_(LoadedString(caption_id)) {
  Construct(parent, select_page);
}

void CPropertySheet::Construct(CWnd* parent, UINT select_page) {
  m_pParentWnd = parent;
  m_psh.dwSize = sizeof m_psh;
  m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOCONTEXTHELP;
  m_psh.hInstance = GetModuleHandleW(nullptr);
  m_psh.nStartPage = select_page;
}

// Keeps the bare pointer and does not own the page, which must outlive the run. A null page, or
// one added while the window exists, is ignored.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (page && !m_hWnd) pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (pages_[i] == page) return i;
  }
  return -1;
}

int CPropertySheet::GetActiveIndex() const {
  // May lie beyond the last page, as nothing checks the constructor's select_page; GetActivePage
  // then gives null through GetPage.
  if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
  auto current = static_cast<WPARAM>(SendMessage(PSM_GETCURRENTPAGEHWND));
  return current ? static_cast<int>(SendMessage(PSM_HWNDTOINDEX, current)) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index)) != 0;
}

// A page that is not in this sheet has index -1, which the other overload refuses.
BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetWizardButtons(DWORD flags) { SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags)); }

void CPropertySheet::PressButton(int button) { SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button)); }

bool CPropertySheet::PressButtonByCommand(int button) {
  // Indexed by the PSBTN_ values, so the order must stay: PSBTN_BACK is 0 and gives ID_WIZBACK,
  // PSBTN_CANCEL is 5 and gives IDCANCEL.
  static constexpr int kButtonIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, kApplyButton, IDCANCEL, IDHELP};
  if (button < 0 || button >= static_cast<int>(std::size(kButtonIds))) return false;
  const int id = kButtonIds[button];
  // As with a click: a button the user cannot reach is not pressed.
  HWND control = ::GetDlgItem(m_hWnd, id);
  // True all the same: the request counts as dealt with, so WindowProc does not pass it on to the
  // system, which would press the button regardless.
  if (!control || !::IsWindowVisible(control) || !::IsWindowEnabled(control)) return true;
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  return true;
}

// Default passes on the message being handled, so this works only during WM_INITDIALOG. An
// override has to call it before it relies on the current page.
BOOL CPropertySheet::OnInitDialog() { return static_cast<BOOL>(Default()); }

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // The sheet moves the keys between its buttons and the current page's controls (Tab, Enter, Escape, Ctrl+Tab).
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return static_cast<BOOL>(SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)));
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ui::TranslateDialogTexts(m_hWnd, language_section_);
    const BOOL result = OnInitDialog();
    // Until now there may be no current page, which SystemEnded would take for a closed sheet; a
    // WM_COMMAND sent during the set-up must not end the run.
    initialized_ = true;
    return result;
  }
  if (message == PSM_PRESSBUTTON && PressButtonByCommand(static_cast<int>(wparam))) return 0;
  const LRESULT result = CWnd::WindowProc(message, wparam, lparam);
  // Stops the loop also when something other than EndDialog destroys the window.
  if (message == WM_DESTROY) {
    end_modal_ = true;
  } else if (message == WM_COMMAND && running_modal_ && initialized_ && !end_modal_ && SystemEnded()) {
    // A button (Finish, OK, Cancel: clicked, pressed or reached by a key) closed the sheet.
    EndDialog(result_);
  }
  return result;
}

bool CPropertySheet::SystemEnded() const { return m_hWnd && !SendMessage(PSM_GETCURRENTPAGEHWND); }

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || pages_.empty()) return -1;
  std::vector<PROPSHEETPAGEW> pages;
  for (CPropertyPage* page : pages_) pages.push_back(page->m_psp);
  // A copy, so that the flags added for this run and the corrected start page do not stay in
  // m_psh.
  PROPSHEETHEADERW header = m_psh;
  // Modeless makes PropertySheetW return the window at once instead of running a loop of its own.
  header.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
  if (HelpIsHandled(*this)) header.dwFlags |= PSH_HASHELP;
  header.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  header.pszCaption = caption_.IsEmpty() ? nullptr : caption_.GetString();
  header.nPages = static_cast<UINT>(pages.size());
  header.ppsp = pages.data();
  // With 3 pages, a start page of 5 becomes 0.
  if (header.nStartPage >= header.nPages) header.nStartPage = 0;

  running_modal_ = true;
  end_modal_ = false;
  initialized_ = false;
  // The answer when the sheet goes away without any page having noted an ending.
  result_ = IDCANCEL;
  {
    // The top-level window is the one to disable, even when the parent given is a child inside it.
    ui::ModalOwner owner(m_pParentWnd ? m_pParentWnd->GetTopLevelParent()->m_hWnd : nullptr);
    HWND sheet = nullptr;
    {
      // Its scope ends right after the call, so that the binding cannot catch a window made later.
      WindowCreation creation(this);
      sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    }
    // The object must be bound to the very window the system returned. Otherwise it lets go of
    // whatever it holds before the sheet is destroyed.
    if (!sheet || sheet != m_hWnd) {
      if (m_hWnd) UnsubclassWindow();
      if (sheet) ::DestroyWindow(sheet);
      running_modal_ = false;
      return -1;
    }
    owner.SetModalWindow(m_hWnd);
    if (!end_modal_ && SystemEnded()) end_modal_ = true;  // every page refused to show
    if (!end_modal_ && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
    ui::RunModalLoop(end_modal_);
    running_modal_ = false;
  }
  // Only after the block above, whose end enables and activates the owner while the sheet's window
  // still exists.
  DestroyWindow();
  return result_;
}

// During a modal run this only records the result and raises the flag; DoModal destroys the
// window. Otherwise the window goes at once.
void CPropertySheet::EndDialog(int result) {
  result_ = result;
  if (!running_modal_) {
    DestroyWindow();
    return;
  }
  end_modal_ = true;
  // The loop's end hides the window, once the owner is enabled again (ui::ModalOwner).
  if (m_hWnd) PostMessage(WM_NULL);  // wake the loop
}
