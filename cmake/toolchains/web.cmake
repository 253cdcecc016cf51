# WebAssembly with Debian's emscripten, for the page in build/web. The
# programs and the study tools throw and catch C++ exceptions (a study
# catches each faulting step), which emscripten leaves out unless asked:
# WebAssembly's own exceptions, which cost nothing where nothing is thrown
# (emulated ones cost a study a third of its time).
set(RECOUT_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${RECOUT_EMSCRIPTEN_TOOLCHAIN})
  message(FATAL_ERROR "The web preset needs Debian's emscripten (apt-get install emscripten): "
    "${RECOUT_EMSCRIPTEN_TOOLCHAIN} is missing")
endif()
include(${RECOUT_EMSCRIPTEN_TOOLCHAIN})
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
