# Linux on s390x (s390x in Debian's terms), cross-built; tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(RTG_CROSS_TRIPLE s390x-linux-gnu)
set(RTG_QEMU qemu-s390x)
set(RTG_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
