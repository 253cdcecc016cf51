# add_report_program(NAME LIBRARY): a program of a family, built from
# NAME.cpp and linked with the family's LIBRARY and the programs' options.
#
# The C++ run-time is linked statically by default: loading the shared
# libstdc++ costs more than the whole calculation of a program.
# RECOUT_STATIC links everything statically, the C library too, so that a
# run costs its calculation and hardly any start-up.
option(RECOUT_STATIC_CXX_RUNTIME "Link the programs with the static C++ run-time" ON)
option(RECOUT_STATIC "Link the programs fully statically" OFF)

function(add_report_program name library)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${library} recout_program_options)
  if(RECOUT_STATIC)
    target_link_options(${name} PRIVATE -static)
  elseif(RECOUT_STATIC_CXX_RUNTIME)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# program_paths(TARGET PROGRAM...): compiles TARGET with the path of each
# PROGRAM as a macro named like it in upper case, without the prefix
# recout_ (recout-plot: RECOUT_PLOT, recout_report_probe: REPORT_PROBE)
# and builds the programs first, for tests that run them.
function(program_paths target)
  foreach(program ${ARGN})
    string(REGEX REPLACE "^recout_" "" macro ${program})
    string(TOUPPER ${macro} macro)
    string(REPLACE "-" "_" macro ${macro})
    target_compile_definitions(${target} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
  endforeach()
  add_dependencies(${target} ${ARGN})
endfunction()
