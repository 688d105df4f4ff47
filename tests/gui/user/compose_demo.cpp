// The compose window on a prepared job, to look at and to drive on a display (tests/gui/user/compose_scenario.sh).
//   compose_demo.exe.so DATA_FOLDER [PAGE [SMTP_PORT [LAYOUT_FILE]]]
// The folder is created with an account, a list of three people and a job when it holds none yet; PAGE (0..4)
// is the tab shown first (-1: the window's choice). With SMTP_PORT the account sends through 127.0.0.1 on that port.
// The window's own files stay in the folder, so a second run reopens the saved job. Preview opens the job preview.
// LAYOUT_FILE is rewritten twice a second with where the script finds things to click and what they show (see
// WriteLayout); a window that stops answering stops rewriting it.
#include "platform/win32/window_host_win32.h"
#include "tests/gui/user/compose_job_fixture.h"
#include "torvane/compose/compose_dlg.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/compose/preview/preview_window.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/resource/resource.h"

#include <sys/stat.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using compose_fixture::WriteBytes;

int PrepareJob(const std::string& folder) {
  std::vector<torvane::JobRecord> jobs;
  if (torvane::ListJobs(&jobs) > 0) return jobs.front().JobNo;
  WriteBytes(folder + "/price list.pdf", std::string(48 * 1024, 'p'));
  compose_fixture::JobShape shape;
  shape.sender_name = "Ann Sender";
  shape.people = "bo@example.test,Bo\r\ncy@example.test,Cy\r\ndi@example.test,Di\r\n";
  shape.job_name = "Spring offer";
  shape.subject = "Our spring offer";
  shape.charset = "utf-8";
  shape.attachments = {folder + "/price list.pdf"};
  shape.xfield_names = {"X-Campaign"};
  shape.xfield_values = {"spring"};
  shape.text_body = "Dear (%Customer Name%),\r\n\r\nour spring offer is here.\r\n";
  shape.html_body = "<html><body><p>Dear (%Customer Name%),</p><p>our <b>spring</b> offer is here.</p></body></html>";
  return compose_fixture::StoreComposeJob(folder, shape);
}

void UseLocalRelay(int port) {
  std::vector<torvane::AccountRecord> accounts;
  torvane::ListAccounts(&accounts);
  for (torvane::AccountRecord& account : accounts) {
    account.Method = torvane::kSendThroughRelay;
    account.SmtpServer = "127.0.0.1";
    account.SmtpPort = port;
    // The relay's mailbox, as a user sets it: the envelope sender.
    account.SmtpMailbox = account.EmailAddress;
    account.ESMTP = 0;
    torvane::SaveAccount(account);
  }
}

torvane::compose::CDlgCompose* shown_window = nullptr;
int shown_page = -1;
std::string layout_file;
int layout_writes = 0;

std::string OneLine(const CString& text) {
  std::string line = text.ToUtf8();
  for (char& ch : line)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return line;
}

void AddCentre(std::string& out, const char* kind, long id, HWND window, RECT rect) {
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ::ClientToScreen(window, &centre);
  out += std::string(kind) + " " + std::to_string(id) + " " + std::to_string(centre.x) + " " +
         std::to_string(centre.y) + "\n";
}

// Every control: "ctl ID X Y VISIBLE TEXT" (its centre on the screen); each toolbar entry: "cmd ID X Y"; each tab of
// a tab control: "tab INDEX X Y".
void AddControls(std::string& out, HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect;
    ::GetClientRect(child, &rect);
    out += "ctl " + std::to_string(::GetDlgCtrlID(child));
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(child, &centre);
    out += " " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " " +
           std::to_string(::IsWindowVisible(child) ? 1 : 0) + " " + OneLine(WindowText(child)) + "\n";
    WCHAR name[64] = {};
    ::GetClassNameW(child, name, 64);
    const CString kind(name);
    if (kind == TOOLBARCLASSNAMEW) {
      const int count = static_cast<int>(::SendMessageW(child, TB_BUTTONCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT item{};
        ::SendMessageW(child, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if (button.idCommand && ::SendMessageW(child, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)))
          AddCentre(out, "cmd", button.idCommand, child, item);
      }
    } else if (kind == WC_TABCONTROLW) {
      const int count = static_cast<int>(::SendMessageW(child, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        RECT item{};
        if (::SendMessageW(child, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) AddCentre(out, "tab", i, child, item);
      }
    }
    AddControls(out, child);
  }
}

BOOL CALLBACK AddTopWindow(HWND window, LPARAM out) {
  if (!::IsWindowVisible(window)) return TRUE;
  auto& text = *reinterpret_cast<std::string*>(out);
  text += "window " + OneLine(WindowText(window)) + "\n";
  AddControls(text, window);
  return TRUE;
}

// The layout file: a line "writes N" counting the rewrites, "page N" (the compose window's page), "html-loaded 0/1"
// (the HTML page's body has loaded), "focus ID" (the control with the keyboard focus, 0 for none), the compose
// window's tabs "ctab PAGE X Y", then every visible window of this thread with its controls.
void CALLBACK WriteLayout(HWND, UINT, UINT_PTR, DWORD) {
  if (layout_file.empty() || !shown_window || !shown_window->m_hWnd) return;
  std::string out = "writes " + std::to_string(++layout_writes) + "\n";
  out += "page " + std::to_string(shown_window->CurrentPage()) + "\n";
  auto& html = static_cast<CDlgComposeHtml&>(*shown_window->PageWindow(torvane::compose::kPageHtml));
  const bool loaded = html.m_hWnd && !html.IsBodyLoading() && html.m_editor.AttachDocument();
  out += std::string("html-loaded ") + (loaded ? "1" : "0") + "\n";
  const HWND focus = ::GetFocus();
  out += "focus " + std::to_string(focus ? ::GetDlgCtrlID(focus) : 0) + "\n";
  for (int page = torvane::compose::kPageHtml; page <= torvane::compose::kPageTest; ++page) {
    const int tab = shown_window->m_tabs.FindItemByData(page);
    if (tab >= 0) AddCentre(out, "ctab", page, shown_window->m_tabs.m_hWnd, shown_window->m_tabs.GetItemRect(tab));
  }
  ::EnumThreadWindows(::GetCurrentThreadId(), AddTopWindow, reinterpret_cast<LPARAM>(&out));
  const std::string temporary = layout_file + ".new";
  if (WriteBytes(temporary, out)) std::rename(temporary.c_str(), layout_file.c_str());
}

void CALLBACK ShowPage(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (shown_window->m_hWnd) shown_window->ShowComposePage(shown_page);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  // As the program does: the library echoes a test send's session into the page's log.
  if (!platform::win32::PublishWindowHost()) return 2;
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
    WriteBytes(torvane::ProgramPath(".dbi"), bytes);
  }
  torvane::compose::CDlgCompose window;
  window.m_nJobNo = PrepareJob(folder);
  if (argc > 3) UseLocalRelay(std::atoi(argv[3]));
  if (argc > 4) layout_file = argv[4];
  window.m_hooks.preview = [&window](int job_no) {
    CDlgPreview preview(&window);
    preview.m_nJobNo = job_no;
    preview.DoModal();
  };
  shown_window = &window;
  shown_page = argc > 2 ? std::atoi(argv[2]) : -1;
  // The page is shown once the window is up.
  if (shown_page >= 0) ::SetTimer(nullptr, 0, 300, ShowPage);
  if (!layout_file.empty()) ::SetTimer(nullptr, 0, 500, WriteLayout);
  window.DoModal();
  return 0;
}
