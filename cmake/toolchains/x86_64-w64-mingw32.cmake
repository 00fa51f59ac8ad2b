# Cross build for 64-bit Windows with Debian's MinGW-w64; the programs run
# here under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compiler is not part of what `make run` and `make test` install; say
# how to get it rather than let CMake fail to find it.
find_program(TAVORETH_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT TAVORETH_MINGW_CXX)
  message(FATAL_ERROR "The MinGW-w64 compiler is not installed: "
    "scripts/install-deps.sh mingw installs it (make mingw does so by itself).")
endif()

# The POSIX thread model: the C++ standard library's threads and mutexes are
# complete there with GCC 12.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries built for the target elsewhere (Qt and GMP from scripts/qt-mingw.sh
# and scripts/gmp-mingw.sh) are given as CMAKE_PREFIX_PATH; each is a root of
# its own, so that find_package and find_library look inside it and never at
# the host's libraries. pkg-config, too, sees only the target's .pc files.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(tavoreth_target_pkgconfig /usr/x86_64-w64-mingw32/lib/pkgconfig)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND tavoreth_target_pkgconfig ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN tavoreth_target_pkgconfig ":" tavoreth_target_pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} "${tavoreth_target_pkgconfig}")
unset(ENV{PKG_CONFIG_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C++ runtime, libgcc and winpthread linked in,
# so it runs on a Windows machine (or wine) with nothing installed beside it.
# A build that links Qt's DLLs shares their runtime DLLs instead
# (TAVORETH_MINGW_SHARED_RUNTIME), so that one C++ runtime serves the process.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVORETH_MINGW_SHARED_RUNTIME)
if(NOT TAVORETH_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()

# wine is installed only for the Windows checks; the build works without it.
find_program(TAVORETH_WINE wine)
if(TAVORETH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVORETH_WINE})
endif()
