// SPDX-License-Identifier: MIT
// std::align for the module. libc++ keeps it in an object that also brings its stdio, and
// with it imports of WASI calls that a browser does not provide; the module links no libc++
// and takes this definition, as <memory> declares it.
#include <stddef.h>
#include <stdint.h>

#include <memory>

namespace std {
inline namespace __2 {

void* align(size_t alignment, size_t size, void*& place, size_t& room)
{
    const size_t skip = (alignment - reinterpret_cast<uintptr_t>(place) % alignment) % alignment;
    if (size > room || skip > room - size) return nullptr;
    place = static_cast<char*>(place) + skip;
    room -= skip;
    return place;
}

}  // namespace __2
}  // namespace std
