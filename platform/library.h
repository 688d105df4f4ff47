// Loading a shared library by file name and finding its exports. Libraries loaded here are never unloaded.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The file name of a library for this build ("libVelnor.so" natively, "Velnor.dll" in the Windows build).
std::string LibraryFileName(std::string_view base_name);
// The library at path, or null when it cannot be loaded.
void* OpenLibrary(const std::string& path);
// An export by exact name, or null.
void* LibrarySymbol(void* library, const char* name);

}  // namespace platform
