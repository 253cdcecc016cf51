# cmake -DPAGE=IN -DOUTPUT=OUT -DTOOL=PROGRAM -P InstalledText.cmake: a
# manual page or the changelog as it is installed. OUT ending in .gz is IN
# compressed by gzip (-n: no name or time in the file, so two builds give
# the same bytes); OUT ending in .txt is a manual page as plain UTF-8 text,
# laid out by groff, for systems without man.
if(OUTPUT MATCHES "\\.gz$")
  execute_process(COMMAND ${TOOL} -9 -n -c ${PAGE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
else()
  # -k reads the page as UTF-8; the grotty options turn off every overstrike;
  # HY=0 hyphenates nothing, so that every word stays whole for a search,
  # and a word longer than its line (a CSV's line of column names) stands
  # whole past the margin without a warning (-Wbreak).
  execute_process(COMMAND ${TOOL} -k -man -Tutf8 -P-cbou -rHY=0 -Wbreak ${PAGE} OUTPUT_FILE ${OUTPUT}
    RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${TOOL} failed on ${PAGE}: ${status}")
endif()
