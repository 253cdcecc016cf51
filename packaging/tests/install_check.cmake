# The install as a user meets it, one check per MODE:
#
#   files         both components installed into prefixes of their own hold
#                 exactly the files of packaging/installed-files, and the
#                 documents their manual pages name, in that prefix
#   find_package  a user's program built by find_package(recout) against the
#                 dev component alone, and run
#   pkg_config    the same program built by the flags of recout.pc alone,
#                 on a compiler whose language is older than C++20 unless
#                 the flags ask for it, and a shared library of one's own
#   package       the Debian packages made by CPack: their control fields and
#                 their files
#   zip           the Windows zip, both components in one folder (installed
#                 here, or the unpacked zip ZIP): its files, the page of the
#                 web build WEB among them, its read-me plain ASCII text with
#                 CR LF line ends, every path and link that its documents
#                 name, no device, command or status that Windows lacks in
#                 its texts and no word hyphenated in its manual pages, and
#                 every file that its page loads
#
#   cmake -DMODE=... -DBUILD=... -DSOURCE=... -DWORK=... -DCONFIG=...
#         -DLIBDIR=... -DCXX=... [-DUSER_FLAGS=...] [-DPKG_CONFIG=...]
#         [-DDPKG_DEB=... -DDPKG_SHLIBDEPS=...] [-DZIP=...] [-DWEB=...] -P install_check.cmake
#
# USER_FLAGS are the compiler flags a user adds. The programs built here
# see only the install: their recout headers are checked to come from it,
# so that a copy in /usr/include cannot stand in for a header the install
# left out. A check that cannot run here prints "SKIPPED:" and the reason.

cmake_minimum_required(VERSION 3.25)
cmake_path(ABSOLUTE_PATH WORK)  # the commands run here are given it from other folders
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(TOLOWER "${CONFIG}" config)
if(config STREQUAL "")
  set(config noconfig)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The listed files of `component`, with `libdir` for LIBDIR.
function(listed component libdir result)
  file(STRINGS ${SOURCE}/packaging/installed-files lines REGEX "^${component} ")
  set(files)
  foreach(line ${lines})
    string(REGEX REPLACE "^${component} " "" path "${line}")
    string(REPLACE "LIBDIR" "${libdir}" path "${path}")
    string(REPLACE "CONFIG" "${config}" path "${path}")
    list(APPEND files "${path}")
  endforeach()
  list(SORT files)
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# Fails unless `got` and `expected` hold the same paths.
function(same_files what got expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${got})
  set(unlisted ${got})
  list(REMOVE_ITEM unlisted ${expected})
  if(missing OR unlisted)
    list(JOIN missing "\n  " m)
    list(JOIN unlisted "\n  " u)
    message(FATAL_ERROR "${what}:\nmissing:\n  ${m}\nnot in packaging/installed-files:\n  ${u}")
  endif()
endfunction()

function(install_component component prefix)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component ${component} --config ${CONFIG})
endfunction()

# The consumer's report, byte for byte: its heading "Треть" in code page
# 866 and two reals.
set(expected_report "2092e0a5e2ec202020332e333333333333452d30312020202020202020322e3530303030300d0a")

function(check_report file)
  file(READ ${file} bytes HEX)
  if(NOT bytes STREQUAL expected_report)
    message(FATAL_ERROR "${file} holds ${bytes}, not ${expected_report}")
  endif()
endfunction()

# Every recout header in the dependency files `depfiles` lies in `prefix`.
function(check_headers prefix)
  set(headers)
  foreach(depfile ${ARGN})
    file(READ ${depfile} text)
    string(REGEX MATCHALL "[^ \t\n\\\\:]*/recout/[a-z0-9_]+\\.hpp" found "${text}")
    list(APPEND headers ${found})
  endforeach()
  if(NOT headers)
    message(FATAL_ERROR "no recout header in ${ARGN}: the dependencies were not read")
  endif()
  foreach(header ${headers})
    file(REAL_PATH ${header} real)
    file(REAL_PATH ${prefix} real_prefix)
    string(FIND "${real}" "${real_prefix}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "the program read ${header}, which is not the install's")
    endif()
  endforeach()
endfunction()

if(MODE STREQUAL "files")
  foreach(component tools dev)
    install_component(${component} ${WORK}/${component})
    file(GLOB_RECURSE got RELATIVE ${WORK}/${component} LIST_DIRECTORIES false ${WORK}/${component}/*)
    list(SORT got)
    listed(${component} ${LIBDIR} expected)
    same_files("the ${component} component" "${got}" "${expected}")
    # The documents that its manual pages name are where this install put
    # them, in whatever prefix it was given.
    set(prefix ${WORK}/${component})
    set(named 0)
    foreach(page ${got})
      if(NOT page MATCHES "^share/man/man[1-9]/")
        continue()
      endif()
      if(page MATCHES "\\.gz$")
        find_program(GZIP gzip REQUIRED)
        run(${GZIP} -dc ${prefix}/${page})
        set(text "${out}")
      else()
        file(READ ${prefix}/${page} text)
      endif()
      string(REGEX MATCHALL "\n\\.I \\\\%/[^\n,]+" paths "${text}")
      foreach(path ${paths})
        string(REGEX REPLACE "^\n\\.I \\\\%" "" path "${path}")
        string(REPLACE "\\-" "-" path "${path}")
        if(NOT EXISTS "${path}")
          message(FATAL_ERROR "${page}, installed into ${prefix}, names ${path}, which is not there")
        endif()
        math(EXPR named "${named} + 1")
      endforeach()
    endforeach()
    if(named EQUAL 0)
      message(FATAL_ERROR "the ${component} component's manual pages name no document: the search is broken")
    endif()
  endforeach()
  # The copyright file grants the MIT licence in LICENSE's own words.
  file(READ ${SOURCE}/LICENSE licence)
  string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" grant "${licence}")
  string(REGEX REPLACE "\n+$" "" grant "${grant}")
  string(REGEX REPLACE "\n\n" "\n.\n" grant "${grant}")
  string(REGEX REPLACE "\n" "\n " grant " ${grant}")
  foreach(file tools/share/doc/recout-tools/copyright dev/share/doc/librecout-dev/copyright)
    file(READ ${WORK}/${file} copyright)
    string(FIND "${copyright}" "License: Expat\n${grant}\n" at)
    if(at EQUAL -1 OR NOT copyright MATCHES "Copyright: 2026 the recout authors\n")
      message(FATAL_ERROR "${file} does not grant the MIT licence of LICENSE:\n${copyright}")
    endif()
  endforeach()

elseif(MODE STREQUAL "find_package")
  install_component(dev ${WORK}/prefix)
  run(${CMAKE_COMMAND} -S ${SOURCE}/recout/tests/users/installed -B ${WORK}/consumer -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
      "-DCMAKE_CXX_FLAGS=${USER_FLAGS}")
  file(STRINGS ${WORK}/consumer/CMakeCache.txt found REGEX "^recout_DIR:")
  if(NOT found STREQUAL "recout_DIR:PATH=${WORK}/prefix/${LIBDIR}/cmake/recout")
    message(FATAL_ERROR "find_package(recout) found another package: ${found}")
  endif()
  run(${CMAKE_COMMAND} --build ${WORK}/consumer)
  file(READ ${WORK}/consumer/compile_commands.json commands)
  if(NOT commands MATCHES "-ffp-contract=off")
    message(FATAL_ERROR "the package does not give its users -ffp-contract=off:\n${commands}")
  endif()
  file(GLOB_RECURSE depfiles ${WORK}/consumer/*.o.d)
  check_headers(${WORK}/prefix ${depfiles})
  execute_process(COMMAND ${WORK}/consumer/consumer out.txt WORKING_DIRECTORY ${WORK}/consumer RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the consumer ended with ${status}")
  endif()
  check_report(${WORK}/consumer/out.txt)
  # The example program the install carries, built from where it lies.
  set(example ${WORK}/prefix/share/doc/librecout-dev/examples)
  run(${CMAKE_COMMAND} -S ${example} -B ${WORK}/example -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "-DCMAKE_CXX_FLAGS=${USER_FLAGS}")
  run(${CMAKE_COMMAND} --build ${WORK}/example)
  execute_process(COMMAND ${WORK}/example/cooling cooling.txt WORKING_DIRECTORY ${WORK}/example RESULT_VARIABLE status)
  set(size 0)
  if(EXISTS ${WORK}/example/cooling.txt)
    file(SIZE ${WORK}/example/cooling.txt size)
  endif()
  if(NOT status EQUAL 0 OR size EQUAL 0)
    message(FATAL_ERROR "the installed example ended with ${status} and a report of ${size} bytes")
  endif()
  # And its test, which runs the report in memory, with the GoogleTest that
  # this build's own tests found.
  if(NOT EXISTS ${WORK}/example/cooling_test)
    message(FATAL_ERROR "the installed example built no test: its CMakeLists.txt found no GoogleTest")
  endif()
  run(${CMAKE_CTEST_COMMAND} --test-dir ${WORK}/example --output-on-failure --no-tests=error)

elseif(MODE STREQUAL "pkg_config")
  if(NOT PKG_CONFIG)
    message("SKIPPED: pkg-config is not installed")
    return()
  endif()
  install_component(dev ${WORK}/prefix)
  # The install's own file and no other.
  set(environment ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${WORK}/prefix/${LIBDIR}/pkgconfig PKG_CONFIG_PATH=)
  run(${environment} ${PKG_CONFIG} --cflags recout)
  string(STRIP "${out}" cflags)
  run(${environment} ${PKG_CONFIG} --libs recout)
  string(STRIP "${out}" libs)
  if(NOT " ${cflags} " MATCHES " -ffp-contract=off ")
    message(FATAL_ERROR "recout.pc does not give its users -ffp-contract=off: ${cflags}")
  endif()
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  separate_arguments(user_flags UNIX_COMMAND "${USER_FLAGS}")
  # The user's compiler as g++ 12 and clang++ 14 are, whose own language is
  # older than C++20: `g++ app.cpp $(pkg-config --cflags --libs recout)`
  # with nothing else must build. Without the language that recout.pc asks
  # for, that compiler refuses the program: it is the flags that build it.
  set(older -std=gnu++17)
  set(other_cflags ${cflags})
  list(FILTER other_cflags EXCLUDE REGEX "^-std=")
  execute_process(COMMAND ${CXX} ${older} ${user_flags} ${other_cflags} -fsyntax-only
      ${SOURCE}/recout/tests/users/consumer.cpp RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT "${out}${err}" MATCHES "recout needs C\\+\\+20")
    message(FATAL_ERROR "${CXX} ${older} builds a user's program without the flags of recout.pc (${status}):\n${out}${err}")
  endif()
  run(${CXX} ${older} ${user_flags} ${cflags} -MD -MF ${WORK}/consumer.d ${SOURCE}/recout/tests/users/consumer.cpp
      -o ${WORK}/consumer ${libs})
  check_headers(${WORK}/prefix ${WORK}/consumer.d)
  execute_process(COMMAND ${WORK}/consumer out.txt WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the consumer ended with ${status}")
  endif()
  check_report(${WORK}/out.txt)
  # A shared library of the user's own that writes through the archive,
  # which must be position-independent code for it, used by a program.
  run(${CXX} ${older} ${user_flags} ${cflags} -shared -fPIC ${SOURCE}/recout/tests/shared_user.cpp
      -o ${WORK}/libshared_user.so ${libs})
  run(${CXX} -std=c++20 ${user_flags} ${SOURCE}/recout/tests/shared_user_probe.cpp -L${WORK} -lshared_user
      -Wl,-rpath,${WORK} -o ${WORK}/shared_user_probe)
  execute_process(COMMAND ${WORK}/shared_user_probe shared.txt WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the shared library's program ended with ${status}")
  endif()
  # " from a shared library   2.500000E-01" and CR LF.
  file(READ ${WORK}/shared.txt bytes HEX)
  if(NOT bytes STREQUAL "2066726f6d206120736861726564206c696272617279202020322e353030303030452d30310d0a")
    message(FATAL_ERROR "the shared library's program wrote ${bytes}")
  endif()

elseif(MODE STREQUAL "package")
  if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
    message("SKIPPED: dpkg-deb and dpkg-shlibdeps (dpkg-dev) are not installed")
    return()
  endif()
  run(${CMAKE_COMMAND} -E chdir ${WORK} cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK})
  # name, section, recommended ("none": no such field), component
  foreach(package "recout-tools;electronics;gnuplot-nox;tools" "librecout-dev;libdevel;none;dev")
    list(GET package 0 name)
    list(GET package 1 section)
    list(GET package 2 recommends)
    list(GET package 3 component)
    file(GLOB deb ${WORK}/${name}_*.deb)
    if(NOT deb)
      message(FATAL_ERROR "CPack made no package ${name}")
    endif()
    foreach(field Section Recommends)
      run(${DPKG_DEB} -f ${deb} ${field})
      string(STRIP "${out}" value)
      set(want ${section})
      if(field STREQUAL "Recommends")
        set(want "${recommends}")
        if(want STREQUAL "none")
          set(want "")
        endif()
      endif()
      if(NOT value STREQUAL want)
        message(FATAL_ERROR "${name}: ${field} is '${value}', not '${want}'")
      endif()
    endforeach()
    # The files, under /usr, as an install of the component gives them.
    run(${DPKG_DEB} -c ${deb})
    string(REPLACE "\n" ";" entries "${out}")
    set(got)
    foreach(entry ${entries})
      # Files and links, whose modes begin with - and l; not directories.
      if(entry MATCHES "^[-l].* \\./usr/([^ ]*)( -> .*)?$")
        list(APPEND got ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(SORT got)
    listed(${component} ${LIBDIR} expected)
    same_files("the package ${name}" "${got}" "${expected}")
  endforeach()

elseif(MODE STREQUAL "zip")
  # The page as the web build WEB installs it, which the zip holds in web/
  # but for run.mjs.
  string(CONCAT how "build the web preset (cmake --preset web && cmake --build --preset web), "
    "or name its build with -DRECOUT_WEB_BUILD=DIR")
  set(status 1)
  if(EXISTS "${WEB}/cmake_install.cmake")
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${WEB} --prefix ${WORK}/page
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT status EQUAL 0)
    if(NOT ZIP)
      message("SKIPPED: the zip carries the page, and '${WEB}' holds no page built: ${how}")
      return()
    endif()
    message(FATAL_ERROR "the zip's page cannot be checked: '${WEB}' holds no page built")
  endif()
  file(GLOB_RECURSE page RELATIVE ${WORK}/page/share/recout/web LIST_DIRECTORIES false ${WORK}/page/share/recout/web/*)
  list(REMOVE_ITEM page run.mjs)
  list(TRANSFORM page PREPEND web/)

  set(zip ${ZIP})
  if(NOT zip)
    set(zip ${WORK}/zip)
    install_component(tools ${zip})
    install_component(dev ${zip})
  endif()
  file(GLOB_RECURSE got RELATIVE ${zip} LIST_DIRECTORIES false ${zip}/*)
  list(SORT got)
  listed(zip lib expected)
  list(REMOVE_ITEM expected web/PAGE)
  list(APPEND expected ${page})
  same_files("the Windows zip" "${got}" "${expected}")

  # The read-me opens as it is in Notepad and types as it is on a console
  # at any code page: printable ASCII, every line ending in CR LF.
  # (file(READ) takes away CRs: the bytes are read as hex.)
  file(READ ${zip}/README.txt readme HEX)
  string(LENGTH "${readme}" length)
  set(previous "none")
  foreach(at RANGE 0 ${length} 2)
    if(at EQUAL length)
      break()
    endif()
    string(SUBSTRING "${readme}" ${at} 2 byte)
    math(EXPR offset "${at} / 2")
    if((byte STREQUAL "0a" AND NOT previous STREQUAL "0d") OR (previous STREQUAL "0d" AND NOT byte STREQUAL "0a"))
      message(FATAL_ERROR "README.txt has a line that does not end in CR LF (at byte ${offset})")
    endif()
    if(NOT byte MATCHES "^(0a|0d|[2-6][0-9a-f]|7[0-9a-e])$")
      message(FATAL_ERROR "README.txt holds the byte 0x${byte}, not printable ASCII (at byte ${offset})")
    endif()
    set(previous ${byte})
  endforeach()
  if(NOT previous STREQUAL "0a")
    message(FATAL_ERROR "README.txt does not end in CR LF")
  endif()

  # Every path a text of the zip names in the zip's own folders (bin\, doc\,
  # man\, lib\, include\, examples\, web\, or after the zip's name with
  # either separator), and every relative link and picture of its Markdown
  # documents, is there. No Debian path is named.
  file(GLOB texts ${zip}/README.txt ${zip}/man/*.txt)
  set(folders "bin|doc|man|lib|include|examples|web")
  set(named 0)
  foreach(text ${texts})
    file(READ ${text} content)
    file(RELATIVE_PATH name ${zip} ${text})
    if(content MATCHES "/usr/(share|lib|include)")
      message(FATAL_ERROR "${name} names a Debian path: ${CMAKE_MATCH_0}")
    endif()
    # Nor what Windows does not have: a POSIX device, iconv or sed, a text
    # quoted as the POSIX shell quotes it, or the status of a program that
    # a signal ended (a write to a pipe whose reader had gone fails there as
    # any other write does).
    if(content MATCHES "/dev/[a-z]+|iconv|sed -i|--[a-z]+ '|\n +1(41|53) ")
      string(STRIP "${CMAKE_MATCH_0}" what)
      message(FATAL_ERROR "${name} names ${what}, which Windows does not have")
    endif()
    # A word stays whole, to be found by a search in Notepad: no line ends
    # in a hyphen (U+2010) that the layout put into a word.
    if(content MATCHES "[^\n ]*‐\n")
      message(FATAL_ERROR "${name} breaks a word across two lines: ${CMAKE_MATCH_0}")
    endif()
    string(REGEX MATCHALL "([ (\"\n])(${folders})\\\\([-A-Za-z0-9_.\\\\]*[A-Za-z0-9_])?" paths "${content}")
    string(REGEX MATCHALL "recout-[0-9.]+-windows-x64[\\\\/]([-A-Za-z0-9_./\\\\]*[A-Za-z0-9_])" within "${content}")
    # As a list, with / for \, whose place before a ; would hide the ;.
    string(REPLACE "\\" "/" paths "${paths};${within}")
    foreach(path ${paths})
      string(REGEX REPLACE "^[ (\"\n]" "" path "${path}")
      string(REGEX REPLACE "^recout-[0-9.]+-windows-x64/" "" path "${path}")
      if(NOT EXISTS "${zip}/${path}")
        message(FATAL_ERROR "${name} names ${path}, which the zip does not hold")
      endif()
      math(EXPR named "${named} + 1")
    endforeach()
  endforeach()
  file(GLOB_RECURSE documents ${zip}/*.md)
  foreach(document ${documents})
    file(READ ${document} content)
    file(RELATIVE_PATH name ${zip} ${document})
    get_filename_component(folder ${document} DIRECTORY)
    string(REGEX MATCHALL "\\]\\([^)#]+" links "${content}")
    # Without the ]( before each, which would stop the list's ; from parting them.
    string(REPLACE "](" "" links "${links}")
    foreach(target ${links})
      if(target MATCHES "^[a-z]+:")
        continue()
      endif()
      if(NOT EXISTS "${folder}/${target}")
        message(FATAL_ERROR "${name} links ${target}, which the zip does not hold")
      endif()
      math(EXPR named "${named} + 1")
    endforeach()
  endforeach()
  # And every file that a page of the zip loads by its name (its scripts,
  # its style sheet).
  file(GLOB_RECURSE pages ${zip}/*.html)
  foreach(html ${pages})
    file(READ ${html} content)
    file(RELATIVE_PATH name ${zip} ${html})
    get_filename_component(folder ${html} DIRECTORY)
    string(REGEX MATCHALL "(src|href)=\"[^\"#?]+" links "${content}")
    string(REGEX REPLACE "(src|href)=\"" "" links "${links}")
    foreach(target ${links})
      if(target MATCHES "^[a-z]+:")
        continue()
      endif()
      if(NOT EXISTS "${folder}/${target}")
        message(FATAL_ERROR "${name} loads ${target}, which the zip does not hold")
      endif()
      math(EXPR named "${named} + 1")
    endforeach()
  endforeach()
  if(named LESS 10)
    message(FATAL_ERROR "only ${named} paths and links were found in the zip's documents: the search is broken")
  endif()

else()
  message(FATAL_ERROR "no such MODE: ${MODE}")
endif()
