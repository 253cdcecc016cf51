# The packages, made by CPack from the two install components:
#
#   cpack --config build/CPackConfig.cmake
#
# On Linux, for a build configured with -DCMAKE_INSTALL_PREFIX=/usr: the
# Debian packages recout-tools and librecout-dev of the build's
# architecture (amd64, or arm64 from the linux-aarch64 preset). On
# Windows: recout-VERSION-windows-x64.zip of the tools, with the README
# and the manual pages as text. Two builds of one commit give the same
# .deb files when SOURCE_DATE_EPOCH is set (the CI does so from the commit).

set(CPACK_PACKAGE_NAME recout)
set(CPACK_PACKAGE_VENDOR "recout maintainers")
set(CPACK_PACKAGE_CONTACT "recout maintainers <maintainers@users.noreply.c-seed-bc1c7a0b.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tools dev)

set(CPACK_DEBIAN_TOOLS_DESCRIPTION "worked calculations on electrical circuits in single precision
The programs heatquad1 to heatquad4 integrate the square of a current pulse
with five quadrature rules and report the heat; transient1 to transient4
step a circuit's switching transient and print tables of time, current and
voltage. Each writes one report in code page 866 to a file or a device.
recout-plot draws the reports with gnuplot, and heatquad-study and
transient-study set each calculation beside its exact answer.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "single-precision report records, rendered exactly (development files)
recout writes the records of a report: texts and single-precision reals in
free form or in fixed-point fields, each digit rendered exactly from the
stored value, to a file, the console or a device, in code page 866. This
package holds the headers, the static library, the CMake package
(find_package(recout)) and the pkg-config file.")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # One archive of both: the tools in bin/, and for a program of one's own
  # the headers in include/ and the library and its CMake package in lib/.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL tools dev)
  set(CPACK_PACKAGE_FILE_NAME recout-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SOURCE recout)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  endif()
  # The dependencies of the programs, worked out from them by
  # dpkg-shlibdeps. For a cross build it needs the target's libraries as
  # Debian installs them (libc6:arm64 and so on, by multiarch), whose
  # package data name the packages a user's machine has.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME recout-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS gnuplot-nox)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME librecout-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
endif()
include(CPack)
