/*
 * Shows one row for each stored recipients list and keeps the rows in step with the store as lists
 * are created, edited or deleted. A row carries its list's number as user data, and that number,
 * not the row index, ties the row to the stored record. Create and Modify hand the number to a
 * wizard or an editor and then to UpdateListRow, which reads the record again. Delete first makes
 * sure that no running job uses a selected list, then removes each row by its number.
 */
#include "torvane/dialogs/lists/recipients_list_manager.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/database_list_editor.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/text_list_editor.h"
#include "torvane/dialogs/running_job_use.h"
#include "torvane/dialogs/store_files.h"
#include "torvane/resource/list_dialogs.h"

#include <vector>

namespace {

constexpr const char* kRecipientsListSection = "DlgRecipientsList";

const WCHAR* KindText(int kind) {
  switch (kind) {
    case torvane::kListTextFile: return L"Text File";
    case torvane::kListAccess: return L"Access";
    case torvane::kListExcel: return L"Excel";
    case torvane::kListDatabase: return L"Database";
    default: return L"Unkown";
  }
}

CString ParameterText(const torvane::RecipientsListSettings& list) {
  // The range test treats every kind numbered from kListTextFile to kListExcel as a file, so a new
  // kind numbered between them would show its TargetFile here.
  if (list.RcptlistType >= torvane::kListTextFile && list.RcptlistType <= torvane::kListExcel) {
    return CString::FromUtf8(list.TargetFile);
  }
  // A kind outside the known ones leaves the cell empty, while KindText still gives its row a type
  // text.
  return list.RcptlistType == torvane::kListDatabase ? CString::FromUtf8(list.ConnectString) : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgRecipientsList, CDialog)
  ON_BN_CLICKED(IDC_LIST_CREATE, OnCreate)
  ON_BN_CLICKED(IDC_LIST_MODIFY, OnModify)
  ON_BN_CLICKED(IDC_LIST_DELETE, OnDelete)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST_ROWS, OnRowsDoubleClick)
END_MESSAGE_MAP()

CDlgRecipientsList::CDlgRecipientsList(CWnd* parent)
    : CDialog(IDD_RECIPIENTS_LIST, parent), m_createList(RunNewListWizard) {
  SetLanguageSection(kRecipientsListSection);
}

void CDlgRecipientsList::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_HEADER_BAR, m_ctrlHeaderBar);
  DDX_Control(dx, IDC_LIST_ROWS, m_listRows);
}

BOOL CDlgRecipientsList::OnInitDialog() {
  // The base class goes first: DoDataExchange has to bind the header bar and the list before the
  // lines below use them.
  CDialog::OnInitDialog();
  m_ctrlHeaderBar.LoadFromIni(kRecipientsListSection, torvane::LanguageFilePath());
  m_listRows.SetExtendedStyle(m_listRows.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                              LVS_EX_INFOTIP);
  m_listRows.AddColumn(L"Recipients List", 100);
  m_listRows.AddColumn(L"Type", 65);
  m_listRows.AddColumn(L"Email Field", 120);
  m_listRows.AddColumn(L"Parameter", 120);
  m_listRows.AddColumn(L"Description", 100);
  // The indexes count from 0 in the order of the AddColumn calls, so 3 is Parameter and 4 is
  // Description. Both are set before CreateColumns makes the columns.
  m_listRows.m_alignments[3] = LVCFMT_LEFT;
  m_listRows.m_alignments[4] = LVCFMT_LEFT;
  m_listRows.CreateColumns();
  std::vector<torvane::RecipientsListRecord> lists;
  torvane::ListRecipientsLists(&lists);
  // Rows of the lists just read, each added once: finding, loading and selecting row by row would cost the square
  // of the count. As after adding them one by one, the last one ends selected.
  m_listRows.SendMessage(WM_SETREDRAW, FALSE);
  // Keeps the result of the latest AddItem: after the loop it is the last list's row, or -1 when
  // the store is empty or that last row could not be added, and then nothing is selected.
  int row = -1;
  for (const auto& list : lists) {
    row = m_listRows.AddItem(L"");
    if (row < 0) continue;
    // This number is how UpdateListRow finds the row again and how OnModify knows which list to
    // open.
    m_listRows.SetRowUserData(row, static_cast<std::uint32_t>(list.RcptlistNo));
    ShowListInRow(row, list);
  }
  // Must follow the FALSE above on every path, or the control would stay unpainted; a row that
  // cannot be added therefore continues the loop instead of returning.
  m_listRows.SendMessage(WM_SETREDRAW, TRUE);
  if (row >= 0) SelectOnly(row);
  return TRUE;
}

// The column numbers have to match the order of the AddColumn calls in OnInitDialog.
void CDlgRecipientsList::ShowListInRow(int row, const torvane::RecipientsListSettings& list) {
  m_listRows.SetItemText(row, 0, CString::FromUtf8(list.RcptlistName));
  m_listRows.SetItemText(row, 1, KindText(list.RcptlistType));
  // Each doubled percent sign prints one, so a field named Email is shown as (%Email%).
  m_listRows.SetItemText(row, 2, CString::Formatted(L"(%%%s%%)", CString::FromUtf8(list.FieldEmail)));
  m_listRows.SetItemText(row, 3, ParameterText(list));
  m_listRows.SetItemText(row, 4, CString::FromUtf8(list.Description));
}

// The row must be a real index. With -1 the second call would select every row, so both callers
// rule out a negative row first.
void CDlgRecipientsList::SelectOnly(int row) {
  // Index -1 addresses all rows, and a state of 0 under the LVIS_SELECTED mask clears their
  // selection.
  m_listRows.SetItemState(-1, 0, LVIS_SELECTED);
  m_listRows.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listRows.EnsureVisible(row, FALSE);
}

// Only kRemoveRow is told apart. Adding and updating share one path that looks for the number
// first, so adding a list that already has a row refreshes it and makes no duplicate.
void CDlgRecipientsList::UpdateListRow(int list_no, int mode) {
  int row = m_listRows.FindItemByData(static_cast<std::uint32_t>(list_no));
  if (mode == kRemoveRow) {
    if (row >= 0) m_listRows.DeleteItem(row);
    return;
  }
  if (row < 0) row = m_listRows.AddItem(L"");
  if (row < 0) return;
  m_listRows.SetRowUserData(row, static_cast<std::uint32_t>(list_no));
  torvane::RecipientsListSettings list;
  torvane::LoadRecipientsList(list_no, &list);
  ShowListInRow(row, list);
  SelectOnly(row);
}

void CDlgRecipientsList::OnCreate() {
  // Calling an empty std::function throws, so without a wizard the button does nothing.
  if (!m_createList) return;
  const int list_no = m_createList(this);
  if (list_no > 0) UpdateListRow(list_no, kAddRow);
}

void CDlgRecipientsList::OnModify() {
  std::vector<int> rows;
  if (m_listRows.GetSelectedItems(rows) == 0) return;
  // With several rows selected only the first is edited. Its number is taken before the editor
  // opens, and the row is looked up again afterwards.
  const int list_no = static_cast<int>(m_listRows.GetRowUserData(rows.front()));
  if (RunRecipientsListEditor(this, list_no) == IDOK) UpdateListRow(list_no, kUpdateRow);
}

// Loads the record only to choose the dialog: a text file has its own editor, and every other
// kind, Access and Excel included, goes to the database editor. The editor gets just the number,
// which must be set before DoModal.
INT_PTR RunRecipientsListEditor(CWnd* parent, int list_no) {
  torvane::RecipientsListSettings list;
  torvane::LoadRecipientsList(list_no, &list);
  if (list.RcptlistType == torvane::kListTextFile) {
    CDlgRecipientsListTextFile editor(parent);
    editor.m_nListNo = list_no;
    return editor.DoModal();
  }
  CDlgRecipientsListDatabase editor(parent);
  editor.m_nListNo = list_no;
  return editor.DoModal();
}

void CDlgRecipientsList::OnDelete() {
  std::vector<int> rows;
  if (m_listRows.GetSelectedItems(rows) == 0) return;
  // A running job whose list went away would lose its workers and stay "sending" for ever.
  const auto reads = [](const torvane::JobRecord& job, int list_no) { return job.RcptlistNo == list_no; };
  // Asked before the question, so that the user does not confirm a deletion that would be refused
  // anyway.
  if (RefuseWhileRunningJobUses(m_listRows, rows, L"recipients list", reads)) return;
  CString question = CString::Formatted(L"Are you sure to delete selected %d recipients list(s)?",
                                        static_cast<int>(rows.size()));
  // The question lists the chosen names, one on each line, taken from column 0.
  for (int row : rows) question += L"\r\n" + m_listRows.GetItemText(row, 0);
  if (::MessageBoxW(m_hWnd, question, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Asked again because a job may have started while the question was open.
  if (RefuseWhileRunningJobUses(m_listRows, rows, L"recipients list", reads)) return;
  // The callback works with the list's number, as each removed row shifts the indexes of the rows
  // below it.
  const CString kept = DeleteRowObjects(m_listRows, rows, torvane::DeleteRecipientsList,
                                        [this](int list_no) { UpdateListRow(list_no, kRemoveRow); });
  if (!kept.IsEmpty()) {
    ::MessageBoxW(m_hWnd, L"These recipients lists could not be deleted:" + kept, AfxGetAppName(),
                  MB_OK | MB_ICONERROR);
  }
}

void CDlgRecipientsList::OnRowsDoubleClick(NMHDR*, LRESULT* result) {
  std::vector<int> rows;
  // Takes the same route through the message map as the button. The high word of the first
  // parameter is 0, which is BN_CLICKED. A double click with no row selected creates a list.
  SendMessage(WM_COMMAND, m_listRows.GetSelectedItems(rows) > 0 ? IDC_LIST_MODIFY : IDC_LIST_CREATE, 0);
  *result = 0;
}

void RunRecipientsListManager(CWnd* parent) {
  CDlgRecipientsList manager(parent);
  manager.DoModal();
}
