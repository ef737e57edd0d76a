# Cross build for 32-bit Windows with mingw-w64 from a Linux machine:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# A 32-bit runtime loads only a 32-bit StartScreen.ocx.
set(STARTSCREEN_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
