#pragma once
// <windows.h> for the Windows backend, without the macros that clash with the program's own names:
// min and max, and DrawText, which would rename Canvas::DrawText to DrawTextW in every file that
// sees the macro before the canvas. Include this before platform/canvas.h (a file that included
// <windows.h> itself first still gets the macro for the canvas if it includes the canvas before this
// header); call the system's function as DrawTextW.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DrawText
