/*
 * Runs the account editor: a dialog with the account's name and sending method, and three child
 * pages for sender, SMTP and advanced settings behind a tab control. The record is loaded into the
 * members and shown by UpdateData; saving reads the controls back, checks them page by page and
 * writes one record. The SMTP tab exists just while the method is sending through a relay, so tabs
 * are told apart by their item data, not their index. An SMTP test can run meanwhile through
 * m_detect, and OK, Cancel and the cursor all take account of it.
 */
#include "torvane/dialogs/account_editor.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/dialogs/store_files.h"
#include "torvane/resource/resource.h"

#include <vector>

BEGIN_MESSAGE_MAP(CDlgAccount, CDialog)
  ON_CBN_SELCHANGE(IDC_ACCOUNT_METHOD, OnMethodChanged)
  ON_NOTIFY(TabNotifySelChanged, IDC_ACCOUNT_TABS, OnTabSelChanged)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CDlgAccount::CDlgAccount(CWnd* parent) : CDialog(IDD_ACCOUNT, parent) {
  // Translated before the pages exist: their texts stay as in their templates.
  SetLanguageSection("DlgAccount");
  m_pageSmtp.m_onDetect = [this] { TestSmtpSettings(); };
}

// Just the name and the method pass through here. The pages exchange their own fields, so a full
// load or save also needs UpdateData on each page.
void CDlgAccount::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_ACCOUNT_TABS, m_ctrlTab);
  DDX_Control(dx, IDC_HEADER_BAR, m_ctrlHeaderBar);
  DDX_Control(dx, IDC_ACCOUNT_NAME, m_editAccountName);
  DDX_Control(dx, IDC_ACCOUNT_METHOD, m_comboMethod);
  DDX_Text(dx, IDC_ACCOUNT_NAME, m_strAccountName);
  DDX_CBIndex(dx, IDC_ACCOUNT_METHOD, m_nMethod);
}

BOOL CDlgAccount::OnInitDialog() {
  // Subclasses the controls; the values are shown again once the record is loaded.
  UpdateData(FALSE);
  m_ctrlHeaderBar.LoadFromIni("DlgAccount", torvane::LanguageFilePath());
  m_editAccountName.SetPromptText(L"<Account Name>");
  // The choices must be in the combo box before the later UpdateData selects one by index.
  AddMethodChoices(m_comboMethod);

  CRect frame;
  GetDlgItem(IDC_ACCOUNT_PAGE_FRAME)->GetWindowRect(&frame);
  ScreenToClient(&frame);
  frame.DeflateRect(2, 2);  // the pages stand just inside the frame
  for (CTabPageSSL* page : {static_cast<CTabPageSSL*>(&m_pageInfo), static_cast<CTabPageSSL*>(&m_pageSmtp),
                            static_cast<CTabPageSSL*>(&m_pageMore)}) {
    page->Create(page->m_nIDTemplate, this);
    // Right after the frame in the tab order, so Tab goes from the tabs into the page before OK.
    ::SetWindowPos(page->m_hWnd, GetDlgItem(IDC_ACCOUNT_PAGE_FRAME)->m_hWnd, frame.left, frame.top, frame.Width(),
                   frame.Height(), SWP_NOACTIVATE);
  }
  for (DWORD style : {DWORD{TabButtonsWhenNeeded}, DWORD{TabEqualWidths}, DWORD{TabsOnTop}}) {
    m_ctrlTab.ModifyStyle(0, style);
    m_ctrlTab.RecalcLayout(custom_tab::TabLayoutFit, m_ctrlTab.GetCurSel());
    m_ctrlTab.Invalidate();
  }

  // Comes before the tabs are inserted, because the loaded method decides whether there is an SMTP
  // tab.
  LoadAccountIntoEditor();
  m_ctrlTab.InsertItem(0, L"Sender Information", kPageSender);
  if (m_nMethod == torvane::kSendThroughRelay) m_ctrlTab.InsertItem(1, L"SMTP Settings", kPageSmtp);
  // Goes in at the end: index 2 behind the SMTP tab, 1 without it.
  m_ctrlTab.InsertItem(m_ctrlTab.GetItemCount(), L"Advanced Settings", kPageAdvanced);
  ShowAccountPage(kPageSender);
  UpdateData(FALSE);
  m_pageInfo.UpdateData(FALSE);
  m_pageSmtp.UpdateData(FALSE);
  m_pageSmtp.EnableLogin();
  m_pageMore.UpdateData(FALSE);
  return TRUE;
}

void CDlgAccount::LoadAccountIntoEditor() {
  torvane::AccountRecord account;
  // When no account has this number, the members keep what they held and the editor shows those
  // values.
  if (!torvane::LoadAccount(m_nAccountNo, &account)) return;
  const AccountFields fields = AccountFieldsOf(account);
  m_strAccountName = fields.name;
  m_nMethod = fields.method;
  m_pageInfo.m_fields = fields.sender;
  m_pageSmtp.m_fields = fields.smtp;
  m_pageMore.m_fields = fields.advanced;
  if (m_pageSmtp.m_hWnd) m_pageSmtp.EnableLogin();
}

CTabPageSSL* CDlgAccount::PageOf(int data_item) {
  switch (data_item) {
    case kPageSender: return &m_pageInfo;
    case kPageSmtp: return &m_pageSmtp;
    case kPageAdvanced: return &m_pageMore;
    default: return nullptr;
  }
}

void CDlgAccount::ShowAccountPage(int data_item) {
  // Selecting the tab tells this window again; that echo changes nothing.
  if (m_bShowingPage) return;
  m_bShowingPage = true;
  // An item without a tab gives -1; no page is then chosen and all three are hidden.
  const int index = m_ctrlTab.FindItemByData(data_item);
  if (index >= 0 && index != m_ctrlTab.GetCurSel()) m_ctrlTab.SetCurSel(index);
  CTabPageSSL* shown = index >= 0 ? PageOf(data_item) : nullptr;
  for (int item : {kPageSender, kPageSmtp, kPageAdvanced}) {
    CTabPageSSL* page = PageOf(item);
    page->ShowWindow(page == shown ? SW_SHOW : SW_HIDE);
  }
  m_bShowingPage = false;
}

void CDlgAccount::OnTabSelChanged(NMHDR*, LRESULT* result) {
  const int selected = m_ctrlTab.GetCurSel();
  // With no tab selected, -1 matches no item and hides the pages.
  ShowAccountPage(selected >= 0 ? static_cast<int>(m_ctrlTab.GetItemData(selected)) : -1);
  *result = 0;
}

void CDlgAccount::InsertSmtpTab() {
  if (m_ctrlTab.FindItemByData(kPageSmtp) < 0) m_ctrlTab.InsertItem(1, L"SMTP Settings", kPageSmtp);
}

void CDlgAccount::OnMethodChanged() {
  // Brings m_nMethod up to date; CheckSmtpSettings relies on it when a test is started without a
  // save.
  if (!UpdateData(TRUE)) return;
  // Noted before a tab is inserted or deleted, since either may shift the indexes and the
  // selection.
  const int current = m_ctrlTab.GetCurSel();
  const int current_item = current >= 0 ? static_cast<int>(m_ctrlTab.GetItemData(current)) : -1;
  if (m_nMethod == torvane::kSendThroughRelay) {
    InsertSmtpTab();
    if (current_item == kPageAdvanced) ShowAccountPage(kPageSmtp);
    return;
  }
  const int smtp_tab = m_ctrlTab.FindItemByData(kPageSmtp);
  if (smtp_tab < 0) return;
  m_ctrlTab.DeleteItem(smtp_tab);
  // Deleting the tab leaves its page window in place, so the page is hidden separately. If it was
  // the one in view, the sender page takes over; otherwise the current page stays.
  m_pageSmtp.ShowWindow(SW_HIDE);
  if (current_item == kPageSmtp) ShowAccountPage(kPageSender);
}

void CDlgAccount::PointAtField(int page, const FieldCheck& check, bool flash) {
  // The page comes first, so that the field is visible when it flashes or takes the focus.
  ShowAccountPage(page);
  if (check.message) ShowAccountMessage(check.message);
  CXEditPrompt* prompted = page == kPageSender ? m_pageInfo.PromptField(check.control_id)
                                               : m_pageSmtp.PromptField(check.control_id);
  // A field without a prompt gets the focus even when a flash is asked for. The advanced page
  // passes flash as false and so goes to the focus directly.
  if (flash && prompted) {
    prompted->Flash();
  } else if (CWnd* field = PageOf(page)->GetDlgItem(check.control_id)) {
    field->SetFocus();
  }
}

bool CDlgAccount::CheckSenderInfo() {
  if (!m_pageInfo.UpdateData(TRUE)) return false;
  const FieldCheck check = CheckSenderFields(m_pageInfo.m_fields);
  if (check.Passed()) return true;
  PointAtField(kPageSender, check, true);
  return false;
}

bool CDlgAccount::CheckSmtpSettings() {
  // Without a relay the SMTP fields are not checked, so half-filled ones do not stop a save.
  if (m_nMethod != torvane::kSendThroughRelay) return true;
  if (!m_pageSmtp.UpdateData(TRUE)) return false;
  const FieldCheck check = CheckSmtpFields(m_pageSmtp.m_fields, SmtpCheckOrder::kServerFirst);
  if (check.Passed()) return true;
  PointAtField(kPageSmtp, check, true);
  return false;
}

bool CDlgAccount::SaveAccountFromEditor() {
  // The order matters: the dialog's own UpdateData sets m_nMethod, which CheckSmtpSettings reads,
  // and the first check that fails ends the save with its page in front.
  if (!UpdateData(TRUE) || !CheckSenderInfo() || !CheckSmtpSettings() || !m_pageMore.UpdateData(TRUE)) return false;
  const FieldCheck numbers = CheckAdvancedFields(m_pageMore.m_fields);
  if (!numbers.Passed()) {
    PointAtField(kPageAdvanced, numbers, false);
    return false;
  }
  // Trimmed before the name check, as NameInUse compares names as given and would miss a match
  // behind a stray blank.
  m_strAccountName.Trim();
  if (m_strAccountName.IsEmpty()) {
    m_editAccountName.Flash();
    return false;
  }
  // The account's own number is left out of the search, so saving under an unchanged name is not
  // refused.
  if (torvane::NameInUse(torvane::kDefaultNameAccount, m_strAccountName.ToUtf8(), m_nAccountNo)) {
    ShowAccountMessage(L"This Account Name is already existed!");
    m_editAccountName.Flash();
    return false;
  }
  // A number that names no account was never drawn from the store's counter: writing under it would let a later
  // account get the same number and overwrite this one. Such an account is saved as a new one.
  const int number = torvane::LoadAccount(m_nAccountNo) ? m_nAccountNo : 0;
  torvane::AccountRecord account = AccountRecordOf(
      number, {m_strAccountName, m_nMethod, m_pageInfo.m_fields, m_pageSmtp.m_fields, m_pageMore.m_fields});
  // A record that cannot be written (no number can be drawn) must not close the editor as if saved.
  if (!torvane::SaveAccount(account)) {
    ShowAccountMessage(L"The account could not be saved.");
    return false;
  }
  // Read back from the record after the save, so a new account is known by its stored number from
  // here on.
  m_nAccountNo = account.AccountNo;
  return true;
}

void CDlgAccount::TestSmtpSettings() {
  // The same button starts and stops the test: a click while it runs ends here.
  if (CancelWhileRunning(m_detect)) return;
  if (!CheckSmtpSettings()) return;
  // Meanwhile OK waits for the test.
  HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  // The work gets the fields CheckSmtpSettings has just read from the page. When the run returns
  // false there is no result to report, and no message appears.
  if (!RunFromButton(m_detect, m_pageSmtp.GetDlgItem(IDC_SMTP_DETECT)->m_hWnd,
                     [ok](bool running) { ::EnableWindow(ok, !running); }, SmtpTestWork(m_pageSmtp.m_fields))) {
    return;
  }
  ShowAccountMessage(SmtpTestMessage(m_detect.result(), m_detect.text()));
  // The field is null when the result blames no prompt field; then the message stands alone.
  if (CXEditPrompt* field = m_pageSmtp.PromptField(BlamedSmtpField(m_detect.result()))) field->Flash();
}

BOOL CDlgAccount::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  // TRUE tells Windows the cursor is set; passing the message on would let the default handling
  // replace the wait cursor.
  return SetWaitCursorWhileRunning(m_detect) ? TRUE : CDialog::OnSetCursor(window, hit, message);
}

void CDlgAccount::OnOK() {
  if (m_detect.IsRunning()) return;
  // A refused save leaves the dialog open and m_nAccountNo unchanged, so the user can correct the
  // fields and try again.
  if (SaveAccountFromEditor()) EndDialog(IDOK);
}

// Escape or the close box while the test runs give up the test, not the editor.
void CDlgAccount::OnCancel() {
  if (CancelWhileRunning(m_detect)) return;
  // Giving up the editor also removes the mailboxes listed in m_createdMailboxes; leaving with OK
  // does not.
  RemovePop3Mailboxes(m_pageMore.m_createdMailboxes);
  CDialog::OnCancel();
}
