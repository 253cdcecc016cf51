# The part of a user's own project that is the same however it takes recout
# into its build (add_subdirectory or FetchContent): it must get the library
# as recout::recout, as find_package gives it, and nothing else of the
# project's: no build type, no tests, programs or benchmarks, and no
# compile option on a target of its own that does not use recout.
if(CMAKE_BUILD_TYPE)
  message(FATAL_ERROR "recout set the parent's build type: ${CMAKE_BUILD_TYPE}")
endif()
foreach(target heatquad1 transient4 recout-plot heatquad-study recout_tests render_bench testkit recout_man_pages)
  if(TARGET ${target})
    message(FATAL_ERROR "recout configured ${target} in a parent that did not ask for it")
  endif()
endforeach()

enable_testing()
add_executable(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer.cpp)
target_link_libraries(consumer PRIVATE recout::recout)
add_test(NAME consumer.writes_its_report COMMAND consumer out.txt)

add_executable(unrelated ${CMAKE_CURRENT_LIST_DIR}/unrelated.cpp)
add_test(NAME unrelated.runs COMMAND unrelated)
# Nothing of recout's lands on the parent's own target or its directory.
foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_OPTIONS LINK_LIBRARIES)
  get_target_property(value unrelated ${property})
  if(value)
    message(FATAL_ERROR "recout put ${property} \"${value}\" on the parent's own target")
  endif()
  get_directory_property(value ${property})
  if(value)
    message(FATAL_ERROR "recout put ${property} \"${value}\" on the parent's directory")
  endif()
endforeach()
