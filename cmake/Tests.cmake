# recout_discover_tests(TARGET): the GoogleTest cases of TARGET as CTest
# tests, each stopped after two minutes: a program that hangs fails its test
# instead of holding up the run. Parameterised cases are named by their
# suites' name generators, never by the bytes of their parameters.
function(recout_discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES PROPERTIES TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endfunction()

# recout_fuzz_target(NAME SOURCE... LINK LIBRARY...): the fuzz target
# recout_NAME_fuzz (the program NAME_fuzz), built from the sources beside
# its seed corpus, fuzz/corpus/NAME.
# `ctest -L fuzz` replays the corpus in every build. With RECOUT_FUZZ (clang,
# the code compiled with -fsanitize=fuzzer-no-link and the sanitizers) the
# target is a libFuzzer program that fuzzes from the corpus; in any other
# build a small driver replays it.
option(RECOUT_FUZZ "Link the fuzz targets with libFuzzer (clang)" OFF)
add_custom_target(recout_fuzz_targets)
function(recout_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "" "LINK")
  set(target recout_${name}_fuzz)
  recout_executable(${name}_fuzz ${fuzz_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${fuzz_LINK})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  if(RECOUT_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz.${name} COMMAND ${target} -runs=0 ${corpus})
  else()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testkit/fuzz_replay.cpp)
    add_test(NAME fuzz.${name} COMMAND ${target} ${corpus})
  endif()
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  add_dependencies(recout_fuzz_targets ${target})
endfunction()
