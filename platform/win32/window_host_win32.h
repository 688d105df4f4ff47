// Publishing the program's window services to the library (platform/window_host.h). The program exports the table
// under kWindowHostSymbol; how a library loaded later finds it differs between winelib (wine/window_host_export.cpp)
// and Windows (windows/window_host_export.cpp).
#pragma once

#include "platform/window.h"
#include "platform/window_host.h"

namespace platform::win32 {

// The table the program exports: the window services of platform/window.h on real windows (window_win32.cpp).
inline constexpr WindowHost kProgramWindowHost = {
    IsWindow,        EditTextLength,    EditText,          EditSetText,    EditSetSelection, EditReplaceSelection,
    EditScrollCaret, PostWindowMessage, SendWindowMessage, ShowMessageBox, SetClipboardText,
};

// Makes the program's window host findable by libraries loaded afterwards; call once at start, before the library
// is loaded. False when the program's own module could not be found.
bool PublishWindowHost();

}  // namespace platform::win32
