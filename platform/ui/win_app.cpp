/*
 * Holds the process's one application object and takes it from start-up to exit code. The
 * constructor registers the object, AfxWinMain fills in the instance and show command, calls
 * InitInstance and then Run, and the Afx functions reach the same object through the file's
 * pointer. They also cope with there being none.
 */
#include "platform/ui/win_app.h"

#include <cstdlib>
#include <string>

namespace {

// The one application object of the process (built by a static initialiser before the entry point).
CWinApp* application = nullptr;

// "C:\Apps\viewer.exe" gives "viewer". Without a backslash ReverseFind returns -1 and Mid(0) keeps
// the whole name; a name whose only dot comes first is kept whole too.
CString ModuleBaseName() {
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  CString name(path, static_cast<int>(length));
  name = name.Mid(name.ReverseFind(L'\\') + 1);
  const int dot = name.ReverseFind(L'.');
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(const WCHAR* app_name) {
  application = this;
  app_name_ = app_name ? CString(app_name) : ModuleBaseName();
  m_pszAppName = app_name_;
}

CWinApp::~CWinApp() {
  // Another object constructed later may have taken the place; it stays registered.
  if (application == this) application = nullptr;
}

void CWinApp::SetAppName(const CString& name) {
  app_name_ = name;
  // Pointed anew, as the assignment may have replaced the buffer it pointed into.
  m_pszAppName = app_name_;
}

int CWinApp::GetProfileInt(const WCHAR* section, const WCHAR* entry, int default_value) const {
  const CString profile = m_pszProfileName ? CString(m_pszProfileName) : CString(m_pszAppName) + L".INI";
  WCHAR text[32];
  const DWORD length = GetPrivateProfileStringW(section, entry, L"", text, 32, profile);
  if (length == 0) return default_value;
  // Signed and in any base C reads, as the profile's values are written by hand ("-1", "0xE4C4B4").
  const std::string number = CString(text, static_cast<int>(length)).ToUtf8();
  char* end = nullptr;
  // Base 0 reads "0x10" as 16 and "010" as 8. "12abc" gives 12, while "abc" leaves end at the
  // start and gives the default.
  const long value = std::strtol(number.c_str(), &end, 0);
  return end != number.c_str() ? static_cast<int>(value) : default_value;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::Run() {
  MSG msg{};
  for (;;) {
    // The queue is empty and GetMessageW is about to wait, so no message is still using a
    // temporary wrapper.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) DeleteTempObjects();
    if (!GetMessageW(&msg, nullptr, 0, 0)) break;
    if (CWnd::WalkPreTranslateTree(nullptr, &msg) || PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // An exit code set earlier wins over the one carried by WM_QUIT.
  if (m_nExitCode == 0) m_nExitCode = static_cast<int>(msg.wParam);
  return ExitInstance();
}

CWinApp* AfxGetApp() { return application; }

const WCHAR* AfxGetAppName() { return application ? application->m_pszAppName : L""; }

HINSTANCE AfxGetInstanceHandle() {
  return application && application->m_hInstance ? application->m_hInstance : GetModuleHandleW(nullptr);
}

int AfxMessageBox(const WCHAR* text, UINT type) {
  HWND owner = nullptr;
  if (application && application->m_pMainWnd && application->m_pMainWnd->m_hWnd) {
    // With a dialog open this is the dialog, so the box appears above it.
    owner = GetLastActivePopup(application->m_pMainWnd->m_hWnd);
  }
  return MessageBoxW(owner, text, AfxGetAppName(), type);
}

int AfxWinMain(HINSTANCE instance, int show_command) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->m_hInstance = instance;
  app->m_nCmdShow = show_command;
  // A refused start skips the loop, yet ExitInstance still runs.
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
