# Builds for a 32-bit ARM board with hardware floating point (Debian armhf)
# with Debian's cross compiler and the board's libraries installed through
# multiarch; the tests run under qemu-user (scripts/cross armhf).
set(QUINDLE_TARGET_TRIPLET arm-linux-gnueabihf)
set(QUINDLE_TARGET_PROCESSOR arm)
set(QUINDLE_TARGET_EMULATOR qemu-arm)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
# The compiler notes, at every std::vector of small records, that GCC 7.1
# changed how such arguments are passed; all of this build is of one compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
