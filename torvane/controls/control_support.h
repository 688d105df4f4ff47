// What the controls share: their window classes, their fonts, and the main window their commands go to.
#pragma once

#include "platform/ui/gdi.h"

#include <windows.h>

namespace torvane {

// The application's main window; without one (a control in a window of its own), the top-level window that holds
// `control`.
HWND ApplicationMainWindow(HWND control);

// Registers a class whose windows a CWnd binds (DefWindowProc, no background brush) once per process; cursor null
// for none. True when the class exists.
bool RegisterControlClass(const WCHAR* name, UINT style, const WCHAR* cursor);

// A font of the given face, height and weight, default width, no italics, in charset and pitch_and_family.
BOOL MakeControlFont(CFont* font, const WCHAR* face, int height, int weight, BYTE charset, BYTE pitch_and_family);

// Arial, 14 pixels, bold, in any charset (a sans-serif face where Arial is missing): the windows' field labels.
// A font the object held before is deleted first.
BOOL CreateLabelFont(CFont& font);

}  // namespace torvane
