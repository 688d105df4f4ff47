// The per-thread hook through which the program's pop-up menus are drawn owner-drawn. Installs are counted; the hook
// goes when the count falls back to zero.
#pragma once

namespace torvane {

void InstallMenuHook();
void UninstallMenuHook();
// True while the hook is installed on this thread.
bool MenuHookInstalled();

}  // namespace torvane
