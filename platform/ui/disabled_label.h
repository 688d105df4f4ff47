// Check boxes and radio buttons whose label the framework draws while they are disabled. The system draws a disabled
// label into a bitmap as wide as the text it measured, and the letters come out wider there than measured, so the end
// of the label is cut off ("Clone from an Existing Jo"). While disabled, these buttons have the system draw the box
// and background and then draw the label again, in the same greyed style, across all the width the button has.
#pragma once

#include <windows.h>

namespace ui {

// The check boxes and radio buttons among the window's own children; dialogs call it as they initialise.
void MendDisabledLabels(HWND parent);
// One button; false (and nothing done) for any other window.
bool MendDisabledLabel(HWND button);

}  // namespace ui
