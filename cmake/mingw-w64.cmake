# Cross build for 64-bit Windows with mingw-w64 from a Linux machine:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# (cmake/mingw-w64-i686.cmake is the same for 32-bit Windows.)
# The posix thread model of the compiler is preferred, so that the standard library's threads
# and clocks are complete; every program and the module are linked statically, so that they
# run without the compiler's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT STARTSCREEN_MINGW_PREFIX)
  set(STARTSCREEN_MINGW_PREFIX x86_64-w64-mingw32)
endif()
if(STARTSCREEN_MINGW_PREFIX MATCHES "^i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
find_program(STARTSCREEN_MINGW_CXX NAMES ${STARTSCREEN_MINGW_PREFIX}-g++-posix ${STARTSCREEN_MINGW_PREFIX}-g++ REQUIRED)
find_program(STARTSCREEN_MINGW_CC NAMES ${STARTSCREEN_MINGW_PREFIX}-gcc-posix ${STARTSCREEN_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${STARTSCREEN_MINGW_CXX})
set(CMAKE_C_COMPILER ${STARTSCREEN_MINGW_CC})
set(CMAKE_RC_COMPILER ${STARTSCREEN_MINGW_PREFIX}-windres)
# The type library of the module is built from IDL with the target's widl.
find_program(STARTSCREEN_WIDL NAMES ${STARTSCREEN_MINGW_PREFIX}-widl widl)

set(CMAKE_FIND_ROOT_PATH /usr/${STARTSCREEN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine when ctest is used from the cross build.
find_program(STARTSCREEN_WINE NAMES wine)
if(STARTSCREEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STARTSCREEN_WINE})
endif()
