# The compile options of this project's own targets: the warnings, and the
# floating-point rules every printed digit depends on (no contraction into
# fused multiply-adds, no fast-math). They are set on each target, not on
# the directory or the build, so a parent project that takes this one by
# add_subdirectory or FetchContent keeps its own.
if(MSVC)
  set(RECOUT_OWN_OPTIONS /W4 /fp:precise /utf-8 /permissive-)
else()
  set(RECOUT_OWN_OPTIONS -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
endif()
# g++ 12 reports false overlaps in inlined std::string concatenation
# (GCC bug 105329); the warning says nothing about this code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND RECOUT_OWN_OPTIONS -Wno-restrict)
endif()
if(RECOUT_WARNINGS_AS_ERRORS)
  list(APPEND RECOUT_OWN_OPTIONS $<IF:$<BOOL:${MSVC}>,/WX,-Werror>)
endif()

# recout_own_flags(DIRECTORY): the options above on every target that
# compiles code in DIRECTORY and the directories below it that belong to
# this project (not GoogleTest's sources, which a cross build adds).
function(recout_own_flags directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${RECOUT_OWN_OPTIONS})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" NORMALIZE ours)
    if(ours)
      recout_own_flags(${subdirectory})
    endif()
  endforeach()
endfunction()
