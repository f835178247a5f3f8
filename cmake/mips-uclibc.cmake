# Cross build for 32-bit big-endian MIPS Linux against a uClibc-ng sysroot:
# the one dev/sysroot-uclibc builds, or a firmware tree's own.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mips-uclibc.cmake -DKELVORN_SYSROOT=DIR
#         [-DKELVORN_CROSS_PREFIX=mips-openwrt-linux-uclibc-]
#         [-DKELVORN_TARGET_FLAGS="-march=24kc -msoft-float"]
#
# With a compiler built for uClibc-ng (a firmware tree's) the sysroot is all
# it needs. Debian's mips-linux-gnu- compiler is built for glibc: it looks in
# /usr/mips-linux-gnu for headers, start files and libraries whatever
# --sysroot says, so for it glibc is kept out here and the sysroot's files
# come first. Its libstdc++ headers stay in use for the C headers' wrappers
# (<cstdio> and the like); nothing of the C++ runtime is linked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(KELVORN_SYSROOT "$ENV{KELVORN_SYSROOT}" CACHE PATH "The uClibc-ng sysroot to build against")
set(KELVORN_CROSS_PREFIX "mips-linux-gnu-" CACHE STRING "Prefix of the cross compiler's programs")
set(KELVORN_TARGET_FLAGS "" CACHE STRING "CPU and float ABI flags, e.g. -march=24kc -msoft-float")
# The test programs CMake compiles while it configures see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVORN_SYSROOT KELVORN_CROSS_PREFIX KELVORN_TARGET_FLAGS)
if(NOT IS_DIRECTORY "${KELVORN_SYSROOT}/usr/include")
  message(FATAL_ERROR "KELVORN_SYSROOT (${KELVORN_SYSROOT}) is no sysroot; dev/sysroot-uclibc builds one")
endif()

set(CMAKE_C_COMPILER ${KELVORN_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${KELVORN_CROSS_PREFIX}g++)
set(CMAKE_SYSROOT "${KELVORN_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${KELVORN_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(flags "${KELVORN_TARGET_FLAGS}")
set(link_flags "")
if(KELVORN_CROSS_PREFIX STREQUAL "mips-linux-gnu-")
  # The installed compiler's own version and folders.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion
                  OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                  OUTPUT_VARIABLE gcc_headers OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(cxx_headers /usr/mips-linux-gnu/include/c++/${gcc_version})
  if(NOT IS_DIRECTORY "${cxx_headers}" OR NOT IS_DIRECTORY "${gcc_headers}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} ${gcc_version}: no C++ headers in ${cxx_headers} or no compiler "
                        "headers in ${gcc_headers}")
  endif()
  # The sysroot's copy of libstdc++'s configuration header comes first: it
  # says what the C library has.
  string(APPEND flags " -muclibc -nostdinc -isystem ${cxx_headers} -isystem ${KELVORN_SYSROOT}/usr/include/c++-config"
         " -isystem ${cxx_headers}/mips-linux-gnu"
         " -isystem ${gcc_headers} -isystem ${KELVORN_SYSROOT}/usr/include")
  # -B: the sysroot's start files (and, in the soft-float one, its libgcc and
  # crtbegin/crtend) before the compiler's; -muclibc: /lib/ld-uClibc.so.0 as
  # the program interpreter.
  string(APPEND link_flags " -muclibc -nodefaultlibs -B${KELVORN_SYSROOT}/usr/lib/"
         " -L${KELVORN_SYSROOT}/usr/lib -L${KELVORN_SYSROOT}/lib")
  set(CMAKE_C_STANDARD_LIBRARIES_INIT "-lc -lgcc")
  set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "-lc -lgcc")
endif()
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${KELVORN_TARGET_FLAGS} ${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${KELVORN_TARGET_FLAGS} ${link_flags}")

set(KELVORN_LIBC uclibc CACHE INTERNAL "The C library the programs run on")
# Lets CTest run the cross-built programs on this machine.
include(${CMAKE_CURRENT_LIST_DIR}/qemu-mips.cmake)
kelvorn_qemu_mips("${KELVORN_SYSROOT}" "${KELVORN_TARGET_FLAGS}")
