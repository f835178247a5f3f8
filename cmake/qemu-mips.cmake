# How this machine runs a MIPS build's programs: under qemu-mips with the
# build's C library as the root of its files, and for a CPU without an FPU
# as a 24Kc, which has none, so that an FPU instruction ends the program.
# Both toolchain files call it; CTest runs the build's own tests with it,
# and the host build's tests and dev/run read it from the build's cache.
function(kelvorn_qemu_mips root target_flags)
  set(emulator qemu-mips)
  if(target_flags MATCHES "-msoft-float")
    list(APPEND emulator -cpu 24Kc)
  endif()
  list(APPEND emulator -L ${root})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator} PARENT_SCOPE)
  set(KELVORN_EMULATOR "${emulator}" CACHE INTERNAL "How this machine runs the build's programs")
endfunction()
