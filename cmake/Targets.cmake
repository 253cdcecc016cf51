# Every target that a parent build can see carries the project's prefix,
# while the tests and the scripts run the project's own test and benchmark
# programs by their plain names: recout_executable(NAME SOURCE...) makes
# the target recout_NAME, whose file is NAME.
function(recout_executable name)
  add_executable(recout_${name} ${ARGN})
  set_target_properties(recout_${name} PROPERTIES OUTPUT_NAME ${name})
endfunction()
