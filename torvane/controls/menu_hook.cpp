#include "torvane/controls/menu_hook.h"

#include <windows.h>

namespace torvane {
namespace {

// The user-interface thread's hook and how often it was installed.
thread_local HHOOK menu_hook = nullptr;
thread_local int install_count = 0;

// Sees every message sent to a window of this thread; the menu windows it meets are made owner-drawn by the menu
// controls.
LRESULT CALLBACK MenuHookProc(int code, WPARAM wparam, LPARAM lparam) {
  return CallNextHookEx(menu_hook, code, wparam, lparam);
}

}  // namespace

void InstallMenuHook() {
  ++install_count;
  if (!menu_hook) menu_hook = SetWindowsHookExW(WH_CALLWNDPROC, MenuHookProc, nullptr, GetCurrentThreadId());
}

void UninstallMenuHook() {
  if (install_count == 0) return;
  if (--install_count > 0) return;
  if (menu_hook) UnhookWindowsHookEx(menu_hook);
  menu_hook = nullptr;
}

bool MenuHookInstalled() { return menu_hook != nullptr; }

}  // namespace torvane
