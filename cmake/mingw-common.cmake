# What the two MinGW-w64 toolchain files share; they set KEMLOG_MINGW_TRIPLET first.
# The -posix compilers: with the win32 thread model std::thread and std::mutex are missing.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KEMLOG_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEMLOG_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEMLOG_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${KEMLOG_MINGW_TRIPLET}-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${KEMLOG_MINGW_TRIPLET}-ranlib CACHE FILEPATH "ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${KEMLOG_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no MinGW runtime DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
