# WebAssembly with Debian's emscripten, for the page in build/web. The
# programs and the study tools throw and catch C++ exceptions (a study
# catches each faulting step), which emscripten leaves out unless asked:
# WebAssembly's own exceptions, which cost nothing where nothing is thrown
# (emulated ones cost a study a third of its time).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
