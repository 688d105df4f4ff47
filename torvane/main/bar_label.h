// How the main window's bars measure a label: its extent in the system's icon-title font.
#pragma once

#include "platform/ui/wnd.h"

// The width of text in the icon-title font, on window's device context (the screen's without a window).
int IconTitleTextWidth(CWnd* window, const WCHAR* text);
