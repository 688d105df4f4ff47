// CDlgCompose: saving, the change tracking that decides the save question, closing and Send.
#include "torvane/compose/compose_dlg.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/win_app.h"
#include "torvane/compose/file_set_save.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/text/text_format.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {
namespace {

// The text file's UTF-8 mark: the text body is stored as UTF-8 with it; the HTML body has none, its meta tag alone
// declares its charset.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The controls whose text or state is part of the job, as one text: edits (a body by its modified flag, a read-only
// one not at all), check boxes, combo selections and the cells of list views. The X-Field edits only prepare a row
// and are left out.
void AppendState(HWND root, CString& state) {
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    if (id == IDC_MORE_XFIELD_NAME || id == IDC_MORE_XFIELD_VALUE) continue;
    WCHAR class_name[32] = {};
    ::GetClassNameW(child, class_name, 32);
    const CString kind(class_name);
    state += CString::Formatted(L"\x1%d:", id);
    if (kind.CompareNoCase(L"Edit") == 0 && (::GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE)) {
      // A body: its own modified flag says whether it changed, without copying it.
      state += ::SendMessageW(child, EM_GETMODIFY, 0, 0) ? L"modified" : L"";
    } else if (kind.CompareNoCase(L"Edit") == 0) {
      // A read-only field (the automatic From and To) shows what is not saved.
      if (!(::GetWindowLongPtrW(child, GWL_STYLE) & ES_READONLY)) state += WindowText(child);
    } else if (kind.CompareNoCase(L"Button") == 0) {
      state += CString::Formatted(L"%d", static_cast<int>(::SendMessageW(child, BM_GETCHECK, 0, 0)));
    } else if (kind.CompareNoCase(L"ComboBox") == 0) {
      state += CString::Formatted(L"%d", static_cast<int>(::SendMessageW(child, CB_GETCURSEL, 0, 0)));
    } else if (kind.CompareNoCase(WC_LISTVIEWW) == 0) {
      CListCtrl* list = ui::TempControl<CListCtrl>(child);
      const int columns = list->GetColumnCount();
      for (int row = 0; row < list->GetItemCount(); ++row) {
        for (int column = 0; column < columns; ++column) state += L"\x2" + list->GetItemText(row, column);
      }
    }
  }
}

}  // namespace

CString CDlgCompose::SavedFieldsState() {
  CString state;
  AppendState(m_hWnd, state);
  for (CWnd* page : {static_cast<CWnd*>(&m_pageText), static_cast<CWnd*>(&m_pageMore),
                     static_cast<CWnd*>(&m_pageJob)}) {
    if (page->m_hWnd) AppendState(page->m_hWnd, state);
  }
  return state;
}

void CDlgCompose::MarkSaved() { saved_state_ = SavedFieldsState(); }

bool CDlgCompose::HasUnsavedChanges() { return m_pageHtml->IsModified() || SavedFieldsState() != saved_state_; }

void CDlgCompose::GetJobFromDialog(JobRecord& job) {
  job.JobNo = m_nJobNo;
  job.JobName = m_pageJob.m_strJobName.ToUtf8();
  job.Threads = static_cast<int>(m_pageJob.m_nThreads);
  job.NoDuplicate = m_pageJob.m_nNoDuplicate;
  job.LogDetail = m_pageJob.m_nLogDetail;
  job.SubscribeMailbox = m_pageJob.m_strSubscribeMailbox.ToUtf8();
  job.UnsubscribeMailbox = m_pageJob.m_strUnsubscribeMailbox.ToUtf8();
  job.AccountNo = SelectedRowData(IDC_COMPOSE_FROM, m_nAccount);
  job.RcptlistNo = SelectedRowData(IDC_COMPOSE_TO, m_nList);
}

void CDlgCompose::GetMessageFromDialog(JobMessageRecord& message) {
  message.Subject = m_strSubject.ToUtf8();
  message.MailType = m_nFormat;
  message.HighPriority = m_nHighPriority;
  // Without a charset table the message keeps the charset it had.
  if (m_nCharset >= 0 && m_nCharset < static_cast<int>(m_charsetKeys.size())) {
    message.Charset = m_charsetKeys[static_cast<size_t>(m_nCharset)].ToUtf8();
  }
  message.Cc = m_pageMore.m_strCc.ToUtf8();
  message.ReadReceipt = m_pageMore.m_nReadReceipt;
  message.DeliveryReceipt = m_pageMore.m_nDeliveryReceipt;
  message.AutoFrom = m_pageMore.m_nAutoFrom;
  message.AutoTo = m_pageMore.m_nAutoTo;
  message.From = m_pageMore.m_nAutoFrom ? std::string() : m_pageMore.m_strFrom.ToUtf8();
  message.To = m_pageMore.m_nAutoTo ? std::string() : m_pageMore.m_strTo.ToUtf8();
  message.Attachments = m_pageMore.AttachmentPaths();
  m_pageMore.XFields(message.XFieldNames, message.XFieldValues);
}

bool CDlgCompose::StageBodyFiles(FileSetSave& save) {
  const ComposeFiles& files = context_.files;
  const std::string text = std::string(kUtf8Mark) + m_pageText.m_strText.ToUtf8();
  const std::string html = m_pageHtml->BodyBytes(false);
  return save.Stage(files.job_text, text) && save.Stage(files.job_html, html) &&
         save.Stage(files.working_text, text) && save.Stage(files.working_html, html);
}

BOOL CDlgCompose::SaveComposeJob() {
  if (context_.read_only) return FALSE;
  if (!UpdateData(TRUE) || !m_pageMore.UpdateData(TRUE) || !m_pageText.UpdateData(TRUE) ||
      !m_pageJob.UpdateData(TRUE)) {
    return FALSE;
  }
  CString subject = m_strSubject;
  if (subject.Trim().IsEmpty()) {
    m_editSubject.Flash();
    return FALSE;
  }
  CString job_name = m_pageJob.m_strJobName;
  if (job_name.Trim().IsEmpty()) {
    ShowComposePage(kPageJob);
    m_pageJob.m_editJobName.Flash();
    return FALSE;
  }
  JobRecord job;
  JobMessageRecord message;
  LoadJob(m_nJobNo, &job);
  LoadJobMessage(m_nJobNo, &message);
  GetJobFromDialog(job);
  GetMessageFromDialog(message);

  // The bodies are written beside the job's files first and put in place only once the job's file took the rest: a
  // save that fails anywhere leaves the job as it was.
  FileSetSave save;
  save.Keep(context_.files.job_file);
  if (!StageBodyFiles(save)) {
    MessageBox(L"The message could not be saved: its body files cannot be written.", nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  job.Modified = NowText();
  // Without an account or a list to fill in, the job's settings are not written: that is said, not passed over.
  const bool job_saved = SaveJob(job) != 0;
  const bool job_unwritable = !job_saved && job.AccountNo != 0 && job.RcptlistNo != 0;
  if (job_unwritable || !SaveJobMessage(message)) {
    save.PutBack();
    MessageBox(L"The message could not be saved: the job's file cannot be written.", nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (!save.Commit()) {
    MessageBox(L"The message could not be saved: its body files cannot be written.", nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  stored_format_ = m_nFormat;
  m_pageHtml->ReloadWorkingCopy();

  if (!job_saved) {
    MessageBox(L"The job's settings could not be saved: it needs a mailing account and a recipients list.", nullptr,
               MB_OK | MB_ICONERROR);
    GetDlgItem(job.AccountNo == 0 ? IDC_COMPOSE_FROM : IDC_COMPOSE_TO)->SetFocus();
    return FALSE;
  }
  if (job.AccountNo == 0) {
    GetDlgItem(IDC_COMPOSE_FROM)->SetFocus();
    return FALSE;
  }
  if (job.RcptlistNo == 0) {
    GetDlgItem(IDC_COMPOSE_TO)->SetFocus();
    return FALSE;
  }
  m_pageText.MarkSaved();
  MarkSaved();
  return TRUE;
}

bool CDlgCompose::CloseCompose() {
  if (!context_.read_only && HasUnsavedChanges()) {
    const int answer = MessageBox(L"You haven't saved modification to the mailing job.\r\nDo you want to save it?",
                                  nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveComposeJob()) return false;
  }
  // The stored format decides: a body the saved job uses is never reset, whatever the window shows.
  if (!context_.read_only) ResetUnusedBody(context_.files, stored_format_);
  RemoveWorkingFiles(context_.files);
  // A read of the test page's recipient still waiting would hold the window open until it ends; what it brings is
  // dropped.
  m_pageTest->RecipientRead().Cancel();
  EndDialog(IDOK);
  return true;
}

void CDlgCompose::OnSave() {
  if (SaveComposeJob()) FocusCurrentPage();
}

void CDlgCompose::OnSend() {
  if (!context_.read_only) {
    if (!SaveComposeJob()) return;
    FocusCurrentPage();
  }
  if (!CloseCompose()) return;
  JobRecord job;
  LoadJob(m_nJobNo, &job);
  CWnd* target = m_pCommandTarget;
  if (!target && AfxGetApp()) target = AfxGetApp()->m_pMainWnd;
  if (target) target->PostMessage(WM_COMMAND, job.Status == kJobComposing ? ID_JOB_SEND : ID_JOB_RESEND, 0);
}

}  // namespace torvane::compose
