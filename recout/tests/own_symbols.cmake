# Fails unless every symbol the archive ARCHIVE defines for the linker (its
# strong external symbols, as NM lists them) is in namespace recout: a
# user's program with a function of the same name must never take the
# library's place, nor the library a user's.
execute_process(COMMAND ${NM} -C --defined-only -g ${ARCHIVE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${ARCHIVE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(foreign)
set(own 0)
foreach(line ${lines})
  # "ADDRESS TYPE NAME": the strong kinds are code, data, bss and read-only
  # data; weak, common and local symbols are no one's to take.
  if(NOT line MATCHES "^[0-9a-fA-F]+ [TDBR] (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  # A local helper of the object format (.refptr., .weak.) is no name a
  # program can give.
  if(name MATCHES "^\\.")
    continue()
  endif()
  # AddressSanitizer's indicator of one of the library's globals carries that
  # global's mangled name.
  if(name MATCHES "^((typeinfo name|typeinfo|vtable|VTT|guard variable|TLS init function|TLS wrapper function|construction vtable) for )?recout::"
     OR name MATCHES "^__odr_asan[._]_ZN6recout")
    math(EXPR own "${own} + 1")
  else()
    list(APPEND foreign "${name}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign "\n  " names)
  message(FATAL_ERROR "${ARCHIVE} defines symbols outside namespace recout:\n  ${names}")
endif()
if(own EQUAL 0)
  message(FATAL_ERROR "no symbol of recout found in ${ARCHIVE}: the listing was not read")
endif()
message(STATUS "${own} symbols, all in namespace recout")
