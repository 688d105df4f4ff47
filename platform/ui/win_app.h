// CWinApp: the application object. The program defines one global instance; the entry point runs its InitInstance
// and, when that returns TRUE, its message loop; ExitInstance's result is the process's exit code.
#pragma once

#include "platform/ui/wnd.h"

// The framework's help command.
inline constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const WCHAR* app_name = nullptr);
  ~CWinApp() override;

  // The name that titles the message boxes of the windows (the program's base name until set).
  const WCHAR* m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  // What ExitInstance returns: the process's exit code.
  int m_nExitCode = 0;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return m_nExitCode; }
  // The message loop of an application whose InitInstance returned TRUE; then ExitInstance.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);

  // The settings profile: an ini file, m_pszProfileName when set, else "<application name>.INI" in the Windows
  // folder. GetProfileInt reads a signed number; an entry that is missing or not a number gives default_value.
  const WCHAR* m_pszProfileName = nullptr;
  int GetProfileInt(const WCHAR* section, const WCHAR* entry, int default_value) const;

  // Replaces the application's name with a copy of name.
  void SetAppName(const CString& name);

 protected:
  // ID_HELP: the default help, which this program does not have.
  void OnHelp() {}

  DECLARE_MESSAGE_MAP()

 private:
  CString app_name_;
};

CWinApp* AfxGetApp();
const WCHAR* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// A message box titled by the application's name, owned by the main window's active pop-up.
int AfxMessageBox(const WCHAR* text, UINT type = MB_OK);
// The entry point's work: the application object's start-up, loop and exit.
int AfxWinMain(HINSTANCE instance, int show_command);
