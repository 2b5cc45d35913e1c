# Linux on aarch64 (arm64 in Debian's terms), cross-built; tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RTG_CROSS_TRIPLE aarch64-linux-gnu)
set(RTG_QEMU qemu-aarch64)
set(RTG_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
