# 64-bit Windows, cross-built with MinGW-w64: the same code as the 32-bit programs, built to run its
# tests here under 64-bit Wine (this machine cannot run 32-bit programs).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KEMLOG_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all /usr/lib/wine/wine64)
