# Linux on i686 (i386 in Debian's terms), cross-built; tests under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(RTG_CROSS_TRIPLE i686-linux-gnu)
set(RTG_QEMU qemu-i386)
set(RTG_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
