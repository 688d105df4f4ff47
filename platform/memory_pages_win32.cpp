#include "platform/memory_pages.h"

#include <windows.h>

namespace platform {

// Large pages need a privilege that programs do not have by default; ordinary pages it is.
void* MapPages(std::size_t size) { return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void UnmapPages(void* pages, std::size_t) { ::VirtualFree(pages, 0, MEM_RELEASE); }

void ReturnFreeHeap() { ::HeapCompact(::GetProcessHeap(), 0); }

}  // namespace platform
