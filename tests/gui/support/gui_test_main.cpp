#include "tests/gui/support/gtest_winelib.h"

#include "torvane/translation/window_text.h"

#include <commctrl.h>

#include <cstdio>

namespace {

// A window a test made and never destroyed: its object may be gone already, and its messages would reach freed
// memory in a later test.
BOOL CALLBACK ReportWindowLeftOpen(HWND window, LPARAM count) {
  WCHAR class_name[128] = {}, title[128] = {};
  ::GetClassNameW(window, class_name, 128);
  // The system's input-method window, which goes by itself with the thread's last window.
  if (lstrcmpiW(class_name, L"IME") == 0) return TRUE;
  ::GetWindowTextW(window, title, 128);
  std::fprintf(stderr, "window left open at the end: class \"%s\", title \"%s\"\n", CString(class_name).ToUtf8().c_str(),
               CString(title).ToUtf8().c_str());
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

}  // namespace

// The program ends as the program itself does, through the system's process exit, so that destructors and exit
// handlers run here too.
int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  // As the program does: dialogs that name a language section are translated.
  torvane::InstallDialogTranslation();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  int left_open = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), ReportWindowLeftOpen, reinterpret_cast<LPARAM>(&left_open));
  return result != 0 ? result : (left_open != 0 ? 1 : 0);
}
