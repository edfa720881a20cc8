#pragma once
// <windows.h> for the Windows backend, without the macros that clash with the program's own names:
// min and max, and DrawText, which would rename Canvas::DrawText in every file that includes this
// header before the canvas.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DrawText
