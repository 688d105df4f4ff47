/*
 * A worker thread appends each enumerated face name to a global list and then raises a flag with
 * release order; a reader needs an acquire load of that flag before it touches the list.
 */
#include "torvane/controls/small/enum_fonts_runner.h"

#include "platform/ui/gdi.h"

std::vector<CString> FontNameList;
std::atomic<int> FontsReady{0};

DWORD WINAPI EnumFontsThread(LPVOID window) {
  const HWND hwnd = static_cast<HWND>(window);
  CClientDC dc(hwnd);
  if (dc.m_hDC) ::EnumFontsW(dc, nullptr, EnumFontsProc, 0);
  // The flag publishes the list: the window reads the list after it has seen the flag.
  FontsReady.store(1, std::memory_order_release);
  return 0;
}

int CALLBACK EnumFontsProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM) {
  FontNameList.emplace_back(font->lfFaceName);
  return 1;
}

BOOL EnumFontsRunner::Start(HWND window) {
  static std::atomic<bool> started{false};
  // The started flag stays set after Join or a failed CreateThread, so only one attempt is made
  // per run.
  if (thread_ || started.exchange(true)) return FALSE;
  thread_ = ::CreateThread(nullptr, 0, EnumFontsThread, window, 0, nullptr);
  return thread_ != nullptr;
}

void EnumFontsRunner::Join() {
  if (!thread_) return;
  ::WaitForSingleObject(thread_, INFINITE);
  ::CloseHandle(thread_);
  // Makes a later Join, such as the destructor's, return at once.
  thread_ = nullptr;
}
