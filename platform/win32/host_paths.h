// Paths between the two file systems: the core names files as the host does (UTF-8, "/tmp/a.txt"), Win32 and the
// file dialogs as Windows does ("Z:\tmp\a.txt"). Wine's kernel32 maps one onto the other by its drive letters
// (wine/host_paths.cpp); on Windows the two are one (windows/host_paths.cpp).
#pragma once

#include "platform/win32/wide_text.h"

#include <string>
#include <string_view>

namespace platform::win32 {

// The host's name of a Windows path. Empty text and a path already in the host's form ("/...") stand as they are;
// a path Wine cannot map (a drive it does not know) gives empty text, so that nothing is written in a wrong place.
std::string ToHostPath(const WCHAR* windows_path);

// The Windows name of a host path ("/..."); any other text (empty, relative, already "C:\...") stands as it is,
// as does a path Wine cannot map.
WideString ToWindowsPath(std::string_view host_path);

}  // namespace platform::win32
