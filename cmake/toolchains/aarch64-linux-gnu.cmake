# Cross build for 64-bit ARM Linux with Debian's cross compiler; the programs
# run here under qemu-user, against the target's libraries in the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TAVORETH_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers only from the target's sysroot, never the host's.
set(CMAKE_FIND_ROOT_PATH ${TAVORETH_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L rather than QEMU_LD_PREFIX in the environment, so that a test that starts
# another of our programs passes the same prefix on.
find_program(TAVORETH_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVORETH_QEMU_AARCH64} -L ${TAVORETH_SYSROOT})
