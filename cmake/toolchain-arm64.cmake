# Builds for a 64-bit ARM board (Debian arm64) with Debian's cross compiler
# and the board's libraries installed through multiarch; the tests run under
# qemu-user (scripts/cross arm64).
set(QUINDLE_TARGET_TRIPLET aarch64-linux-gnu)
set(QUINDLE_TARGET_PROCESSOR aarch64)
set(QUINDLE_TARGET_EMULATOR qemu-aarch64)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
