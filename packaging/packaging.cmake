# What is installed besides the programs, and the Debian package of it all:
# cpack -G DEB in the build directory makes quindle_<version>_<arch>.deb, for
# apt install ./quindle_*.deb.

# Who answers for the package: the Maintainer of the Debian package, the
# contact in its copyright file and the signature of its changelog entries.
set(QUINDLE_MAINTAINER "Quindle developers <quindle@users.noreply.example>"
  CACHE STRING "Maintainer of the packages, as Name <address>")

# The manual pages and the changelog are installed compressed, as Debian
# wants them: gzip -9n keeps the compressed files the same from build to
# build (no name, no time stamp inside).
find_program(QUINDLE_GZIP gzip REQUIRED)
set(quindle_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
set(quindle_manual_pages quindle.1 quindle-mry.1 ts440sim.1)
set(quindle_compressed)
foreach(page ${quindle_manual_pages})
  add_custom_command(OUTPUT ${quindle_packaging_dir}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${quindle_packaging_dir}
    COMMAND ${QUINDLE_GZIP} -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}
      > ${quindle_packaging_dir}/${page}.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}
    VERBATIM)
  list(APPEND quindle_compressed ${quindle_packaging_dir}/${page}.gz)
  install(FILES ${quindle_packaging_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in
  ${quindle_packaging_dir}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright.in
  ${quindle_packaging_dir}/copyright @ONLY)
add_custom_command(OUTPUT ${quindle_packaging_dir}/changelog.gz
  COMMAND ${QUINDLE_GZIP} -9n -c ${quindle_packaging_dir}/changelog
    > ${quindle_packaging_dir}/changelog.gz
  DEPENDS ${quindle_packaging_dir}/changelog
  VERBATIM)
list(APPEND quindle_compressed ${quindle_packaging_dir}/changelog.gz)
add_custom_target(quindle_compressed_docs ALL DEPENDS ${quindle_compressed})
install(FILES ${quindle_packaging_dir}/copyright ${quindle_packaging_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A working directory to start from: the sample quindle.def (port 1, memory
# file DEMO.MRY, transmit control off) and DEMO.MRY, the files the demo and
# the simulator's tests use.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/sim/samples/quindle.def
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/samples/DEMO.MRY
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The newest changelog entry is the version being built.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in quindle_changelog_top
  LIMIT_COUNT 1)
if(NOT quindle_changelog_top MATCHES "^quindle \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in: the first entry must be for version "
    "${PROJECT_VERSION}, not: ${quindle_changelog_top}")
endif()

# What lintian says of the package that is known not to hold.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quindle)

# A stripped program keeps no notes of the compilers that built it: the
# package's programs lose their .comment section too, as Debian's own
# stripping does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program quindle quindle-mry ts440sim)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_PACKAGE_NAME quindle)
set(CPACK_PACKAGE_VENDOR "Quindle developers")
set(CPACK_PACKAGE_CONTACT "${QUINDLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUINDLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "full-screen terminal control of the Kenwood TS-440S HF transceiver")
# The long description as dpkg shows it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Quindle controls a Kenwood TS-440S from an 80 x 25 terminal over the set's
serial interface: sources, frequencies and modes, split, RIT and XIT, memory
files, scanning and keyboard tuning. It can serve Hamlib's rigctld protocol so
that loggers and digital-mode programs share the radio.

The package also holds quindle-mry (memory files to and from CSV) and ts440sim
(a simulated transceiver for trying it without a radio).]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from dpkg-shlibdeps where it is installed
# (dpkg-dev); without it they are named here.
find_program(QUINDLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUINDLE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
include(CPack)
