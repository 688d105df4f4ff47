// The small dialog in which the HTML editor asks for the address of a new link or picture.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

// Shows the dialog over owner with address as its first text; false when the user cancelled.
bool AskHtmlAddress(HWND owner, bool image, CString& address);
