# SPDX-License-Identifier: MIT
# Cross-builds the Windows DLL (32-bit) with Debian's MinGW-w64 compilers
# (g++-mingw-w64-i686):
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ECC200_MINGW_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER ${ECC200_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ECC200_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${ECC200_MINGW_TRIPLET}-windres)

# Only the target's own headers and libraries; build tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ECC200_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here (the Windows host test) run under Wine when it is installed.
find_program(ECC200_WINE wine)
if(ECC200_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ECC200_WINE})
endif()
