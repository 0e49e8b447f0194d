# SPDX-License-Identifier: MIT
# Cross-builds the Windows DLL (64-bit) with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64):
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ECC200_MINGW_TRIPLET x86_64-w64-mingw32)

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

# MinGW-w64 GCC 12 for x86-64 stops with an internal compiler error (SEH unwind data) on
# -fstack-clash-protection, so the core's stack-clash probe check is answered "no" here:
# Windows already grows a thread's stack only through page-by-page probes (__chkstk_ms).
set(ECC200_HAVE_STACK_CLASH_PROTECTION OFF)
