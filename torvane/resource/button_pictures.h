// The flat buttons' small pictures (made at build time from the Tango theme): the colour of their clear pixels.
#pragma once

#include <windows.h>

namespace torvane {

inline constexpr COLORREF kButtonPictureMask = RGB(255, 0, 255);

}  // namespace torvane
