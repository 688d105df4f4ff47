// CDlgCompose: the From and To choosers, their "+" buttons, and the merge-field menu.
#include "torvane/compose/compose_dlg.h"

#include "torvane/compose/edit_insert.h"
#include "torvane/dialogs/account_editor.h"
#include "platform/ui/menu.h"
#include "platform/win32/host_paths.h"

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {
namespace {

CComboBox& Combo(CWnd& window, int id) { return *ui::TempControl<CComboBox>(::GetDlgItem(window.m_hWnd, id)); }

CString AccountRow(const AccountRecord& account) {
  return CString::Formatted(L"\"%s\" <%s> { %s }", account.SenderName, account.EmailAddress,
                            DescribeAccount(account.AccountNo));
}

CString ListRow(int list_no) { return CString::Formatted(L"<Auto> { %s }", DescribeRecipientsList(list_no)); }

}  // namespace

// A row's item data is its record number, and 0 marks the row that creates a new record. No
// selection gives 0 as well, so callers test the index first to tell the two apart.
int CDlgCompose::SelectedRowData(int combo_id, int index) const {
  if (index < 0) return 0;
  return static_cast<int>(::SendDlgItemMessageW(m_hWnd, combo_id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Puts the new record's row above the create row, which must stay last: with 3 rows it goes in at
// index 2 and the create row moves to 3. shown_index is the dialog's own m_nAccount or m_nList, so
// the member agrees with the chooser without another UpdateData.
void CDlgCompose::ChooseCreated(int combo_id, int& shown_index, int number, const CString& row_text) {
  CComboBox& combo = Combo(*this, combo_id);
  const int row = combo.InsertString(combo.GetCount() - 1, row_text);
  combo.SetItemData(row, static_cast<DWORD_PTR>(number));
  // SetCurSel sends no selection-change notification, so callers refresh whatever depends on the
  // row themselves.
  combo.SetCurSel(row);
  shown_index = row;
}

// Choosing the create row runs the new_account hook, and the account must load back from the store
// before it gets a row. An empty hook counts as a cancelled one.
void CDlgCompose::OnFromChanged() {
  if (!UpdateData(TRUE)) return;
  if (m_nAccount >= 0 && SelectedRowData(IDC_COMPOSE_FROM, m_nAccount) == 0) {
    const int number = m_hooks.new_account ? m_hooks.new_account() : 0;
    AccountRecord account;
    if (number == 0 || !LoadAccount(number, &account)) {
      // Nothing was created: back to the row shown before, in the member as well as the control,
      // so that both keep the same index.
      m_nAccount = shown_account_;
      Combo(*this, IDC_COMPOSE_FROM).SetCurSel(m_nAccount);
      return;
    }
    ChooseCreated(IDC_COMPOSE_FROM, m_nAccount, number, AccountRow(account));
  }
  shown_account_ = m_nAccount;
  RefreshAutoFrom();
}

// Works as OnFromChanged does, with the list hook and shown_list_; the recipient on the test page
// depends on the list, so it is reloaded at the end.
void CDlgCompose::OnToChanged() {
  if (!UpdateData(TRUE)) return;
  if (m_nList >= 0 && SelectedRowData(IDC_COMPOSE_TO, m_nList) == 0) {
    const int number = m_hooks.new_list ? m_hooks.new_list() : 0;
    if (number == 0 || !LoadRecipientsList(number)) {
      m_nList = shown_list_;
      Combo(*this, IDC_COMPOSE_TO).SetCurSel(m_nList);
      return;
    }
    ChooseCreated(IDC_COMPOSE_TO, m_nList, number, ListRow(number));
  }
  shown_list_ = m_nList;
  ReloadTestRecipient();
}

// Gives the number the editor holds after OK, which for a new account (0 passed in) differs from
// the one it was called with; 0 means cancelled.
int CDlgCompose::EditAccount(int account_no) {
  if (m_hooks.edit_account) return m_hooks.edit_account(account_no);
  CDlgAccount editor(this);
  editor.m_nAccountNo = account_no;
  return editor.DoModal() == IDOK ? editor.m_nAccountNo : 0;
}

// Edits the chosen account, or makes one when the create row is chosen. The record is loaded again
// afterwards because the row text is built from its stored sender name and address.
void CDlgCompose::OnEditAccount() {
  if (!UpdateData(TRUE) || m_nAccount < 0) return;
  const int shown = SelectedRowData(IDC_COMPOSE_FROM, m_nAccount);
  const int number = EditAccount(shown);
  AccountRecord account;
  if (number == 0 || !LoadAccount(number, &account)) return;
  if (shown == 0) {
    // Made from the "<Create New Mailing Account...>" row, which stays last.
    ChooseCreated(IDC_COMPOSE_FROM, m_nAccount, number, AccountRow(account));
    shown_account_ = m_nAccount;
    RefreshAutoFrom();
    return;
  }
  CComboBox& combo = Combo(*this, IDC_COMPOSE_FROM);
  // A combo box cannot change a row's text in place, so the row is deleted and inserted at the
  // same index. That loses its item data and the selection, which are both set again. The index
  // stays the same, so m_nAccount and shown_account_ remain valid.
  combo.DeleteString(static_cast<UINT>(m_nAccount));
  const int row = combo.InsertString(m_nAccount, AccountRow(account));
  combo.SetItemData(row, static_cast<DWORD_PTR>(number));
  combo.SetCurSel(row);
  RefreshAutoFrom();
}

// Opens the list editor, or with Ctrl held the list's own file in its associated program. Database
// lists go to the editor even with Ctrl. The create row has number 0 and does nothing here.
void CDlgCompose::OnEditList() {
  if (!UpdateData(TRUE) || m_nList < 0) return;
  const int number = SelectedRowData(IDC_COMPOSE_TO, m_nList);
  RecipientsListSettings list;
  if (number == 0 || !LoadRecipientsList(number, &list)) return;
  const bool ctrl_down = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (ctrl_down && list.RcptlistType != kListDatabase) {
    // The shell takes a Windows path; the list keeps the host's.
    const CString file(platform::win32::ToWindowsPath(list.TargetFile));
    ::ShellExecuteW(m_hWnd, L"open", file, nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  if (!m_hooks.edit_list || !m_hooks.edit_list(number, list.RcptlistType)) return;
  CComboBox& combo = Combo(*this, IDC_COMPOSE_TO);
  combo.DeleteString(static_cast<UINT>(m_nList));
  const int row = combo.InsertString(m_nList, ListRow(number));
  combo.SetItemData(row, static_cast<DWORD_PTR>(number));
  combo.SetCurSel(row);
  ReloadTestRecipient();
}

LRESULT CDlgCompose::OnRefreshAutoFrom(WPARAM, LPARAM) {
  RefreshAutoFrom();
  return 0;
}

// A create row gives account number 0; when the account does not load, the From text on the page
// is left as it was.
void CDlgCompose::RefreshAutoFrom() {
  if (m_nAccount < 0) return;
  AccountRecord account;
  if (!LoadAccount(SelectedRowData(IDC_COMPOSE_FROM, m_nAccount), &account)) return;
  m_pageMore.ShowAutoFrom(CString::Formatted(L"\"%s\" <%s>", account.SenderName, account.EmailAddress));
}

// Reading a list can take time, so the reload waits until the test page is the current one; until
// then only the flag is set.
void CDlgCompose::ReloadTestRecipient() {
  test_recipient_stale_ = true;
  if (CurrentPage() == kPageTest) LoadStaleTestRecipient();
}

void CDlgCompose::LoadStaleTestRecipient() {
  if (!test_recipient_stale_ || m_nList < 0) return;
  // Cleared before the reload, since the window goes on answering messages during the read and a
  // second call would otherwise start it again.
  test_recipient_stale_ = false;
  m_pageTest->ReloadRecipients(SelectedRowData(IDC_COMPOSE_TO, m_nList));
}

// Reads the list's columns in the background, shows them as a menu under the button and applies
// the choice. The focus is taken first, because the wait and the menu can move it and the field
// belongs in the edit that had it.
void CDlgCompose::InsertMergeField() {
  const HWND focus_before = focus_before_menu_ ? focus_before_menu_ : ::GetFocus();
  focus_before_menu_ = nullptr;
  // A read already running means this was called again during the wait. UpdateData brings in the
  // job page's mailboxes, which ApplyMergeFieldChoice reads for the links.
  if (context_.read_only || merge_fields_read_.IsRunning() || !m_pageJob.UpdateData(TRUE)) return;
  // Shared with the background call, so the vector lives as long as either side still uses it.
  auto columns = std::make_shared<std::vector<std::string>>();
  const int job_no = m_nJobNo;
  // Kept in a local because the dialog may be destroyed during Run, and its members must not be
  // read before the check below.
  const HWND window = m_hWnd;
  if (!merge_fields_read_.Run([job_no, columns] { *columns = SavedListColumns(job_no); })) return;
  // Closed meanwhile: no menu over a window that is gone or going.
  if (!::IsWindow(window) || !::IsWindowVisible(window)) return;
  const std::vector<MergeFieldItem> items = MergeFieldItems(*columns);
  CMenu menu;
  menu.CreatePopupMenu();
  const int page = CurrentPage();
  const bool links = page == kPageHtml;
  // A field needs a body page, or a field edit that had the focus: elsewhere it would go nowhere.
  const bool fields = page == kPageHtml || page == kPageText || MergeFieldEdit(focus_before);
  for (const MergeFieldItem& item : items) {
    if (item.id == 0) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    const bool link = item.id == kUnsubscribeLinkItem || item.id == kSubscribeLinkItem;
    // Links need the HTML page, being HTML; on the text page they are grayed while the fields stay
    // available.
    const bool grayed = link ? !links : !fields;
    menu.AppendMenu(MF_STRING | (grayed ? MF_GRAYED : 0), item.id, item.text);
  }
  m_btnMergeFields.RedrawWindow();
  CRect button;
  m_btnMergeFields.GetWindowRect(&button);
  // TPM_RETURNCMD gives the chosen id instead of sending a command, and 0 when the menu is
  // dismissed. Separators also have id 0, hence the test in the loop.
  const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, button.left, button.bottom, this);
  for (const MergeFieldItem& item : items) {
    if (item.id != 0 && item.id == chosen) ApplyMergeFieldChoice(item, focus_before);
  }
}

// Returns the edit itself when it can take a field, otherwise null. The subject counts on every
// page, the others only while their page is current; disabled and read-only edits are refused.
HWND CDlgCompose::MergeFieldEdit(HWND focus) {
  if (!focus || !::IsWindowEnabled(focus) || (::GetWindowLongPtrW(focus, GWL_STYLE) & ES_READONLY)) return nullptr;
  if (focus == m_editSubject.m_hWnd) return focus;
  switch (CurrentPage()) {
    case kPageMore:
      for (int id : {IDC_MORE_FROM, IDC_MORE_TO, IDC_MORE_CC, IDC_MORE_XFIELD_VALUE}) {
        if (focus == ::GetDlgItem(m_pageMore.m_hWnd, id)) return focus;
      }
      return nullptr;
    case kPageTest: return focus == m_pageTest->FocusControl() ? focus : nullptr;
    default: return nullptr;
  }
}

BOOL CDlgCompose::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (SetWaitCursorWhileRunning(merge_fields_read_) || SetWaitCursorWhileRunning(m_pageTest->RecipientRead())) {
    return TRUE;
  }
  return CDialog::OnSetCursor(window, hit, message);
}

// An edit that had the focus comes before the body page, so a field chosen from the subject goes
// there even on the HTML page.
void CDlgCompose::ApplyMergeFieldChoice(const MergeFieldItem& item, HWND focus_before) {
  if (context_.read_only) return;
  if (item.id == kUnsubscribeLinkItem || item.id == kSubscribeLinkItem) {
    if (CurrentPage() != kPageHtml) return;
    const int kind = item.id == kUnsubscribeLinkItem ? 0 : 1;
    const CString mailbox = kind == 0 ? m_pageJob.m_strUnsubscribeMailbox : m_pageJob.m_strSubscribeMailbox;
    const CString link = m_hooks.scribe_link ? m_hooks.scribe_link(m_nJobNo, kind, mailbox) : CString();
    if (!link.IsEmpty()) m_pageHtml->InsertHtml(link);
  } else if (const HWND edit = MergeFieldEdit(focus_before)) {
    InsertAtCaret(edit, item.text);
    ::SetFocus(edit);
    // Returns early so that FocusCurrentPage does not take the focus from the edit just filled.
    return;
  } else if (CurrentPage() == kPageHtml) {
    m_pageHtml->InsertText(item.text);
  } else if (CurrentPage() == kPageText) {
    InsertAtCaret(m_pageText.m_editText.m_hWnd, item.text);
  }
  FocusCurrentPage();
}

}  // namespace torvane::compose
