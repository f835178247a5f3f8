# Cross build for 32-bit big-endian MIPS Linux with Debian's cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mips-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(KELVORN_LIBC glibc CACHE INTERNAL "The C library the programs run on")
# Lets CTest run cross-built test programs on this machine.
include(${CMAKE_CURRENT_LIST_DIR}/qemu-mips.cmake)
kelvorn_qemu_mips(/usr/mips-linux-gnu "")
