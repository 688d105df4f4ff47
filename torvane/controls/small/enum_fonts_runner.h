// The installed face names, collected once per run by a worker thread for the formatting toolbar's face combo.
#pragma once

#include <atomic>
#include <vector>

#include "platform/ui/cstring.h"

#include <windows.h>

// Face names in enumeration order, filled by EnumFontsThread; read only after FontsReady is 1.
extern std::vector<CString> FontNameList;
extern std::atomic<int> FontsReady;

// Thread procedure: enumerates the fonts of the window's device context into FontNameList, then sets FontsReady.
DWORD WINAPI EnumFontsThread(LPVOID window);
int CALLBACK EnumFontsProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD font_type, LPARAM user);

// The enumeration thread, joined when this object dies, so the list it appends to is never gone under it. The main
// window starts it on itself as it opens and keeps it as a member; the HTML page waits for FontsReady.
class EnumFontsRunner {
 public:
  EnumFontsRunner() = default;
  EnumFontsRunner(const EnumFontsRunner&) = delete;
  EnumFontsRunner& operator=(const EnumFontsRunner&) = delete;
  ~EnumFontsRunner() { Join(); }

  // Starts the enumeration on the window's device context; FALSE when one has already started in this run (a second
  // would append to the list the windows read) or the thread cannot be made.
  BOOL Start(HWND window);
  void Join();

 private:
  HANDLE thread_ = nullptr;
};
