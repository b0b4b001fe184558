# What the board toolchain files share: Debian's cross compiler for
# QUINDLE_TARGET_TRIPLET, the libraries and headers of the board's
# architecture where multiarch puts them, and qemu-user to run what is built
# (test discovery and the tests).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUINDLE_TARGET_PROCESSOR})
set(CMAKE_C_COMPILER ${QUINDLE_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUINDLE_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUINDLE_TARGET_TRIPLET})

# Multiarch keeps the board's libraries under /usr/lib/TRIPLET and their
# package files under /usr/lib/TRIPLET/pkgconfig and cmake: search the
# system root for libraries, headers and packages, never for programs, which
# must be the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUINDLE_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QUINDLE_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# What is built runs under qemu-user on the board's run-time as multiarch
# installs it: loader, C library, C++ library and ncursesw from the board's
# own packages, at their own paths under /, the system root given with -L.
# (The cross compiler's copies under /usr/TRIPLET may be of another release
# than the board's C library, and a loader of one release with the C library
# of another corrupts the threads' state.)
find_program(QUINDLE_QEMU ${QUINDLE_TARGET_EMULATOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUINDLE_QEMU} -L /)
