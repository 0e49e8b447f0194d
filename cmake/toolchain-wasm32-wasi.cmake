# SPDX-License-Identifier: MIT
# WebAssembly (wasm32) with Debian's clang, lld and wasi-libc: the module of bindings/js.
# cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-wasm32-wasi.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(ECC200_WASM ON)

find_program(ECC200_WASM_CLANG NAMES clang-14 clang REQUIRED)
find_program(ECC200_WASM_CLANGXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${ECC200_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${ECC200_WASM_CLANGXX})
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The compilers' checks compile only: a module has no main for a test program to link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
