// Whether drawing gives back every GDI object it makes. The system here has no count of a process's GDI objects
// (GetGuiResources is a stub under Wine), so the test watches the handle table instead: a leak occupies table
// entries for good, so the entries that a fixed number of new objects take climb past where they were before.
#pragma once

namespace gui_test {

// The highest handle-table entry among `probes` brushes made at once (and deleted again).
long GdiHandleHighWater(int probes = 3000);

}  // namespace gui_test
