# Cross-building the Linux program with Debian's cross compilers, for another processor; the
# tests run under qemu-user with the target's own libraries. Included by the toolchain files
# that name the processor (linux-aarch64.cmake and the others), after they set:
#   RTG_CROSS_TRIPLE  the GNU triple of Debian's cross compiler, e.g. aarch64-linux-gnu
#   RTG_QEMU          the qemu-user program that runs the target's code, e.g. qemu-aarch64
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${RTG_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${RTG_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${RTG_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(RTG_QEMU_PROGRAM ${RTG_QEMU} NO_CMAKE_FIND_ROOT_PATH)
if(RTG_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RTG_QEMU_PROGRAM} -L /usr/${RTG_CROSS_TRIPLE})
endif()
