// The compose window on a prepared job, to look at and to drive on a display (tests/gui/user/compose_scenario.sh).
//   compose_demo.exe.so DATA_FOLDER [PAGE]
// The folder is created with an account, a list of three people and a job when it holds none yet; PAGE (0..4)
// is the tab shown first. The window's own files stay in the folder, so a second run reopens the saved job.
#include "torvane/compose/compose_dlg.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/resource.h"

#include <sys/stat.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Write(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int PrepareJob(const std::string& folder) {
  std::vector<torvane::JobRecord> jobs;
  if (torvane::ListJobs(&jobs) > 0) return jobs.front().JobNo;
  torvane::AccountRecord account;
  account.AccountName = "Office";
  account.SenderName = "Ann Sender";
  account.EmailAddress = "ann@example.test";
  torvane::SaveAccount(account);
  Write(folder + "/people.txt",
        "Email Address,Customer Name\r\nbo@example.test,Bo\r\ncy@example.test,Cy\r\ndi@example.test,Di\r\n");
  torvane::RecipientsListSettings list;
  list.RcptlistName = "People";
  list.TargetFile = folder + "/people.txt";
  list.FieldEmail = "Email Address";
  list.FieldName = "Customer Name";
  torvane::SaveRecipientsList(list);
  torvane::JobRecord job;
  job.JobName = "Spring offer";
  torvane::SaveJob(job);
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job.JobNo, &message);
  message.Subject = "Our spring offer";
  message.MailType = torvane::kMailHtmlAndText;
  message.Charset = "utf-8";
  Write(folder + "/price list.pdf", std::string(48 * 1024, 'p'));
  message.Attachments = {folder + "/price list.pdf"};
  message.XFieldNames = {"X-Campaign"};
  message.XFieldValues = {"spring"};
  torvane::SaveJobMessage(message);
  Write(torvane::JobFilePath(job.JobNo, ".txt"), "Dear (%Customer Name%),\r\n\r\nour spring offer is here.\r\n");
  Write(torvane::JobFilePath(job.JobNo, ".htm"),
        "<html><body><p>Dear (%Customer Name%),</p><p>our <b>spring</b> offer is here.</p></body></html>");
  return job.JobNo;
}

torvane::compose::CDlgCompose* shown_window = nullptr;
int shown_page = -1;

void CALLBACK ShowPage(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (shown_window->m_hWnd) shown_window->ShowComposePage(shown_page);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  const std::string folder = argv[1];
  mkdir(folder.c_str(), 0755);
  torvane::SetDataFolder(folder);
  if (!torvane::PrepareDataSubFolders()) return 2;
  // The program index file under this program's name.
  FILE* index = std::fopen(torvane::ProgramPath("torvane.dbi").c_str(), "rb");
  if (index) {
    std::string bytes(1 << 16, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), index));
    std::fclose(index);
    Write(torvane::ProgramPath(".dbi"), bytes);
  }
  torvane::compose::CDlgCompose window;
  window.m_nJobNo = PrepareJob(folder);
  shown_window = &window;
  shown_page = argc > 2 ? std::atoi(argv[2]) : -1;
  // The page is shown once the window is up.
  if (shown_page >= 0) ::SetTimer(nullptr, 0, 300, ShowPage);
  window.DoModal();
  return 0;
}
