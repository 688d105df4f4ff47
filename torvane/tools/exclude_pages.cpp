/*
 * Runs the pages of the exclusion manager: one for the global exclude list, and one class for the
 * addresses collected from POP3 mailboxes. Each fills its list control from the store in a single
 * refresh method, which filter changes and finished edits call again. Removal works on the store
 * first and takes out a row only when that succeeded, so the list keeps showing what is still
 * stored. The global page reads and writes text files itself, while collected addresses go out
 * through RunExport.
 */
#include "torvane/tools/exclude_pages.h"

#include "platform/ui/common_dialogs.h"
#include "platform/win32/host_paths.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/exclude_entry_dialog.h"
#include "torvane/tools/exclude_import.h"
#include "torvane/tools/export_wizard.h"
#include "torvane/tools/tool_support.h"
#include "platform/text_file.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD kListStyles = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP;
constexpr DWORD kAllEdges = AnchorTop | AnchorLeft | AnchorRight | AnchorBottom;
constexpr WCHAR kAllMailboxes[] = L"<All>";
constexpr int kAnsiText = 0;
// How many skipped pieces an import names; the count says how many there were.
constexpr size_t kSkippedShown = 10;

// Tied to all four edges, the list takes up the whole change in the page's size. Start comes first
// because it gives the anchoring its window.
void AnchorList(ControlAnchoring& anchoring, CWnd& page) {
  anchoring.Start(page.m_hWnd);
  torvane::Anchor(anchoring, page, IDC_TOOL_LIST, kAllEdges);
}

bool AskYesNo(CWnd* owner, const CString& question) {
  return owner->MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

// Global exclude list.

BEGIN_MESSAGE_MAP(CDlgExcludeManagerGlobal, CTabPageSSL)
  ON_BN_CLICKED(IDC_SHOW_DOMAINS, OnShowChange)
  ON_BN_CLICKED(IDC_SHOW_ADDRESSES, OnShowChange)
  ON_BN_CLICKED(IDC_EXCLUDE_ADD, OnAdd)
  ON_BN_CLICKED(5, OnDelete)
  ON_BN_CLICKED(IDC_IMPORT, OnImport)
  ON_BN_CLICKED(IDC_EXPORT, OnExport)
  ON_NOTIFY(NM_DBLCLK, IDC_TOOL_LIST, OnDoubleClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgExcludeManagerGlobal::CDlgExcludeManagerGlobal() = default;

void CDlgExcludeManagerGlobal::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_TOOL_LIST, m_list);
  DDX_Check(dx, IDC_SHOW_DOMAINS, m_bShowDomains);
  DDX_Check(dx, IDC_SHOW_ADDRESSES, m_bShowAddresses);
}

BOOL CDlgExcludeManagerGlobal::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  UpdateData(FALSE);
  m_list.SetExtendedStyle(kListStyles);
  m_list.AddColumn(L"Domain or Address", 200);
  m_list.AddColumn(L"Description", 360);
  m_list.m_alignments[0] = LVCFMT_LEFT;
  m_list.m_alignments[1] = LVCFMT_LEFT;
  m_list.CreateColumns();
  RefreshGlobalExcludeList(-1);
  AnchorList(m_anchoring, *this);
  return TRUE;
}

void CDlgExcludeManagerGlobal::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  // The window is set by AnchorList near the end of OnInitDialog; size messages before that have
  // nothing to move.
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

// Rebuilds the list from the store, domains before addresses, and then selects the given row; -1
// selects none. Both kinds are read even when hidden, because the check box labels show their full
// counts: with 3 domains hidden and 5 addresses shown, the list has 5 rows and the labels say 3
// and 5.
void CDlgExcludeManagerGlobal::RefreshGlobalExcludeList(int row) {
  m_list.DeleteAllItems();
  std::vector<std::string> domains, domain_memos, addresses, address_memos;
  torvane::ReadGlobalExclude(domains, domain_memos, torvane::kExcludeDomains);
  if (m_bShowDomains) {
    for (size_t i = 0; i < domains.size(); ++i) m_list.AddItem(torvane::Wide(domains[i]), torvane::Wide(domain_memos[i]));
  }
  torvane::ReadGlobalExclude(addresses, address_memos, torvane::kExcludeAddresses);
  if (m_bShowAddresses) {
    for (size_t i = 0; i < addresses.size(); ++i) {
      m_list.AddItem(torvane::Wide(addresses[i]), torvane::Wide(address_memos[i]));
    }
  }
  SetDlgItemText(IDC_SHOW_DOMAINS,
                 CString::Formatted(L"Domains in Global Exclude List: %d", static_cast<int>(domains.size())));
  SetDlgItemText(IDC_SHOW_ADDRESSES,
                 CString::Formatted(L"Email Addresses in Global Exclude List: %d", static_cast<int>(addresses.size())));
  // The list may have become shorter: row 7 is out of range once only seven rows are left, and
  // then nothing is selected.
  if (row >= 0 && row < m_list.GetItemCount()) {
    m_list.SelectOnly(row);
    m_list.EnsureVisible(row, FALSE);
  }
}

void CDlgExcludeManagerGlobal::OnShowChange() {
  // The refresh looks at the members, so the check boxes must be read into them first.
  UpdateData(TRUE);
  RefreshGlobalExcludeList(-1);
}

void CDlgExcludeManagerGlobal::OnAdd() {
  CDlgExclude entry(this);
  if (entry.DoModal() == IDOK) RefreshGlobalExcludeList(-1);
}

// Edits the first selected row; without a selection it does nothing.
void CDlgExcludeManagerGlobal::OnDoubleClick(NMHDR*, LRESULT* result) {
  *result = 0;
  std::vector<int> rows;
  if (m_list.GetSelectedItems(rows) == 0) return;
  const int row = rows.front();
  const CString key = m_list.GetItemText(row, 0);
  CDlgExclude entry(this);
  // Puts the row back into the form that the entry dialog parses: example.com with the memo old
  // shop becomes "example.com: old shop;".
  entry.m_strEntries = key + L": " + m_list.GetItemText(row, 1) + L";\r\n";
  // Tells the dialog which key to drop if the user types another one in its place.
  entry.m_strEditedKey = key;
  if (entry.DoModal() == IDOK) RefreshGlobalExcludeList(row);
}

void CDlgExcludeManagerGlobal::OnDelete() {
  std::vector<int> rows;
  if (m_list.GetSelectedItems(rows) == 0) return;
  if (!AskYesNo(this, CString::Formatted(L"Are you sure to delete selected (%d) addresses?",
                                         static_cast<int>(rows.size())))) {
    return;
  }
  CString kept;
  // Goes from the last selected row to the first, since deleting a row moves up those below it.
  // With rows 2 and 5, deleting 5 leaves 2 in place; the other way round, 5 would have become 4.
  // Testing i before lowering it keeps the unsigned index from wrapping below zero.
  for (size_t i = rows.size(); i-- > 0;) {
    const std::string key = m_list.GetItemText(rows[i], 0).ToUtf8();
    if (!torvane::RemoveGlobalExclude(key)) {
      // Added at the front, as the loop runs backwards, so the message names the keys in list
      // order.
      kept = L"\r\n" + torvane::Wide(key) + kept;
    } else {
      m_list.DeleteItem(rows[i]);
    }
  }
  if (!kept.IsEmpty()) MessageBox(L"These entries could not be deleted:" + kept, nullptr, MB_OK | MB_ICONERROR);
}

// Stores the exclusions of a text file and returns how many were written. Entries without a memo
// get one naming the file. A message appears only if something was skipped or not saved; a text
// that yields neither entries nor skipped pieces returns 0 silently.
int CDlgExcludeManagerGlobal::ImportFile(const CString& path) {
  const torvane::ExcludeImport found =
      torvane::ParseExcludeImport(platform::ReadTextFile(platform::win32::ToHostPath(path)));
  const std::string default_memo = "Imported from " + path.ToUtf8();
  int written = 0;
  for (const torvane::ExcludeImportEntry& entry : found.entries) {
    written += torvane::AddGlobalExclude(entry.key, entry.memo.empty() ? default_memo : entry.memo) ? 1 : 0;
  }
  if (!found.entries.empty() || !found.skipped.empty()) RefreshGlobalExcludeList(-1);
  // With 12 entries found, 10 of them written and 3 pieces skipped, unsaved is 2 and the message
  // gives all three numbers.
  const int unsaved = static_cast<int>(found.entries.size()) - written;
  if (found.skipped.empty() && unsaved == 0) return written;
  CString text = CString::Formatted(L"%d entries were imported.", written);
  if (unsaved > 0) text += CString::Formatted(L" %d entries could not be saved.", unsaved);
  if (!found.skipped.empty()) {
    text += CString::Formatted(L" %d pieces of the file are neither an e-mail address nor a domain and were skipped:",
                               static_cast<int>(found.skipped.size()));
    // Of 14 skipped pieces the first ten are named and dots stand for the rest; with exactly ten
    // there are no dots.
    for (size_t i = 0; i < found.skipped.size() && i < kSkippedShown; ++i) {
      text += L"\r\n" + torvane::Wide(found.skipped[i]);
    }
    if (found.skipped.size() > kSkippedShown) text += L"\r\n...";
  }
  // Skipped pieces alone are only information; the error icon is kept for entries that could not
  // be saved.
  MessageBox(text, nullptr, MB_OK | (unsaved > 0 ? MB_ICONERROR : MB_ICONINFORMATION));
  return written;
}

void CDlgExcludeManagerGlobal::OnImport() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                     L"Text Files (*.txt, *.csv)|*.txt; *.csv|All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = L"Select Text File";
  if (dialog.DoModal() == IDOK) ImportFile(dialog.GetPathName());
}

// Writes the keys of the rows now in the list, without memos, so a kind hidden by its check box is
// left out.
bool CDlgExcludeManagerGlobal::ExportFile(const CString& path) {
  // ParseExcludeImport passes over this heading, so an exported file can be imported again. Change
  // the two texts together.
  std::string text = "Email Address\r\n";
  for (int row = 0; row < m_list.GetItemCount(); ++row) text += m_list.GetItemText(row, 0).ToUtf8() + "\r\n";
  const std::string host_path = platform::win32::ToHostPath(path);
  // An empty host path counts as a failure and no write is tried.
  if (!host_path.empty() && platform::WriteTextFile(kAnsiText, false, host_path, text)) return true;
  MessageBox(L"The file could not be written:\r\n" + path, nullptr, MB_OK | MB_ICONWARNING);
  return false;
}

void CDlgExcludeManagerGlobal::OnExport() {
  if (m_list.GetItemCount() == 0) return;
  CFileDialog dialog(FALSE, nullptr, L"GlobalExcludeList.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Text Files (*.txt)|*.txt|All files (*.*)|*.*||", this);
  if (dialog.DoModal() == IDOK) ExportFile(dialog.GetPathName());
}

// Collected addresses.

BEGIN_MESSAGE_MAP(CDlgExcludeManagerScribe, CTabPageSSL)
  ON_CBN_SELCHANGE(IDC_SCRIBE_MAILBOX, OnFilterChange)
  ON_BN_CLICKED(IDC_SCRIBE_ADD, OnAddMailbox)
  ON_BN_CLICKED(5, OnRemove)
  ON_BN_CLICKED(IDC_EXPORT, OnExport)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgExcludeManagerScribe::CDlgExcludeManagerScribe(int kind)
    : m_nKind(kind), m_strFilter(kAllMailboxes), m_runPop3Editor(torvane::RunPop3MailboxEditor) {}

void CDlgExcludeManagerScribe::DoDataExchange(CDataExchange* dx) {
  CTabPageSSL::DoDataExchange(dx);
  DDX_Control(dx, IDC_TOOL_LIST, m_list);
  DDX_Control(dx, IDC_SCRIBE_ADD, m_add);
  DDX_Control(dx, 5, m_remove);
  DDX_CBString(dx, IDC_SCRIBE_MAILBOX, m_strFilter);
}

BOOL CDlgExcludeManagerScribe::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  auto* mailboxes = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIBE_MAILBOX));
  mailboxes->AddString(kAllMailboxes);
  std::vector<torvane::Pop3MailboxRecord> records;
  torvane::ListPop3Mailboxes(&records);
  for (const auto& record : records) mailboxes->AddString(torvane::Wide(record.Pop3Mailbox));
  // Must follow the AddString calls: the exchange selects the text of m_strFilter, at first <All>,
  // among the strings of the combo box.
  UpdateData(FALSE);
  torvane::SetPictureButton(m_add, IDB_ADD_ENTRY);
  torvane::SetPictureButton(m_remove, IDB_REMOVE_ENTRY, torvane::kButtonPictureMask);
  m_list.SetExtendedStyle(kListStyles);
  m_list.AddColumn(L"Email Address", 120);
  m_list.AddColumn(L"Mailbox", 120);
  m_list.AddColumn(L"Time", 120);
  m_list.AddColumn(L"Subject", 200);
  m_list.m_alignments[3] = LVCFMT_LEFT;
  m_list.CreateColumns();
  FillScribeList();
  AnchorList(m_anchoring, *this);
  torvane::Anchor(m_anchoring, *this, IDC_EXPORT, AnchorTop | AnchorRight);
  return TRUE;
}

void CDlgExcludeManagerScribe::OnSize(UINT type, int cx, int cy) {
  CTabPageSSL::OnSize(type, cx, cy);
  if (m_anchoring.dialog) m_anchoring.Reposition();
}

// Shows the addresses of this page's kind for one mailbox or for all, and puts their number in the
// label above.
void CDlgExcludeManagerScribe::FillScribeList() {
  m_list.DeleteAllItems();
  std::vector<torvane::Pop3MailboxRecord> chosen;
  const int filtered = torvane::FindPop3MailboxNo(m_strFilter.ToUtf8());
  torvane::Pop3MailboxRecord one;
  // The list is narrowed only if the filter leads to a positive mailbox number whose record loads.
  // Otherwise, as with <All>, it covers all mailboxes.
  if (filtered > 0 && torvane::LoadPop3Mailbox(filtered, &one)) {
    chosen.push_back(one);
  } else {
    torvane::ListPop3Mailboxes(&chosen);
  }
  long total = 0;
  std::vector<std::string> addresses, values;
  for (const auto& mailbox : chosen) {
    // Both vectors are reused for each mailbox and read with the same index. The total and the
    // loop below rely on a call replacing their contents and giving one value for each address.
    torvane::ReadScribeSection(&addresses, &values, mailbox.Pop3No, m_nKind);
    total += static_cast<long>(addresses.size());
    const CString name = torvane::Wide(mailbox.Pop3Mailbox);
    for (size_t i = 0; i < addresses.size(); ++i) {
      // "[date] [name] subject": the date's 19 characters after the first bracket, the subject from the 23rd on.
      const std::string& value = values[i];
      // Counting from 0, the date takes positions 1 to 19, and the second bracket opens at 22, so
      // the last column holds the bracketed name as well as the subject. The size tests keep
      // substr from throwing on a short value: one of 10 characters gives 9 of time and no
      // subject.
      const std::string time = value.size() > 1 ? value.substr(1, 19) : std::string();
      const std::string subject = value.size() > 22 ? value.substr(22) : std::string();
      const int row = m_list.AddItem(torvane::Wide(addresses[i]), name, torvane::Wide(time), torvane::Wide(subject));
      // OnRemove reads this number back to learn which mailbox the row belongs to. A negative row
      // means that none was added, so there is nothing to mark.
      if (row >= 0) m_list.SetRowUserData(row, static_cast<std::uint32_t>(mailbox.Pop3No));
    }
  }
  const WCHAR* format = m_nKind == torvane::kScribeSubscribe
                            ? L"Subscribed Addresses Collected from above Mailbox(es): %ld"
                        : m_nKind == torvane::kScribeUnsubscribe
                            ? L"Unsubscrited Addresses Collected from above Mailbox(es): %ld"
                            : L"Possible Bounced Addresses Collected from above Mailbox(es): %ld";
  SetDlgItemText(IDC_TOTAL_LABEL, CString::Formatted(format, total));
}

void CDlgExcludeManagerScribe::OnFilterChange() {
  // Brings the new choice into m_strFilter, which FillScribeList reads.
  UpdateData(TRUE);
  FillScribeList();
}

// Opens the editor on the mailbox chosen in the filter, or with number 0 for a new one when the
// filter names none. Afterwards the page shows only the addresses of that mailbox.
void CDlgExcludeManagerScribe::OnAddMailbox() {
  UpdateData(TRUE);
  const int existing = torvane::FindPop3MailboxNo(m_strFilter.ToUtf8());
  int pop3_no = existing > 0 ? existing : 0;
  // The load below uses pop3_no again, so for a new mailbox it relies on the editor having set the
  // number. Any result but IDOK leaves filter and list as they were.
  if (!m_runPop3Editor || m_runPop3Editor(this, pop3_no) != IDOK) return;
  torvane::Pop3MailboxRecord mailbox;
  if (!torvane::LoadPop3Mailbox(pop3_no, &mailbox)) return;
  auto* mailboxes = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIBE_MAILBOX));
  const CString address = torvane::Wide(mailbox.Pop3Mailbox);
  // FindStringExact keeps an address that is already listed from being added twice.
  if (existing <= 0 && mailboxes->FindStringExact(-1, address) < 0) mailboxes->AddString(address);
  m_strFilter = address;
  // Comes after AddString, so that the new address can be selected.
  UpdateData(FALSE);
  FillScribeList();
}

void CDlgExcludeManagerScribe::OnRemove() {
  std::vector<int> rows;
  if (m_list.GetSelectedItems(rows) == 0) return;
  if (!AskYesNo(this, CString::Formatted(L"Are you sure to remove selected %d email address(es)?",
                                         static_cast<int>(rows.size())))) {
    return;
  }
  CString kept;
  // From the last row to the first, for the same reason as in the global page's OnDelete: the rows
  // still to be handled keep their numbers.
  for (size_t i = rows.size(); i-- > 0;) {
    // The same address may stand in two rows, collected by mailboxes 3 and 5; the stored number
    // makes sure that only the selected one is removed.
    const int pop3_no = static_cast<int>(m_list.GetRowUserData(rows[i]));
    const std::string address = m_list.GetItemText(rows[i], 0).ToUtf8();
    if (!torvane::RemoveScribeAddress(pop3_no, address, m_nKind)) {
      kept = L"\r\n" + torvane::Wide(address) + kept;
    } else {
      m_list.DeleteItem(rows[i]);
    }
  }
  if (!kept.IsEmpty()) MessageBox(L"These addresses could not be removed:" + kept, nullptr, MB_OK | MB_ICONERROR);
}

void CDlgExcludeManagerScribe::OnExport() {
  if (m_list.GetItemCount() == 0) return;
  // The kind picks the suggested file name; whatever is neither subscribed nor unsubscribed gets
  // the bounced one.
  const WCHAR* name = m_nKind == torvane::kScribeSubscribe     ? L"SubscribeList.txt"
                      : m_nKind == torvane::kScribeUnsubscribe ? L"UnsubscribeList.txt"
                                                               : L"PossibleBounced.txt";
  // The export is given the list as it is filled now, so the mailbox filter decides which
  // addresses it offers.
  torvane::RunExport(this, m_list, name, true);
}
