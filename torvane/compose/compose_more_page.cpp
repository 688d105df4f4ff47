/*
 * Runs the page for a message's addressing, attachments and extra header fields while the compose
 * window is open. OnInitDialog loads the stored message into the members and the two lists. From
 * then on the list rows are themselves the data: the handlers change them in place, and
 * AttachmentPaths and XFields read them back for a save. The edits and check boxes go through
 * DoDataExchange instead, so a caller has to run UpdateData(TRUE) before it reads those members.
 */
#include "torvane/compose/compose_more_page.h"

#include "torvane/compose/edit_insert.h"
#include "platform/win32/host_paths.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/text_format.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {
namespace {

constexpr DWORD kListStyles = 0x431;  // grid lines, header drag and drop, full-row select, info tips
// The path identifies a row: the duplicate check, the removal question and the save all read this
// column, so the number has to follow the order of the AddColumn calls in OnInitDialog.
constexpr int kPathColumn = 2;
// The size column of an attachment whose file is not there.
constexpr const WCHAR* kMissingSize = L"missing";

}  // namespace

CDlgComposeMore::CDlgComposeMore() : CTabPageSSL(IDD_COMPOSE_MORE) {}

BEGIN_MESSAGE_MAP(CDlgComposeMore, CTabPageSSL)
  ON_BN_CLICKED(IDC_MORE_ATTACH, OnAttach)
  ON_BN_CLICKED(IDC_MORE_ATTACH_REMOVE, OnRemoveAttachments)
  ON_BN_CLICKED(IDC_MORE_ATTACH_CLEAR, OnClearAttachments)
  ON_BN_CLICKED(IDC_MORE_XFIELD_SAVE, OnSaveXField)
  ON_BN_CLICKED(IDC_MORE_XFIELD_REMOVE, OnRemoveXFields)
  ON_BN_CLICKED(IDC_MORE_XFIELD_CLEAR, OnClearXFields)
  ON_BN_CLICKED(IDC_MORE_AUTO_FROM, OnAutoFrom)
  ON_BN_CLICKED(IDC_MORE_AUTO_TO, OnAutoTo)
  ON_NOTIFY(NM_CLICK, IDC_MORE_XFIELDS, OnXFieldClick)
  ON_NOTIFY(NM_DBLCLK, IDC_MORE_ATTACHMENTS, OnAttachmentsDoubleClick)
  ON_MESSAGE(kWarnMissingAttachments, OnWarnMissingAttachments)
END_MESSAGE_MAP()

BOOL CDlgComposeMore::CreatePage(CWnd* compose, const ComposeContext& context) {
  // Copied before Create, which runs OnInitDialog, where the job number and the read-only flag are
  // already needed.
  context_ = context;
  return Create(IDD_COMPOSE_MORE, compose);
}

// The two lists are only bound to their controls here; their rows are not exchanged, so adding or
// removing a row needs no UpdateData.
void CDlgComposeMore::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_MORE_CC, m_strCc);
  DDX_Text(dx, IDC_MORE_XFIELD_NAME, m_strFieldName);
  DDX_Text(dx, IDC_MORE_XFIELD_VALUE, m_strFieldValue);
  DDX_Check(dx, IDC_MORE_READ_RECEIPT, m_nReadReceipt);
  DDX_Control(dx, IDC_MORE_ATTACHMENTS, m_listAttachments);
  DDX_Control(dx, IDC_MORE_XFIELDS, m_listXFields);
  DDX_Text(dx, IDC_MORE_FROM, m_strFrom);
  DDX_Text(dx, IDC_MORE_TO, m_strTo);
  DDX_Check(dx, IDC_MORE_AUTO_FROM, m_nAutoFrom);
  DDX_Check(dx, IDC_MORE_AUTO_TO, m_nAutoTo);
  DDX_Check(dx, IDC_MORE_DELIVERY_RECEIPT, m_nDeliveryReceipt);
}

BOOL CDlgComposeMore::OnInitDialog() {
  CTabPageSSL::OnInitDialog();
  JobMessageRecord message;
  LoadJobMessage(context_.job_no, &message);
  m_strCc = CString::FromUtf8(message.Cc);
  m_nReadReceipt = message.ReadReceipt;
  m_nDeliveryReceipt = message.DeliveryReceipt;
  m_nAutoFrom = message.AutoFrom;
  m_nAutoTo = message.AutoTo;
  m_strFrom = CString::FromUtf8(message.From);
  // With AutoTo set the stored address is not shown. The marker stays on the page:
  // GetMessageFromDialog stores an empty To in that case.
  m_strTo = message.AutoTo ? CString(L"<Auto>") : CString::FromUtf8(message.To);
  UpdateData(FALSE);  // binds the lists

  m_listAttachments.SetExtendedStyle(kListStyles);
  m_listAttachments.m_alignments[1] = LVCFMT_RIGHT;
  m_listAttachments.m_alignments[2] = LVCFMT_LEFT;
  m_listAttachments.AddColumn(L"File", 120);
  m_listAttachments.AddColumn(L"Size", 80);
  m_listAttachments.AddColumn(L"Path", 250);
  m_listAttachments.CreateColumns();
  m_missingAttachments.clear();
  for (const std::string& path : message.Attachments) {
    FileInfoRecord info;
    // A file out of reach for now (an offline share, a disk unplugged) keeps its row and is saved again: only the
    // user removes an attachment.
    if (!GetFileInfo(path, info) || info.is_folder) {
      m_listAttachments.AddItem(CString::FromUtf8(FileNamePart(path)), kMissingSize, CString::FromUtf8(path));
      m_missingAttachments.push_back(CString::FromUtf8(path));
      continue;
    }
    const int row = m_listAttachments.AddItem(CString::FromUtf8(info.file_name), CString::FromUtf8(info.size_text), CString::FromUtf8(path));
    // UpdateAttachmentTotal sums this number; the text in the Size column is for display.
    m_listAttachments.SetRowUserData(row, static_cast<std::uint32_t>(info.size));
  }
  UpdateAttachmentTotal();
  // Said once, when the window is up.
  if (!m_missingAttachments.empty()) PostMessage(kWarnMissingAttachments);

  m_listXFields.SetExtendedStyle(kListStyles);
  m_listXFields.m_alignments[1] = LVCFMT_LEFT;
  m_listXFields.AddColumn(L"Field Name", 120);
  m_listXFields.AddColumn(L"Field Value", 330);
  m_listXFields.CreateColumns();
  // Names and values are parallel lists, and the loop ends with the shorter one: three names with
  // two values give two rows.
  for (size_t i = 0; i < message.XFieldNames.size() && i < message.XFieldValues.size(); ++i) {
    m_listXFields.AddItem(CString::FromUtf8(message.XFieldNames[i]), CString::FromUtf8(message.XFieldValues[i]));
  }

  ::SendDlgItemMessageW(m_hWnd, IDC_MORE_FROM, EM_SETREADONLY, m_nAutoFrom, 0);
  ::SendDlgItemMessageW(m_hWnd, IDC_MORE_TO, EM_SETREADONLY, m_nAutoTo, 0);
  // Disabling a control stops the user's input, not the program's, so the exchange below still
  // fills a locked page.
  if (context_.read_only) LockPage(m_hWnd);
  UpdateData(FALSE);
  return TRUE;
}

// Comes by PostMessage from OnInitDialog, so the box opens from the message loop and not in the
// middle of creating the page.
LRESULT CDlgComposeMore::OnWarnMissingAttachments(WPARAM, LPARAM) {
  CString text = L"These attachments were not found; they stay in the message until you remove them:";
  for (const CString& path : m_missingAttachments) text += L"\r\n" + path;
  CWnd* owner = GetParent() ? GetParent() : this;
  owner->MessageBox(text, nullptr, MB_OK | MB_ICONWARNING);
  return 0;
}

// Sets the member and the control together, so a later UpdateData in either direction keeps the
// same text. With AutoFrom off the text is the user's own and stays as it is.
void CDlgComposeMore::ShowAutoFrom(const CString& from) {
  if (!m_nAutoFrom) return;
  m_strFrom = from;
  SetDlgItemText(IDC_MORE_FROM, from);
}

// Each search starts after the row found before it, and -1 starts before the first row, so the
// indexes come out ascending. The two remove handlers depend on that order.
std::vector<int> CDlgComposeMore::SelectedRows(const CSortListCtrl& list) const {
  std::vector<int> rows;
  for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

void CDlgComposeMore::OnAttach() {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0x206, L"All Files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = L"Attach a File";
  if (dialog.DoModal() != IDOK) return;
  AddAttachments(dialog.GetPathNames());
}

void CDlgComposeMore::OnAttachmentsDoubleClick(NMHDR*, LRESULT*) { OnAttach(); }

// A file whose path is already listed gets its row refreshed instead of a second one. The files
// attached by this call end up selected and the earlier selection is dropped.
void CDlgComposeMore::AddAttachments(const std::vector<CString>& paths) {
  m_listAttachments.SetFocus();
  // Row -1 applies the change to every row, which clears the selection.
  m_listAttachments.SetItemState(-1, 0, LVIS_SELECTED);
  for (const CString& chosen : paths) {
    CString windows_path = chosen;
    windows_path.Replace(L"\\\\", L"\\");
    const std::string path = platform::win32::ToHostPath(windows_path);
    FileInfoRecord info;
    // A file that cannot be read ends the adding; those before it stay.
    if (!GetFileInfo(path, info) || info.is_folder) break;
    // The list holds converted paths, so the lookup below has to compare the converted path and
    // not the chosen one.
    const CString shown_path = CString::FromUtf8(path);
    int row = m_listAttachments.FindItemText(shown_path, kPathColumn);
    if (row < 0) row = m_listAttachments.AddItem(CString::FromUtf8(info.file_name), CString::FromUtf8(FormatSizeK(info.size)), shown_path);
    // For a row that was found, these lines bring the name and size up to date: one marked missing
    // at load becomes an ordinary row once its file is attached again.
    m_listAttachments.SetRowUserData(row, static_cast<std::uint32_t>(info.size));
    m_listAttachments.SetItemText(row, 0, CString::FromUtf8(info.file_name));
    m_listAttachments.SetItemText(row, 1, CString::FromUtf8(FormatSizeK(static_cast<std::int64_t>(info.size))));
    m_listAttachments.SetItemText(row, kPathColumn, shown_path);
    m_listAttachments.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listAttachments.EnsureVisible(row, FALSE);
  }
  // Also reached after the break, so the total covers the files added before the one that could
  // not be read.
  UpdateAttachmentTotal();
}

void CDlgComposeMore::OnRemoveAttachments() {
  const std::vector<int> rows = SelectedRows(m_listAttachments);
  if (rows.empty()) return;
  CString question = CString::Formatted(L"Are your sure to remove selected %d attachment(s)?",
                                        static_cast<int>(rows.size()));
  for (int row : rows) question += L"\r\n" + m_listAttachments.GetItemText(row, kPathColumn);
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Deletes from the last row up, because each deletion shifts the rows below it: with rows 2 and
  // 5 selected, deleting 2 first would turn 5 into 4.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) m_listAttachments.DeleteItem(*row);
  UpdateAttachmentTotal();
}

void CDlgComposeMore::OnClearAttachments() {
  if (m_listAttachments.GetItemCount() == 0) return;
  if (MessageBox(L"Are you sure to remove all attachments?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_listAttachments.DeleteAllItems();
  UpdateAttachmentTotal();
}

// Recounts from the rows and keeps no running sum, so it has to be called after every change to
// the attachment list.
void CDlgComposeMore::UpdateAttachmentTotal() {
  std::uint32_t total = 0;
  const int count = m_listAttachments.GetItemCount();
  for (int row = 0; row < count; ++row) total += m_listAttachments.GetRowUserData(row);
  SetDlgItemText(IDC_MORE_ATTACH_TOTAL,
                 CString::Formatted(L"(Total: %d, Size: %s)", count, FormatSizeK(static_cast<std::int64_t>(total))));
}

std::vector<std::string> CDlgComposeMore::AttachmentPaths() const {
  std::vector<std::string> paths;
  // Rows marked missing are included, which is what keeps their files in the message when it is
  // saved.
  for (int row = 0; row < m_listAttachments.GetItemCount(); ++row) {
    paths.push_back(m_listAttachments.GetItemText(row, kPathColumn).ToUtf8());
  }
  return paths;
}

// names[i] belongs to values[i], the pairing OnInitDialog reads back. Both are cleared first,
// since a save passes in a message already holding the stored fields, and appending would double
// them.
void CDlgComposeMore::XFields(std::vector<std::string>& names, std::vector<std::string>& values) const {
  names.clear();
  values.clear();
  for (int row = 0; row < m_listXFields.GetItemCount(); ++row) {
    names.push_back(m_listXFields.GetItemText(row, 0).ToUtf8());
    values.push_back(m_listXFields.GetItemText(row, 1).ToUtf8());
  }
}

// Adds a field, or overwrites the value when a row with that name is found. If the name or the
// value is blank, no row changes and the focus goes to the edit that needs filling.
void CDlgComposeMore::OnSaveXField() {
  if (!UpdateData(TRUE)) return;
  CString name = m_strFieldName;
  CString value = m_strFieldValue;
  // Trim changes the copy in place, so the row gets the trimmed text while the member keeps what
  // was typed.
  if (name.Trim().IsEmpty()) {
    GetDlgItem(IDC_MORE_XFIELD_NAME)->SetFocus();
    return;
  }
  if (value.Trim().IsEmpty()) {
    GetDlgItem(IDC_MORE_XFIELD_VALUE)->SetFocus();
    return;
  }
  int row = m_listXFields.FindItemText(name, 0);
  if (row < 0) row = m_listXFields.AddItem(name, value);
  m_listXFields.SetItemText(row, 0, name);
  m_listXFields.SetItemText(row, 1, value);
  m_listXFields.SetItemState(-1, 0, LVIS_SELECTED);
  m_listXFields.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  m_listXFields.EnsureVisible(row, FALSE);
  GetDlgItem(IDC_MORE_XFIELD_NAME)->SetFocus();
}

void CDlgComposeMore::OnRemoveXFields() {
  const std::vector<int> rows = SelectedRows(m_listXFields);
  if (rows.empty()) return;
  CString question = CString::Formatted(L"Are your sure to remove selected %d user-defined field(s)?",
                                        static_cast<int>(rows.size()));
  for (int row : rows) {
    question += L"\r\n" + m_listXFields.GetItemText(row, 0) + L": " + m_listXFields.GetItemText(row, 1);
  }
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Last row first, so that the remaining indexes stay valid.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) m_listXFields.DeleteItem(*row);
}

void CDlgComposeMore::OnClearXFields() {
  if (m_listXFields.GetItemCount() == 0) return;
  if (MessageBox(L"Are you sure to remove all user-defined fields?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  m_listXFields.DeleteAllItems();
}

// Copies the selected row into the edits, where OnSaveXField can replace its value; saving under a
// new name adds a row and leaves this one. With several rows selected the first is taken, and with
// none the edits keep their text.
void CDlgComposeMore::OnXFieldClick(NMHDR*, LRESULT*) {
  const int row = m_listXFields.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  SetDlgItemText(IDC_MORE_XFIELD_NAME, m_listXFields.GetItemText(row, 0));
  SetDlgItemText(IDC_MORE_XFIELD_VALUE, m_listXFields.GetItemText(row, 1));
}

void CDlgComposeMore::OnAutoFrom() {
  if (!UpdateData(TRUE)) return;
  ::SendDlgItemMessageW(m_hWnd, IDC_MORE_FROM, EM_SETREADONLY, m_nAutoFrom, 0);
  // Sent and not posted, so the parent has handled it before the focus moves. Switching Auto off
  // asks for nothing: the last text stays as a start for the user's own.
  if (m_nAutoFrom) GetParent()->SendMessage(kRefreshAutoFromMessage);
  GetDlgItem(IDC_MORE_FROM)->SetFocus();
}

void CDlgComposeMore::OnAutoTo() {
  if (!UpdateData(TRUE)) return;
  ::SendDlgItemMessageW(m_hWnd, IDC_MORE_TO, EM_SETREADONLY, m_nAutoTo, 0);
  // Switching Auto on overwrites a typed address, and switching it off does not bring that back:
  // the marker is emptied, while other text is kept.
  if (m_nAutoTo) {
    m_strTo = L"<Auto>";
  } else if (m_strTo.CompareNoCase(L"<Auto>") == 0) {
    m_strTo.Empty();
  }
  UpdateData(FALSE);
  GetDlgItem(IDC_MORE_TO)->SetFocus();
}

}  // namespace torvane::compose
