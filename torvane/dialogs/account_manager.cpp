/*
 * Shows the stored accounts in a list and starts the wizard, the editor or a deletion from it.
 * Each row carries its account number as user data, and that number, not the row index, links the
 * list to the store. Opening fills the list in one pass; later changes go through
 * UpdateAccountRow, which reads the account again and rewrites its row. Deletion is refused while
 * a running job uses a selected account.
 */
#include "torvane/dialogs/account_manager.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/account_file.h"
#include "torvane/dialogs/account_editor.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/dialogs/running_job_use.h"
#include "torvane/dialogs/store_files.h"
#include "torvane/resource/resource.h"

#include <vector>

namespace {

enum Column : int { kNameColumn = 0, kMaxColumn = 1, kMethodColumn = 2, kSenderColumn = 3 };

// A method other than these two leaves the cell blank. The converted strings are temporaries that
// live until the whole return expression is evaluated, so their GetString pointers stay valid
// while Formatted reads them.
CString DeliveryText(const torvane::AccountRecord& account) {
  switch (account.Method) {
    case torvane::kSendDirect:
      return CString::Formatted(L"Direct Send from %s", CString::FromUtf8(account.EmailAddress).GetString());
    case torvane::kSendThroughRelay:
      return CString::Formatted(L"SMTP Send via %s", CString::FromUtf8(account.SmtpMailbox).GetString());
    default: return CString();
  }
}

std::vector<int> SelectedRows(const CSortListCtrl& list) {
  std::vector<int> rows;
  list.GetSelectedItems(rows);
  return rows;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMailingAccountList, CDialog)
  ON_BN_CLICKED(IDC_ACCOUNTS_CREATE, OnCreateAccount)
  ON_BN_CLICKED(IDC_ACCOUNTS_MODIFY, OnModifyAccount)
  ON_BN_CLICKED(IDC_ACCOUNTS_DELETE, OnDeleteAccounts)
  ON_NOTIFY(NM_DBLCLK, IDC_ACCOUNTS_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CDlgMailingAccountList::CDlgMailingAccountList(CWnd* parent) : CDialog(IDD_ACCOUNT_LIST, parent) {
  SetLanguageSection("DlgAccountList");
}

void CDlgMailingAccountList::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_ACCOUNTS_LIST, m_listAccounts);
  DDX_Control(dx, IDC_HEADER_BAR, m_ctrlHeaderBar);
}

// The base call comes first because its data exchange attaches the list and header controls that
// the following lines use.
BOOL CDlgMailingAccountList::OnInitDialog() {
  CDialog::OnInitDialog();
  m_ctrlHeaderBar.LoadFromIni("DlgAccountList", torvane::LanguageFilePath());
  m_listAccounts.SetExtendedStyle(m_listAccounts.GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                  LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP);
  m_listAccounts.AddColumn(L"Mailing Account", 100);
  m_listAccounts.AddColumn(L"Max.", 50);
  m_listAccounts.AddColumn(L"Delivery Method", 200);
  m_listAccounts.AddColumn(L"Sender's Information", 160);
  // Texts read from the left; the count stays centred.
  for (int column : {kNameColumn, kMethodColumn, kSenderColumn}) m_listAccounts.m_alignments[column] = LVCFMT_LEFT;
  m_listAccounts.CreateColumns();
  // The rows of the listed records as UpdateAccountRow would add them one by one, without a search and a selection
  // per row: thousands of accounts open at once. The last row ends selected, as after the last of those calls.
  std::vector<torvane::AccountRecord> accounts;
  torvane::ListAccounts(&accounts);
  // Drawing is held back while rows are added, then switched on again with an Invalidate so that
  // the finished list is painted once.
  m_listAccounts.SendMessage(WM_SETREDRAW, FALSE);
  int row = -1;
  for (const auto& account : accounts) {
    row = m_listAccounts.AddItem(L"Account Name");
    // A failed add leaves row negative. If that happens on the last account, the selection step
    // below is skipped; otherwise the next add replaces the value.
    if (row < 0) continue;
    m_listAccounts.SetRowUserData(row, static_cast<std::uint32_t>(account.AccountNo));
    ShowAccountCells(row, account);
  }
  m_listAccounts.SendMessage(WM_SETREDRAW, TRUE);
  m_listAccounts.Invalidate();
  if (row >= 0) {
    m_listAccounts.SelectOnly(row);
    m_listAccounts.EnsureVisible(row, FALSE);
  }
  return TRUE;
}

void CDlgMailingAccountList::ShowAccountCells(int row, const torvane::AccountRecord& account) {
  m_listAccounts.SetItemText(row, kNameColumn, CString::FromUtf8(account.AccountName));
  m_listAccounts.SetItemText(row, kMaxColumn, CString::Formatted(L"%ld", static_cast<long>(account.MaxConnection)));
  m_listAccounts.SetItemText(row, kMethodColumn, DeliveryText(account));
  m_listAccounts.SetItemText(row, kSenderColumn,
                             CString::Formatted(L"\"%s\" <%s>", CString::FromUtf8(account.SenderName).GetString(),
                                                CString::FromUtf8(account.EmailAddress).GetString()));
}

// Only kRemoveRow is treated apart. The other modes both reuse the row holding this number and add
// one only if none is found, so refreshing an account does not duplicate it. Removing a number
// that has no row does nothing.
void CDlgMailingAccountList::UpdateAccountRow(int account_no, int mode) {
  int row = m_listAccounts.FindItemByData(static_cast<std::uint32_t>(account_no));
  if (mode == kRemoveRow) {
    if (row >= 0) m_listAccounts.DeleteItem(row);
    return;
  }
  if (row < 0) {
    row = m_listAccounts.AddItem(L"Account Name");
    if (row < 0) return;
    m_listAccounts.SetRowUserData(row, static_cast<std::uint32_t>(account_no));
  }
  torvane::AccountRecord account;
  torvane::LoadAccount(account_no, &account);
  ShowAccountCells(row, account);
  m_listAccounts.SelectOnly(row);
  m_listAccounts.EnsureVisible(row, FALSE);
}

void CDlgMailingAccountList::OnCreateAccount() {
  // A result of 0 means there is no new account to show, and the list stays as it was.
  if (const int account_no = RunNewAccountWizard(this)) UpdateAccountRow(account_no, kRefreshRow);
}

void CDlgMailingAccountList::OnModifyAccount() {
  const std::vector<int> rows = SelectedRows(m_listAccounts);
  if (rows.empty()) return;
  CDlgAccount editor(this);
  // Only the first selected row is edited, even when several are selected. The number is read back
  // from the editor after OK, since it then names the saved account.
  editor.m_nAccountNo = static_cast<int>(m_listAccounts.GetRowUserData(rows.front()));
  if (editor.DoModal() == IDOK) UpdateAccountRow(editor.m_nAccountNo, kRefreshRow);
}

void CDlgMailingAccountList::OnDeleteAccounts() {
  const std::vector<int> rows = SelectedRows(m_listAccounts);
  if (rows.empty()) return;
  // Its workers would quit and leave the job "sending" for ever: the job is named and nothing is deleted.
  const auto sends_with = [](const torvane::JobRecord& job, int number) { return job.AccountNo == number; };
  // Checked before the question so that the user is not asked to confirm a deletion that would be
  // refused.
  if (RefuseWhileRunningJobUses(m_listAccounts, rows, L"mailing account", sends_with)) return;
  // The count is cast to int because %d reads an int, while size() returns a wider type on 64-bit
  // builds.
  CString question = CString::Formatted(L"Are you sure to delete selected %d mailing account(s)?",
                                        static_cast<int>(rows.size()));
  for (int row : rows) {
    question += L"\r\n";
    question += m_listAccounts.GetItemText(row, kNameColumn);
  }
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Checked again because a job may have started while the question was open.
  if (RefuseWhileRunningJobUses(m_listAccounts, rows, L"mailing account", sends_with)) return;
  // The callback removes each row by account number, because row indexes shift once a row above
  // them is gone. A non-empty result lists the accounts that were kept.
  const CString kept = DeleteRowObjects(m_listAccounts, rows, torvane::DeleteAccount,
                                        [this](int number) { UpdateAccountRow(number, kRemoveRow); });
  if (!kept.IsEmpty()) AfxMessageBox(L"These mailing accounts could not be deleted:" + kept, MB_OK | MB_ICONERROR);
}

// With no row selected, as after a double click on the empty area, this creates an account instead
// of modifying one.
void CDlgMailingAccountList::OnListDoubleClick(NMHDR*, LRESULT* result) {
  if (SelectedRows(m_listAccounts).empty()) {
    OnCreateAccount();
  } else {
    OnModifyAccount();
  }
  *result = 0;
}

void RunAccountManager(CWnd* parent) {
  CDlgMailingAccountList manager(parent);
  manager.DoModal();
}
