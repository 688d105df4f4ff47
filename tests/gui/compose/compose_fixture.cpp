/*
 * Sets up stored data for the compose tests and drives the compose window with the messages a
 * user's actions would cause. SetUp stores an account and a file list and keeps their numbers;
 * MakeJob combines them into a job and leaves its number in job_no, which the functions that
 * change or read back the job's files rely on. A test therefore calls MakeJob first, hands job_no
 * to a Window and then calls Run, which returns when the modal window has ended.
 */
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/host_program.h"
#include "tests/support/account_builder.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

namespace compose_test {

INT_PTR Window::Run(std::vector<LoopScript::Step> steps) {
  // A window of our own stands in for the main window: what Send posts lands in `posted`.
  CWnd target;
  // The target has to exist before the window runs and is a local of this call, so the pointer to
  // it is of use only until Run returns.
  target.CreateEx(0, L"STATIC", L"target", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
  m_pCommandTarget = &target;
  // The merge-field menu and the mailing test page read the list on a thread of their own: no step while they do.
  const INT_PTR result =
      RunScripted(*this, std::move(steps), [this] { return IsReadingMergeFields() || IsReadingTestRecipient(); });
  // Takes out the commands still queued for the target after the window has ended. This has to
  // come before DestroyWindow, which discards a window's pending messages.
  for (MSG msg; ::PeekMessageW(&msg, target.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE);) {
    posted.push_back(LOWORD(msg.wParam));
  }
  target.DestroyWindow();
  return result;
}

// Sends one WM_CHAR per UTF-16 unit, so a character such as 😀 arrives as two messages, one for
// each surrogate.
void Window::Type(HWND edit, const CString& text) {
  ::SetFocus(edit);
  for (int i = 0; i < text.GetLength(); ++i) ::SendMessageW(edit, WM_CHAR, text[i], 1);
}

// Selects the whole text and replaces it, as an edit by the user would. WM_SETTEXT would not do
// for a multiline edit, which sends no EN_CHANGE for it.
void Window::SetText(CWnd& page, int id, const CString& text) {
  HWND edit = ::GetDlgItem(page.m_hWnd, id);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.GetString()));
}

void Window::ChooseFormat(int format) {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_COMPOSE_FORMAT);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
  // CB_SETCURSEL does not notify the parent, so the selection change is reported by hand.
  SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_FORMAT, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void Window::ClickTab(int page) {
  // The tab is found by the page number kept as its item data, so the order of the tabs does not
  // matter here.
  const int index = m_tabs.FindItemByData(page);
  const CRect rect = m_tabs.GetItemRect(index);
  const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  m_tabs.SendMessage(WM_LBUTTONUP, 0, at);
}

CDlgComposeHtml& Window::HtmlSourceView() {
  auto& page = static_cast<CDlgComposeHtml&>(*PageWindow(torvane::compose::kPageHtml));
  page.SendMessage(WM_COMMAND, ID_HTML_SOURCE, 0);
  return page;
}

void ComposeFixture::SetUp() {
  data = std::make_unique<gui_test::TempFolder>("torvane-compose");
  torvane::SetDataFolder(data->path());
  ASSERT_TRUE(torvane::PrepareDataSubFolders());
  // The program index file under the test program's name, as beside the program.
  dbi_copy = torvane::ProgramPath(".dbi");
  // An index that cannot be read or copied ends SetUp here, and the test body does not run.
  std::string index;
  ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ProgramPath("torvane.dbi"), &index));
  ASSERT_TRUE(gui_test::WriteFile(dbi_copy, index));

  account_no = test::AccountBuilder("Office").Sender("Ann Sender", "ann@example.test").Save();
  ASSERT_NE(account_no, 0);

  const std::string people = *data / "people.txt";
  ASSERT_TRUE(gui_test::WriteFile(people, "Email Address,Customer Name\r\nbo@example.test,Bo\r\n"
                                          "cy@example.test,Cy\r\ndi@example.test,Di\r\n"));
  torvane::RecipientsListSettings list;
  list.RcptlistName = "People";
  list.TargetFile = people;
  list.FieldEmail = "Email Address";
  list.FieldName = "Customer Name";
  ASSERT_TRUE(torvane::SaveRecipientsList(list));
  // Saving gives the list its number, so it is read after the save.
  list_no = list.RcptlistNo;
}

void ComposeFixture::TearDown() {
  // The copy lies beside the test program, outside the temporary folder, and needs its own
  // removal.
  gui_test::RemoveTree(dbi_copy);
  data.reset();
  DeleteTempObjects();
}

int ComposeFixture::MakeJob(int status, int mail_type) {
  torvane::JobRecord job;
  job.JobName = "Spring";
  job.AccountNo = account_no;
  job.RcptlistNo = list_no;
  job.Threads = 3;
  // The first save gives the job its number; a status other than composing needs a second save.
  // EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_TRUE(torvane::SaveJob(job));
  if (status != torvane::kJobComposing) {
    job.Status = status;
    torvane::SaveJob(job);
  }
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job.JobNo, &message);
  message.Subject = "Hello";
  message.MailType = mail_type;
  message.Charset = "utf-8";
  EXPECT_TRUE(torvane::SaveJobMessage(message));
  const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job.JobNo);
  gui_test::WriteFile(files.job_text, "Dear reader,\r\nthe text body.");
  gui_test::WriteFile(files.job_html, "<html><body><p>The HTML body.</p></body></html>");
  job_no = job.JobNo;
  return job.JobNo;
}

std::string ComposeFixture::File(const std::string& path) const {
  std::string bytes;
  gui_test::ReadFileBytes(path, &bytes);
  return bytes;
}

int ComposeFixture::UseDatabaseList(const std::string& database) {
  torvane::RecipientsListSettings list;
  list.RcptlistName = "Held";
  list.RcptlistType = torvane::kListDatabase;
  // NoCreat=1 keeps the SQLite driver from creating a database that does not exist.
  list.ConnectString = std::string("Driver=") + SQLITE_ODBC_DRIVER + ";Database=" + gui_test::HostPath(database) +
                      ";NoCreat=1";
  list.Table = "people";
  list.SQL = "Select * from [people]";
  list.FieldEmail = "email";
  list.FieldName = "name";
  EXPECT_TRUE(torvane::SaveRecipientsList(list));
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  job.RcptlistNo = list.RcptlistNo;
  EXPECT_TRUE(torvane::SaveJob(job));
  return list.RcptlistNo;
}

JobFiles ComposeFixture::ReadJobFiles() const {
  const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job_no);
  // The order follows the members of JobFiles: job, text, html.
  return {File(files.job_file), File(files.job_text), File(files.job_html)};
}

bool ComposeFixture::WorkingFilesGone() const {
  const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job_no);
  return !gui_test::Exists(files.working_text) && !gui_test::Exists(files.working_html) &&
         !gui_test::Exists(files.encoded);
}

}  // namespace compose_test
