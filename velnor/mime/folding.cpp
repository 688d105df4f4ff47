/*
 * Keeps one process-wide switch, off at start, that threads can read and set without a lock.
 */
#include "velnor/mime/folding.h"

#include <atomic>

namespace velnor {

namespace {
std::atomic<bool> folding_enabled{false};
}

// Relaxed order covers the flag alone: seeing it on does not make the setting thread's earlier
// writes visible.
bool FoldingEnabled() { return folding_enabled.load(std::memory_order_relaxed); }
void EnableFolding() { folding_enabled.store(true, std::memory_order_relaxed); }
void SetFoldingEnabled(bool on) { folding_enabled.store(on, std::memory_order_relaxed); }

}  // namespace velnor
