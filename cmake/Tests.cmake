# recout_discover_tests(TARGET): the GoogleTest cases of TARGET as CTest
# tests, each stopped after two minutes: a program that hangs fails its test
# instead of holding up the run.
function(recout_discover_tests target)
  gtest_discover_tests(${target} PROPERTIES TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endfunction()
