/*
 * Maps a module as resource data; an empty path yields null without reaching the loader.
 */
#include "torvane/controls/html_text/resource_library.h"

HMODULE LoadResourceLibrary(const std::u16string& path) {
  if (path.empty()) return nullptr;
  return ::LoadLibraryExW(AsWide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}
