// Picture libraries and the drawer's UTF-16 text on the wide-character calls.
#pragma once

#include <windows.h>

#include <string>

// A picture library opened for its resources only: its code never runs.
HMODULE LoadResourceLibrary(const std::u16string& path);

inline const WCHAR* AsWide(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }
