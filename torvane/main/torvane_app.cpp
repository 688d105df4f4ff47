#include "torvane/main/torvane_app.h"

#include "platform/files.h"
#include "platform/win32/window_host_win32.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/controls/web_host/web_browser.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/program/product.h"
#include "torvane/core/store/job_file.h"
#include "torvane/dialogs/lists/connection_string_dialog.h"
#include "torvane/main/start_up.h"
#include "torvane/main/torvane_dlg.h"
#include "torvane/translation/window_text.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr DWORD kJobThreadsWaitMs = 10000;

// Once stopped, each worker finishes the message in hand and stores its result. The process waits for them (a while
// at most): a message sent but missing from the report would be sent again when the job is resumed.
void WaitForJobThreads() {
  std::vector<torvane::JobRecord> jobs;
  torvane::ListJobs(&jobs);
  const DWORD end = ::GetTickCount() + kJobThreadsWaitMs;
  for (;;) {
    bool busy = false;
    for (const torvane::JobRecord& job : jobs) busy = busy || torvane::JobLiveThreads(job.JobNo) > 0;
    if (!busy || static_cast<int>(end - ::GetTickCount()) <= 0) return;
    ::Sleep(20);
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CTorvaneApp, CWinApp)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

// The one application object, built before the entry point runs.
CTorvaneApp theApp;

BOOL CTorvaneApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{8, 0xFF};
  InitCommonControlsEx(&controls);
  // Dialog templates name the HTML host's class: it must exist before the first of them is created.
  CWebBrowser2::RegisterWindowClass();
  // The library, loaded later by file name, echoes its logs into this program's windows.
  platform::win32::PublishWindowHost();
  // The core's connection-string prompt is this program's dialog.
  UseConnectionStringDialog();
  // Every dialog that names a language section is shown in the program's language.
  torvane::InstallDialogTranslation();

  torvane::SingleInstance instance;
  if (torvane::ActivatePreviousInstance(instance)) return FALSE;

  if (!torvane::PrepareProgramDataFolder()) {
    const CString message = CString::Formatted(
        L"The data folder \"%s\" cannot be created.\r\nCheck that its parent folder exists and can be written.",
        torvane::JoinPath(torvane::ProgramDataFolderSetting(),
                          platform::UserFolderPath(platform::UserFolder::kDataHome, false)));
    MessageBoxW(nullptr, message, CString::FromUtf8(torvane::GetProductString(torvane::kProductName)),
                MB_OK | MB_ICONERROR);
    m_nExitCode = 1;
    return FALSE;
  }
  // TLS relays and mailboxes with a certificate of their own are remembered in the data folder.
  torvane::VelnorSetTrustFile(torvane::DataPath(torvane::kTrustFileName));
  torvane::CreateFirstRunPresets();
  SetAppName(CString::FromUtf8(torvane::GetProductString(torvane::kProductName)));

  CTorvaneDlg dialog;
  m_pMainWnd = &dialog;
  torvane::InstallMenuHook();
  dialog.DoModal();
  torvane::UninstallMenuHook();
  // No job left running and every report on disk before the process ends.
  torvane::StopEngine();
  WaitForJobThreads();
  torvane::FlushAllJobReports(true);
  m_pMainWnd = nullptr;
  return FALSE;
}

int CTorvaneApp::ExitInstance() {
  const int code = CWinApp::ExitInstance();
  // What the program writes is on disk by now. The process ends here, without the libraries' exit handlers (the web
  // engine's, and their waits for its threads): Wine kills a process whose exit handlers run longer than half a
  // second after its last thread, and the program would end killed instead of with its code.
  std::fflush(nullptr);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  return code;
}
