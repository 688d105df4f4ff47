// What ties the browser control to WebKitGTK under winelib (wine/engine_link.cpp): where the engine's views go, how
// its events reach the window's thread, how a document's address is written for it.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <string>

namespace web_host {

// The engine's parent window for the control's window; 0 where nothing can be shown (Wine's null graphics driver).
unsigned long EngineParent(HWND window);
// Starts the engine and the delivery of its events to the calling thread's message loop, once; false when no engine
// can run here.
bool StartEngine();
// The engine's address of a web address or a plain file path.
std::string EngineUri(const CString& url);

}  // namespace web_host
