# Compiles SOURCE with CXX and FLAGS (a ;-list), against the headers in
# INCLUDE, and fails unless the compiler refuses it with a message that
# holds each of EXPECTED (parts separated by |) and none that holds
# UNWANTED: what a user's mistake gets.
separate_arguments(flags NATIVE_COMMAND "${FLAGS}")
execute_process(COMMAND ${CXX} ${flags} -fsyntax-only -I${INCLUDE} ${SOURCE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(said "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, but must be refused")
endif()
string(REPLACE "|" ";" expected "${EXPECTED}")
foreach(part IN LISTS expected)
  string(FIND "${said}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiler's refusal of ${SOURCE} does not say \"${part}\":\n${said}")
  endif()
endforeach()
if(UNWANTED)
  string(FIND "${said}" "${UNWANTED}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the compiler's refusal of ${SOURCE} goes on to \"${UNWANTED}\":\n${said}")
  endif()
endif()
