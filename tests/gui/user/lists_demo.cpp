// The list and job dialogs alone, for the user-level scenario (lists_scenario.sh), on the data folder under
// XDG_DATA_HOME:
//   lists_demo manager   the recipients list manager, as the main window's Recipients command runs it
//   lists_demo job       the new-job wizard and the job it describes stored, as the New Job command does ("JOB <n>")
//   lists_demo show      what is stored, read back through the core's loaders ("LIST ...", "ROW ...", "JOB ...")
// While a dialog runs, each change of where a control shows or what a list view holds is printed: "AT <id> <x> <y>"
// (the control's centre on the screen), "ROW0 <id> <x> <y>" (its first row's centre) and "ROWS <id> <count>
// <first cell>", each followed by the caption of the window that holds it, so the script clicks where a user would.
#include "torvane/core/recipients/recipient_reader.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"

#include <commctrl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The last line printed for each (window, control, kind): only changes are printed.
std::map<std::string, std::string> g_shown;

void PrintChange(const std::string& key, const std::string& line) {
  std::string& last = g_shown[key];
  if (last == line) return;
  last = line;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Utf8Text(HWND window) {
  WCHAR text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return CString(text).ToUtf8();
}

struct TopWindow {
  HWND handle;
  std::string caption;
};

BOOL CALLBACK ReportControl(HWND control, LPARAM parameter) {
  const auto* top = reinterpret_cast<const TopWindow*>(parameter);
  const int id = ::GetDlgCtrlID(control);
  if (id <= 0 || !::IsWindowVisible(control)) return TRUE;
  const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(top->handle)) + "/" + std::to_string(id);
  RECT rect{};
  ::GetWindowRect(control, &rect);
  PrintChange(key + "/at", "AT " + std::to_string(id) + " " + std::to_string((rect.left + rect.right) / 2) + " " +
                               std::to_string((rect.top + rect.bottom) / 2) + " " + top->caption);
  WCHAR class_name[32] = {};
  ::GetClassNameW(control, class_name, 32);
  if (::lstrcmpW(class_name, WC_LISTVIEWW) != 0) return TRUE;
  const int rows = static_cast<int>(::SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
  WCHAR cell[256] = {};
  LVITEMW item{};
  item.pszText = cell;
  item.cchTextMax = 256;
  if (rows > 0) ::SendMessageW(control, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  PrintChange(key + "/rows", "ROWS " + std::to_string(id) + " " + std::to_string(rows) + " " + CString(cell).ToUtf8() +
                                 " " + top->caption);
  RECT row{};
  row.left = LVIR_BOUNDS;
  if (rows > 0 && ::SendMessageW(control, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) {
    POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ::ClientToScreen(control, &centre);
    PrintChange(key + "/row0", "ROW0 " + std::to_string(id) + " " + std::to_string(centre.x) + " " +
                                   std::to_string(centre.y) + " " + top->caption);
  }
  return TRUE;
}

BOOL CALLBACK ReportWindow(HWND window, LPARAM) {
  if (!::IsWindowVisible(window)) return TRUE;
  TopWindow top{window, Utf8Text(window)};
  ::EnumChildWindows(window, ReportControl, reinterpret_cast<LPARAM>(&top));
  return TRUE;
}

void CALLBACK ReportWindows(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), ReportWindow, 0);
}

// The stored lists with their first rows and the stored jobs with their messages, as the core reads them.
void ShowStore() {
  std::vector<torvane::RecipientsListRecord> lists;
  torvane::ListRecipientsLists(&lists);
  for (torvane::RecipientsListRecord& list : lists) {
    const int opened = torvane::OpenRecipientSource(list);
    std::printf("LIST %d %d %s|%s|%s|%s|%d\n", list.RcptlistNo, list.RcptlistType, list.RcptlistName.c_str(),
                list.TargetFile.c_str(), list.FieldEmail.c_str(), list.FieldName.c_str(), opened ? list.total : -1);
    while (opened && !torvane::RecipientSourceAtEnd(list) && torvane::ReadRecipientRecord(list)) {
      std::printf("ROW %d %s|%s\n", list.RcptlistNo, list.current_address.c_str(), list.current_name.c_str());
      if (!torvane::NextRecipientRecord(list)) break;
    }
    torvane::CloseRecipientSource(list);
  }
  std::vector<torvane::AccountRecord> accounts;
  torvane::ListAccounts(&accounts);
  for (const torvane::AccountRecord& account : accounts) {
    std::printf("ACCOUNT %d %s|%s\n", account.AccountNo, account.AccountName.c_str(), account.EmailAddress.c_str());
  }
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  for (const torvane::JobRecord& job : jobs) {
    torvane::JobMessageRecord message;
    const int has_message = torvane::LoadJobMessage(job.JobNo, &message);
    // Both bodies are made with the job.
    int bodies = 0;
    for (const char* body : {".txt", ".htm"}) {
      if (std::FILE* file = std::fopen(torvane::JobFilePath(job.JobNo, body).c_str(), "rb")) {
        ++bodies;
        std::fclose(file);
      }
    }
    std::printf("JOB %d %s|%d|%d|%d|%s|%s|%d\n", job.JobNo, job.JobName.c_str(), job.Status, job.AccountNo,
                job.RcptlistNo, has_message ? message.Subject.c_str() : "-", message.Charset.c_str(), bodies);
  }
}

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  if (!torvane::PrepareDataFolder("Torvane") || !torvane::PrepareDataSubFolders()) return 2;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "show") {
    ShowStore();
    return 0;
  }
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, ReportWindows);
  int result = 3;
  if (mode == "manager") {
    RunRecipientsListManager(nullptr);
    result = 0;
  } else if (mode == "job") {
    const int job_no = RunNewJobWizard(nullptr);
    std::printf("JOB %d\n", job_no);
    result = job_no > 0 ? 0 : 1;
  }
  ::KillTimer(nullptr, timer);
  return result;
}
