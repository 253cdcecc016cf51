# cmake -DPAGE=IN -DOUTPUT=OUT -DTOOL=PROGRAM -P InstalledText.cmake: a
# manual page or the changelog as it is installed. OUT ending in .gz is IN
# compressed by gzip (-n: no name or time in the file, so two builds give
# the same bytes); OUT ending in .txt is a manual page as plain UTF-8 text,
# laid out by groff, for systems without man.
if(OUTPUT MATCHES "\\.gz$")
  execute_process(COMMAND ${TOOL} -9 -n -c ${PAGE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
else()
  # -k reads the page as UTF-8; the grotty options turn off every overstrike.
  execute_process(COMMAND ${TOOL} -k -man -Tutf8 -P-cbou ${PAGE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${TOOL} failed on ${PAGE}: ${status}")
endif()
