// FoldingEnabled: once the first message has been encoded, stored header values fold at 76 columns and decoded
// ones unfold. The library only ever turns it on.
#pragma once

namespace velnor {

bool FoldingEnabled();
void EnableFolding();
// For tests that need the state before the first message encoding.
void SetFoldingEnabled(bool on);

}  // namespace velnor
