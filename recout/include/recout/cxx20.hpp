// recout's headers are C++20 (consteval, concepts): an older language mode
// gets this one error, and compilation stops before C++20 syntax would add
// others.
#pragma once

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "recout needs C++20: compile with -std=c++20 (/std:c++20), or with the flags of pkg-config --cflags recout, or link CMake's recout::recout"
#include "recout needs C++20"  // a name no file has: the compiler stops here
#endif
