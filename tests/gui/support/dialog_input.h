// The user's actions on a dialog's controls, each as the control reports it to its dialog, and what the controls
// show. The window is the dialog or page that holds the control.
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

#include <vector>

namespace gui_test {

// The control's text.
CString Text(HWND window, int id);
// Sets the control's text as typing it would (the edit tells its dialog of the change).
void Type(HWND window, int id, const WCHAR* text);
// A click on the button itself (BM_CLICK): a check box or radio button changes first, and the button's own state
// decides whether the dialog hears of it.
void Click(HWND window, int id);
// The button's notification sent straight to the window (BN_CLICKED), whatever the button's state.
void Press(HWND window, int id);
// Clicks the check box when it is not already as wanted.
void Tick(HWND window, int id, bool on);
// Selects the combo's entry with exactly that text and reports the change (false when there is none).
bool Choose(HWND window, int id, const WCHAR* text);
// The combo's selected entry, "" with none.
CString Chosen(HWND window, int id);
// The combo's entries in order.
std::vector<CString> Entries(HWND window, int id);

}  // namespace gui_test
