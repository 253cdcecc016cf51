# What an install puts where, in two parts: `tools`, the programs with their
# manual pages, and `dev`, the library for programs of one's own (headers,
# the static library, the CMake package and a pkg-config file). CPack makes
# the packages from them: on Linux a Debian package of each, recout-tools
# and librecout-dev; on Windows one zip of the tools.

set(RECOUT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

if(RECOUT_PROGRAMS)
  set(programs heatquad1 heatquad2 heatquad3 heatquad4 transient1 transient2 transient3 transient4 recout-plot)
  if(TARGET transient-study)
    list(APPEND programs heatquad-study transient-study)
  endif()
  install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
endif()
# recout_install_pages(COMPONENT DESTINATION PAGE...): the manual pages as
# the build made them. Their SEE ALSO names the documents in the prefix the
# build was configured with; an install into another (cmake --install
# --prefix DIR) writes each page anew from its source with DIR's folders,
# as the build makes it.
function(recout_install_pages component destination)
  set(sources)
  foreach(page ${ARGN})
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE "\\.gz$" "" name "${name}")
    list(APPEND sources ${PROJECT_BINARY_DIR}/doc/man/${name})
  endforeach()
  install(CODE "set(pages [==[${ARGN}]==])
set(sources [==[${sources}]==])
set(destination [==[${destination}]==])
set(datarootdir [==[${CMAKE_INSTALL_DATAROOTDIR}]==])
set(built_doc [==[${CMAKE_INSTALL_FULL_DATAROOTDIR}/doc/]==])
set(gzip [==[${RECOUT_GZIP}]==])
set(text_script [==[${PROJECT_SOURCE_DIR}/cmake/InstalledText.cmake]==])
set(staging [==[${PROJECT_BINARY_DIR}/doc/man/prefixed]==])" COMPONENT ${component})
  install(CODE [==[
    if(NOT IS_ABSOLUTE "${destination}")
      set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    set(doc "${datarootdir}/doc/")
    if(NOT IS_ABSOLUTE "${datarootdir}")
      set(doc "${CMAKE_INSTALL_PREFIX}/${datarootdir}/doc/")
    endif()
    if(doc STREQUAL built_doc)
      file(INSTALL DESTINATION "${destination}" TYPE FILE FILES ${pages})
    else()
      # The pages escape each - of a name (\-), as the build wrote them.
      string(REPLACE "-" "\\-" from "${built_doc}")
      string(REPLACE "-" "\\-" to "${doc}")
      # A folder of each destination's own, so that two installs at once
      # do not share one.
      string(SHA1 key "$ENV{DESTDIR}${destination}")
      set(staged "${staging}/${key}")
      file(REMOVE_RECURSE "${staged}")
      set(written)
      foreach(page source IN ZIP_LISTS pages sources)
        get_filename_component(name "${source}" NAME)
        file(READ "${source}" text)
        string(REPLACE "${from}" "${to}" text "${text}")
        file(WRITE "${staged}/source/${name}" "${text}")
        get_filename_component(installed "${page}" NAME)
        if(installed MATCHES "\\.gz$")
          execute_process(COMMAND "${CMAKE_COMMAND}" "-DPAGE=${staged}/source/${name}" "-DOUTPUT=${staged}/${installed}"
            "-DTOOL=${gzip}" -P "${text_script}" RESULT_VARIABLE status)
          if(NOT status EQUAL 0)
            message(FATAL_ERROR "${gzip} could not compress ${name} for ${CMAKE_INSTALL_PREFIX}")
          endif()
        else()
          file(RENAME "${staged}/source/${name}" "${staged}/${installed}")
        endif()
        list(APPEND written "${staged}/${installed}")
      endforeach()
      file(INSTALL DESTINATION "${destination}" TYPE FILE FILES ${written})
      file(REMOVE_RECURSE "${staged}")
    endif()
  ]==] COMPONENT ${component})
endfunction()

if(RECOUT_MAN)
  set(pages ${RECOUT_MAN_PAGES})
  if(NOT TARGET transient-study)
    list(FILTER pages EXCLUDE REGEX "-study[.]")
  endif()
  if(WIN32)
    install(FILES ${pages} DESTINATION man COMPONENT tools)
    install(FILES ${RECOUT_LIBRARY_PAGE} DESTINATION man COMPONENT dev)
  else()
    recout_install_pages(tools ${CMAKE_INSTALL_MANDIR}/man1 ${pages})
    recout_install_pages(dev ${CMAKE_INSTALL_MANDIR}/man3 ${RECOUT_LIBRARY_PAGE})
  endif()
endif()

install(TARGETS recout EXPORT recoutTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY recout/include/recout DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
include(CMakePackageConfigHelpers)
install(EXPORT recoutTargets NAMESPACE recout:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/recout COMPONENT dev)
configure_package_config_file(cmake/recoutConfig.cmake.in
  ${PROJECT_BINARY_DIR}/recoutConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/recout)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/recoutConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/recoutConfig.cmake ${PROJECT_BINARY_DIR}/recoutConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/recout COMPONENT dev)

# The pkg-config file finds the prefix from its own place, so it holds
# wherever the files are installed; folders given as absolute paths are
# named as they are.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(RECOUT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(RECOUT_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(RECOUT_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(RECOUT_PC_PREFIX "\${pcfiledir}/${to_prefix}")
  set(RECOUT_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(RECOUT_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
set(RECOUT_PC_DEFINITIONS "")
if(RECOUT_EVALUATE_IN_DOUBLE)
  set(RECOUT_PC_DEFINITIONS " -DRECOUT_EVALUATE_IN_DOUBLE")
endif()
# The libraries recout links, as recout::recout passes them on.
set(RECOUT_PC_LIBS "-lm -pthread")
if(WIN32)
  string(APPEND RECOUT_PC_LIBS " -lshell32 -lsynchronization")
endif()
configure_file(${RECOUT_PACKAGING_DIR}/recout.pc.in ${PROJECT_BINARY_DIR}/recout.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/recout.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The library's example program: its report, its program and its test.
set(RECOUT_EXAMPLE_FILES doc/example/CMakeLists.txt doc/example/cooling.hpp doc/example/cooling.cpp
  doc/example/main.cpp doc/example/cooling_test.cpp)
if(WIN32)
  # The zip's own read-me, plain text with CR LF line ends: what is in it
  # and how to use it on Windows.
  file(READ ${RECOUT_PACKAGING_DIR}/windows-readme.txt.in readme)
  string(CONFIGURE "${readme}" readme @ONLY)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  set(readme_file ${PROJECT_BINARY_DIR}/packaging/README.txt)
  set(written "")
  if(EXISTS ${readme_file})
    file(READ ${readme_file} written)
  endif()
  if(NOT written STREQUAL readme)
    file(WRITE ${readme_file} "${readme}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RECOUT_PACKAGING_DIR}/windows-readme.txt.in)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt LICENSE DESTINATION . COMPONENT tools)
  # The documents that the read-me and the manual pages name, with the
  # pictures they show, and the library's example program. (The figures of
  # doc/performance.md are taken with the source tree's own tools, which
  # the zip does not hold.)
  file(GLOB pictures ${PROJECT_SOURCE_DIR}/doc/*.png)
  install(FILES doc/studies.md doc/library.md ${pictures} DESTINATION doc COMPONENT tools)
  install(FILES ${RECOUT_EXAMPLE_FILES} DESTINATION examples COMPONENT dev)
  # The page, in web/: the files that the web preset's build installs as
  # the page (web/CMakeLists.txt lists them), but run.mjs, its runner under
  # node, which takes the host's POSIX files and devices. They are taken at
  # install time from the build named here, and the zip is not made
  # without them, nor without the module of each program and tool.
  set(RECOUT_WEB_BUILD ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
    "The web preset's build, whose page the Windows zip carries in web/")
  if(RECOUT_PROGRAMS)
    set(needed index.html)
    foreach(program ${programs})
      if(NOT program STREQUAL "recout-plot")
        list(APPEND needed modules/${program}.js)
      endif()
    endforeach()
    install(CODE "set(web_build [==[${RECOUT_WEB_BUILD}]==])
set(staging [==[${PROJECT_BINARY_DIR}/zip-page]==])
set(needed ${needed})" COMPONENT tools)
    install(CODE [==[
      string(CONCAT how "build the page first (cmake --preset web && cmake --build --preset web), "
        "or name its build with -DRECOUT_WEB_BUILD=DIR")
      if(NOT EXISTS "${web_build}/cmake_install.cmake")
        message(FATAL_ERROR "The Windows zip carries the page in web/, and ${web_build} is no web build: ${how}")
      endif()
      # A folder of each destination's own, so that two installs at once
      # (cpack and a test) do not share one.
      string(SHA1 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
      set(staged "${staging}/${key}")
      file(REMOVE_RECURSE "${staged}")
      execute_process(COMMAND "${CMAKE_COMMAND}" --install "${web_build}" --prefix "${staged}"
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE why)
      set(page "${staged}/share/recout/web")
      set(missing)
      foreach(file ${needed})
        if(NOT EXISTS "${page}/${file}")
          list(APPEND missing ${file})
        endif()
      endforeach()
      if(NOT status EQUAL 0 OR missing)
        string(STRIP "${why}" why)
        if(status EQUAL 0)
          list(JOIN missing ", " missing)
          set(why "it has no ${missing}")
        endif()
        message(FATAL_ERROR "The Windows zip carries the page in web/, and the web build in ${web_build} has not "
          "built it (${why}): ${how}")
      endif()
      file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/web" TYPE DIRECTORY FILES "${page}/" PATTERN run.mjs EXCLUDE)
      file(REMOVE_RECURSE "${staged}")
    ]==] COMPONENT tools)
  endif()
else()
  # Each Debian package's copyright and changelog (compressed, reproducibly).
  file(STRINGS ${RECOUT_PACKAGING_DIR}/changelog first_line LIMIT_COUNT 1)
  if(NOT first_line MATCHES "^recout \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry for ${PROJECT_VERSION}: ${first_line}")
  endif()
  find_program(RECOUT_GZIP gzip)
  if(RECOUT_GZIP)
    set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
      COMMAND ${CMAKE_COMMAND} -DPAGE=${RECOUT_PACKAGING_DIR}/changelog -DOUTPUT=${changelog} -DTOOL=${RECOUT_GZIP}
        -P ${PROJECT_SOURCE_DIR}/cmake/InstalledText.cmake
      DEPENDS ${RECOUT_PACKAGING_DIR}/changelog VERBATIM)
    add_custom_target(recout_changelog ALL DEPENDS ${changelog})
  else()
    set(changelog ${RECOUT_PACKAGING_DIR}/changelog)
  endif()
  foreach(package tools dev)
    set(name recout-tools)
    if(package STREQUAL "dev")
      set(name librecout-dev)
    endif()
    install(FILES ${RECOUT_PACKAGING_DIR}/copyright ${changelog} README.md
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${package})
  endforeach()
  # The documents beside the README, where its links point: the studies and
  # the pictures with the tools, the library and its example program with
  # the library.
  set(tools_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/recout-tools)
  set(dev_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/librecout-dev)
  file(GLOB pictures ${PROJECT_SOURCE_DIR}/doc/*.png)
  install(FILES doc/studies.md doc/performance.md ${pictures} DESTINATION ${tools_doc}/doc COMPONENT tools)
  install(FILES doc/library.md doc/performance.md DESTINATION ${dev_doc}/doc COMPONENT dev)
  install(FILES ${RECOUT_EXAMPLE_FILES} DESTINATION ${dev_doc}/examples COMPONENT dev)
  # The bash completion, once for each command, where bash-completion looks.
  if(RECOUT_PROGRAMS)
    foreach(command ${programs})
      install(FILES ${RECOUT_PACKAGING_DIR}/completion.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME ${command} COMPONENT tools)
    endforeach()
  endif()
endif()

# The packages are the project's own: a parent build makes its own.
if(RECOUT_TOP_LEVEL)
  include(cmake/Packages.cmake)
endif()

# The install, tested as a user meets it: its files against the list kept
# in packaging/installed-files, a program of one's own by find_package and
# by pkg-config against it alone, and the Debian packages' fields and files.
if(RECOUT_TESTS AND RECOUT_PROGRAMS AND RECOUT_MAN AND TARGET transient-study AND NOT WIN32
   AND NOT CMAKE_CROSSCOMPILING)
  find_program(RECOUT_PKG_CONFIG pkg-config)
  find_program(RECOUT_DPKG_DEB dpkg-deb)
  find_program(RECOUT_DPKG_SHLIBDEPS dpkg-shlibdeps)  # CPack works out the tools' dependencies with it
  # The user's program is compiled as the library was (with its sanitizers
  # or -march=native, say): the flags of this build, and the package's own.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  string(STRIP "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}" user_flags)
  foreach(mode files find_package pkg_config package)
    set(name ${mode})
    if(mode STREQUAL "files")
      set(name Install.PutsTheListedFilesOfEachComponent)
    elseif(mode STREQUAL "find_package")
      set(name Install.BuildsAUsersProgramByFindPackage)
    elseif(mode STREQUAL "pkg_config")
      set(name Install.BuildsAUsersProgramByPkgConfig)
    else()
      set(name Install.PackagesCarryTheirFieldsAndFiles)
    endif()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
        -DWORK=${PROJECT_BINARY_DIR}/install-tests/${mode} -DCONFIG=$<CONFIG> -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
        -DCXX=${CMAKE_CXX_COMPILER} "-DUSER_FLAGS=${user_flags}" -DPKG_CONFIG=${RECOUT_PKG_CONFIG}
        -DDPKG_DEB=${RECOUT_DPKG_DEB} -DDPKG_SHLIBDEPS=${RECOUT_DPKG_SHLIBDEPS}
        -P ${PROJECT_SOURCE_DIR}/packaging/tests/install_check.cmake)
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" TIMEOUT 600)
  endforeach()
endif()

# The Windows zip as a user unpacks it: its files against the list, the
# page among them, and every path and link of its read-me, manual pages,
# documents and page. It skips, saying why, where no page is built.
if(RECOUT_TESTS AND RECOUT_PROGRAMS AND RECOUT_MAN AND TARGET transient-study AND WIN32 AND RECOUT_GROFF)
  add_test(NAME Install.TheWindowsZipHoldsWhatItsDocumentsName
    COMMAND ${CMAKE_COMMAND} -DMODE=zip -DBUILD=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
      -DWORK=${PROJECT_BINARY_DIR}/install-tests/zip -DCONFIG=$<CONFIG> -DWEB=${RECOUT_WEB_BUILD}
      -P ${PROJECT_SOURCE_DIR}/packaging/tests/install_check.cmake)
  set_tests_properties(Install.TheWindowsZipHoldsWhatItsDocumentsName PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:"
    TIMEOUT 120)
endif()
