/*
 * Implements the portable library calls with dlopen and dlsym.
 */
#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

std::string LibraryFileName(std::string_view base_name) { return "lib" + std::string(base_name) + ".so"; }

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

// dlsym may take a null handle as a search of the whole process, so null stops here.
void* LibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

}  // namespace platform
