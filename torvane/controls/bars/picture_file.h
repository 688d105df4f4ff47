// Pictures for the header bar: PNG and BMP files decoded by the system's imaging component (WIC) into a 32-bit
// section with premultiplied alpha, ready for AlphaBlend.
#pragma once

#include "platform/ui/gdi.h"

#include <string_view>

// The picture at a path of the core (UTF-8, as on this system) into *picture; FALSE, and *picture empty, when it
// cannot be read or decoded.
BOOL LoadPictureFile(std::string_view path, CBitmap* picture);

// Draws a premultiplied 32-bit bitmap at (x, y), stretched to width x height (-1: its own size), blended by alpha.
void DrawPremultiplied(HDC dc, HBITMAP bitmap, int x, int y, int width = -1, int height = -1);
