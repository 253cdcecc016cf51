# recout_discover_tests(TARGET): the GoogleTest cases of TARGET as CTest
# tests, each stopped after two minutes: a program that hangs fails its test
# instead of holding up the run. Parameterised cases are named by their
# suites' name generators, never by the bytes of their parameters.
function(recout_discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES PROPERTIES TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endfunction()
