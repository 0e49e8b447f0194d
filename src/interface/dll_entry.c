/* SPDX-License-Identifier: MIT */
/* The Windows DLL's load and unload entry. The library keeps no state to set up or tear
 * down, so the link names EcDllEntry as the entry point in place of the C runtime's start-up
 * code: loading and unloading run nothing but this function, which only reports success. */
#include <windows.h>

BOOL WINAPI EcDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
