/*
 * Lets the user choose a stored account and a stored recipients list for a new job, each on a page
 * with a combo, a manager button and an HTML summary. The base page handles the choice: a combo
 * change, the button or a summary link leads through RunAction or directly to FillChoice, which
 * refills the combo and then the summary. The derived pages supply the stored objects, the
 * summary's values and the wizard's callbacks for creating and managing. The list page also counts
 * recipients in the background, so its FillChoice can be entered again while an earlier call still
 * waits for its count.
 */
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/web_text.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Also the item data of the combo's last entry and the number that stands for no object, so a
// cancelled creation and an empty choice both come out as 0.
constexpr int kCreateNew = 0;
constexpr int kOpenManager = 2;

// A stored value (a name, an address, a path, a statement) as text inside the summary's HTML, never as markup.
CString AsHtmlText(const std::string& value) { return CString::FromUtf8(torvane::EscapeHtml(value)); }

}  // namespace

// The range runs from one page's combo id to the other's, so both pages share this map; the
// handler drops ids other than its own choice_id_.
BEGIN_MESSAGE_MAP(CNewJobChoicePage, CWizardPage)
  ON_MESSAGE(WM_HTML_LINK, OnHtmlLink)
  ON_BN_CLICKED(IDC_JOB_MANAGER, OnManager)
  ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_NEW_JOB_LIST, IDC_JOB_ACCOUNT, OnChoiceChangedRange)
END_MESSAGE_MAP()

CNewJobChoicePage::CNewJobChoicePage(UINT template_id, std::string section, WizardPlace place, int choice_id,
                                     CDlgNewJob& wizard)
    : CWizardPage(template_id, std::move(section), place), wizard_(wizard), choice_id_(choice_id) {}

void CNewJobChoicePage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, choice_id_, m_comboChoice);
  DDX_Control(dx, IDC_JOB_MANAGER, m_btnManager);
  DDX_Control(dx, IDC_JOB_SUMMARY, m_ctrlSummary);
  DDX_CBIndex(dx, choice_id_, m_nChoiceIndex);
}

BOOL CNewJobChoicePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // Clicks on the summary's links come back to this page as WM_HTML_LINK, handled by OnHtmlLink.
  m_ctrlSummary.Drawer().link_window = {reinterpret_cast<std::uintptr_t>(m_hWnd), WM_HTML_LINK, 0};
  const std::vector<std::pair<int, CString>> objects = StoredObjects();
  FillChoice(objects.empty() ? 0 : objects.front().first);
  return TRUE;
}

// Reads the store anew, so objects added, renamed or deleted since the last call show. A number
// that matches no entry leaves m_nChoiceIndex alone unless the store is empty, which is why
// RunAction sets it to -1 when the chosen object is gone.
void CNewJobChoicePage::FillChoice(int number) {
  m_comboChoice.ResetContent();
  const std::vector<std::pair<int, CString>> objects = StoredObjects();
  if (objects.empty()) m_nChoiceIndex = -1;
  for (const auto& [object_no, name] : objects) {
    const int index = m_comboChoice.AddString(name);
    m_comboChoice.SetItemData(index, static_cast<DWORD_PTR>(object_no));
    if (object_no == number) m_nChoiceIndex = index;
  }
  m_comboChoice.SetItemData(m_comboChoice.AddString(CreateEntry()), kCreateNew);
  UpdateData(FALSE);
  // Set before LearnSummary, which may handle messages while it counts and compares this number
  // afterwards to see whether another object was chosen meanwhile.
  m_nShownNo = number;
  if (!LearnSummary(number)) return;
  const CString section = CString::FromUtf8(LanguageSection());
  // The text is loaded afresh each time because Summary replaces its "(#...#)" marks with values.
  const CString summary = m_ctrlSummary.LoadIniText(section, CString::FromUtf8(torvane::LanguageFilePath()), FALSE);
  m_ctrlSummary.SetWindowText(Summary(number, summary));
}

void CNewJobChoicePage::OnChoiceChangedRange(UINT id) {
  if (static_cast<int>(LOWORD(id)) != choice_id_ || !UpdateData(TRUE)) return;
  const int number = m_nChoiceIndex >= 0 ? static_cast<int>(m_comboChoice.GetItemData(m_nChoiceIndex)) : 0;
  FillChoice(number);
  // When the creation is cancelled, the combo is left without a selection rather than on the
  // create entry, which names no object.
  if (number == kCreateNew && RunAction(kCreateNew) == 0) {
    m_nChoiceIndex = -1;
    UpdateData(FALSE);
  }
}

int CNewJobChoicePage::RunAction(int action) {
  if (!UpdateData(TRUE)) return 0;
  // The object's number is kept, not its index, since the manager may add or delete objects. If
  // object 7 was chosen and is deleted there, Exists(7) fails and the choice becomes empty;
  // otherwise 7 is selected again wherever it now stands.
  const int current = m_nChoiceIndex >= 0 ? static_cast<int>(m_comboChoice.GetItemData(m_nChoiceIndex)) : 0;
  int result = 0;
  if (action == kCreateNew) {
    result = CreateObject();
    if (result == 0) return 0;  // cancelled: the choice stays as it is
  } else {
    ManageObjects();
    result = Exists(current) ? current : 0;
    if (result == 0) m_nChoiceIndex = -1;
  }
  FillChoice(result);
  return result;
}

void CNewJobChoicePage::OnManager() { RunAction(kOpenManager); }

LRESULT CNewJobChoicePage::OnHtmlLink(WPARAM text, LPARAM) {
  const CString verb(reinterpret_cast<const WCHAR*>(text));
  if (SameText(verb, NewVerb())) {
    RunAction(kCreateNew);
  } else if (SameText(verb, ManagerVerb())) {
    RunAction(kOpenManager);
  }
  return 0;
}

bool CNewJobChoicePage::CheckChoice() {
  // A page without a window has no choice to read and passes, with m_nChosenNo left as it was.
  if (!m_hWnd) return true;
  if (!UpdateData(TRUE)) return false;
  m_nChosenNo = m_nChoiceIndex >= 0 ? static_cast<int>(m_comboChoice.GetItemData(m_nChoiceIndex)) : 0;
  if (m_nChosenNo != 0) return true;
  // The page is brought to the front first, so that the focus goes to a combo the user can see.
  wizard_.SetActivePage(this);
  GotoDlgCtrl(&m_comboChoice);
  return false;
}

CDlgNewJobMailing::CDlgNewJobMailing(CDlgNewJob& wizard)
    : CNewJobChoicePage(IDD_NEW_JOB_MAILING, "DlgNewJobMailing", WizardPlace::kMiddle, IDC_JOB_ACCOUNT, wizard) {}

std::vector<std::pair<int, CString>> CDlgNewJobMailing::StoredObjects() const {
  std::vector<torvane::AccountRecord> accounts;
  torvane::ListAccounts(&accounts);
  std::vector<std::pair<int, CString>> objects;
  for (const auto& account : accounts) objects.emplace_back(account.AccountNo, CString::FromUtf8(account.AccountName));
  return objects;
}

bool CDlgNewJobMailing::Exists(int number) const { return torvane::LoadAccount(number) != 0; }

CString CDlgNewJobMailing::Summary(int number, CString summary) const {
  torvane::AccountRecord account;
  const bool loaded = torvane::LoadAccount(number, &account) != 0;
  const bool relay = account.Method == torvane::kSendThroughRelay;
  const CString method = relay ? L"SMTP Send (via a SMTP server)" : L"Direct Send (from this computer)";
  const CString via = relay ? CString::Formatted(L"%s (%s)", AsHtmlText(account.SmtpServer),
                                                 AsHtmlText(account.SmtpMailbox))
                            : CString(L"N/A");
  // Escaped after the name and address are put together, so angle brackets in the result are shown
  // as text and not read as a tag.
  const CString sender = AsHtmlText(torvane::FormatNamedAddress(account.SenderName, account.EmailAddress));
  summary.Replace(L"(#Method#)", loaded ? method : CString(L"?"));
  summary.Replace(L"(#Sender#)", loaded ? sender : CString(L"?"));
  summary.Replace(L"(#Via#)", via);
  return summary;
}

// Without a callback the result is 0, which RunAction treats as a cancelled creation.
int CDlgNewJobMailing::CreateObject() { return wizard_.m_createAccount ? wizard_.m_createAccount(this) : 0; }

void CDlgNewJobMailing::ManageObjects() {
  if (wizard_.m_manageAccounts) wizard_.m_manageAccounts(this);
}

CDlgNewJobRcptlist::CDlgNewJobRcptlist(CDlgNewJob& wizard)
    : CNewJobChoicePage(IDD_NEW_JOB_RCPTLIST, "DlgNewJobRcptlist", WizardPlace::kLast, IDC_NEW_JOB_LIST, wizard) {}

std::vector<std::pair<int, CString>> CDlgNewJobRcptlist::StoredObjects() const {
  std::vector<torvane::RecipientsListRecord> lists;
  torvane::ListRecipientsLists(&lists);
  std::vector<std::pair<int, CString>> objects;
  for (const auto& list : lists) objects.emplace_back(list.RcptlistNo, CString::FromUtf8(list.RcptlistName));
  return objects;
}

bool CDlgNewJobRcptlist::Exists(int number) const { return torvane::LoadRecipientsList(number) != 0; }

// Posted by the page to itself to count a list later; WPARAM carries the list's number.
constexpr UINT kCountShownMessage = WM_APP + 0x142;

BEGIN_MESSAGE_MAP(CDlgNewJobRcptlist, CNewJobChoicePage)
  ON_WM_SETCURSOR()
  ON_MESSAGE(kCountShownMessage, OnCountShown)
END_MESSAGE_MAP()

bool CDlgNewJobRcptlist::LearnSummary(int number) {
  // With -1 the summary shows "?" for the total until a count has finished.
  m_nTotal = -1;
  // A refill while a count runs shows its list without the total for now: one count at a time, and the list shown
  // last is counted once the running count is over.
  if (m_counting.IsRunning()) return true;
  // This call now decides about the count itself, so a message still in the queue from an earlier
  // request must not start another.
  m_bCountPending = false;
  // A page still being made is counted once it is in place; "?" until then.
  if (m_bMaking || !IsWindowVisible()) {
    m_bCountPending = true;
    PostMessage(kCountShownMessage, static_cast<WPARAM>(number));
    return true;
  }
  // Shared with the thread, which may still write it after a count was given up and this method
  // has returned. It stays 0 when the list cannot be loaded or opened.
  auto total = std::make_shared<int>(0);
  const HWND window = m_hWnd;
  const bool counted = m_counting.Run([number, total] {
    torvane::RecipientsListRecord list;
    if (torvane::LoadRecipientsList(number, &list) && torvane::OpenRecipientSource(list)) *total = list.total;
    torvane::CloseRecipientSource(list);
  });
  if (!::IsWindow(window) || m_hWnd != window) return false;
  // Say list 3 is being counted and the user picks 5: the inner FillChoice(5) shows 5 with "?".
  // When the count of 3 ends, a count of 5 is posted, and false keeps the outer FillChoice(3) from
  // writing its summary over that of 5.
  if (m_nShownNo != number) {
    // Another list was chosen while this one was counted: count that one now, unless the count was given up.
    if (counted) {
      m_bCountPending = true;
      PostMessage(kCountShownMessage, static_cast<WPARAM>(m_nShownNo));
    }
    return false;
  }
  if (counted) m_nTotal = *total;
  return true;
}

BOOL CDlgNewJobRcptlist::OnInitDialog() {
  // The base's OnInitDialog calls FillChoice; with this flag set, LearnSummary posts the count
  // instead of handling messages in the middle of the page's creation.
  m_bMaking = true;
  const BOOL result = CNewJobChoicePage::OnInitDialog();
  m_bMaking = false;
  return result;
}

LRESULT CDlgNewJobRcptlist::OnCountShown(WPARAM number, LPARAM) {
  if (!m_bCountPending) return 0;
  m_bCountPending = false;
  // A message for a list no longer shown is dropped. Otherwise FillChoice runs again, and this
  // time LearnSummary counts, as the page is made and visible.
  if (static_cast<int>(number) == m_nShownNo && IsWindowVisible()) FillChoice(m_nShownNo);
  return 0;
}

BOOL CDlgNewJobRcptlist::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  // TRUE ends the cursor's handling here, so the base class does not put its own cursor over the
  // wait cursor.
  return SetWaitCursorWhileRunning(m_counting) ? TRUE : CNewJobChoicePage::OnSetCursor(window, hit, message);
}

CString CDlgNewJobRcptlist::Summary(int number, CString summary) const {
  torvane::RecipientsListRecord list;
  const bool loaded = torvane::LoadRecipientsList(number, &list) != 0;
  const CString file = AsHtmlText(torvane::FileNamePart(list.TargetFile));
  // Stays "?" for a kind that is not among the cases. A text file list whose target file is named
  // friends.csv gives "Text File (friends.csv)".
  CString type = L"?";
  switch (list.RcptlistType) {
    case torvane::kListTextFile: type = CString::Formatted(L"Text File (%s)", file); break;
    case torvane::kListAccess: type = CString::Formatted(L"Access (%s)", file); break;
    case torvane::kListExcel: type = CString::Formatted(L"Excel (%s)", file); break;
    case torvane::kListDatabase:
      type = list.IsSQL ? CString::Formatted(L"Database (SQL=%s)", AsHtmlText(list.SQL))
                        : CString::Formatted(L"Database (Table=%s)", AsHtmlText(list.Table));
      break;
    default: break;
  }
  summary.Replace(L"(#Type#)", loaded ? type : CString(L"?"));
  summary.Replace(L"(#Description#)", loaded ? AsHtmlText(list.Description) : CString(L"?"));
  // 0 is a finished count and is shown as such; only -1 gives "?".
  summary.Replace(L"(#Total#)", m_nTotal >= 0 ? CString::Formatted(L"%d", m_nTotal) : CString(L"?"));
  return summary;
}

int CDlgNewJobRcptlist::CreateObject() { return wizard_.m_createList ? wizard_.m_createList(this) : 0; }

void CDlgNewJobRcptlist::ManageObjects() {
  if (wizard_.m_manageLists) wizard_.m_manageLists(this);
}
