/* SPDX-License-Identifier: MIT */
/* The one piece of the C++ runtime the core needs in the Windows DLL: the guards of its
 * function-local statics (the placement plans, built on first use). */
#include <windows.h>

#include <stdint.h>

/* One-time construction of function-local statics, the guards of the Itanium C++ ABI that GCC
 * emits: byte 0 of the 64-bit guard turns 1 once the object is built, and the compiler calls
 * these functions only while it reads 0. The C++ runtime's own guards would link its
 * exception machinery and its start-up allocation into the DLL; these take one statically
 * initialised lock instead, which the building thread may take again when one static's
 * construction needs another. */
static SRWLOCK guardLock = SRWLOCK_INIT;
static volatile DWORD guardOwner; /* thread that holds guardLock, 0 when free */
static int32_t guardDepth;        /* nested acquisitions by guardOwner */

int __cxa_guard_acquire(int64_t* guard);
void __cxa_guard_release(int64_t* guard);
void __cxa_guard_abort(int64_t* guard);

int __cxa_guard_acquire(int64_t* guard)
{
    DWORD self = GetCurrentThreadId();
    if (guardOwner == self) {
        guardDepth++;
    } else {
        AcquireSRWLockExclusive(&guardLock);
        guardOwner = self;
        guardDepth = 0;
    }
    if (__atomic_load_n((char*)guard, __ATOMIC_ACQUIRE) == 0) return 1;
    __cxa_guard_abort(guard);
    return 0;
}

void __cxa_guard_release(int64_t* guard)
{
    __atomic_store_n((char*)guard, 1, __ATOMIC_RELEASE);
    __cxa_guard_abort(guard);
}

void __cxa_guard_abort(int64_t* guard)
{
    (void)guard;
    if (guardDepth > 0) {
        guardDepth--;
        return;
    }
    guardOwner = 0;
    ReleaseSRWLockExclusive(&guardLock);
}
