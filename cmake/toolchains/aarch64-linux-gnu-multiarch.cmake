# Cross build for 64-bit ARM Linux inside the arm64 build root
# (scripts/arm64-root.sh): the target's libraries, Qt among them, are Debian's
# arm64 packages installed side by side with the build machine's through
# multiarch, so they are found under /usr/lib/aarch64-linux-gnu, and Qt's
# moc, uic and rcc are the build machine's. The programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config (which Qt's CMake files use for a few libraries) reads the
# target's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's CMake files for the target, with its tools taken from the build machine.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake)

# The arm64 libraries live in the root's own /usr/lib/aarch64-linux-gnu, so
# the emulator's prefix is /; -L rather than QEMU_LD_PREFIX in the
# environment, so that a test that starts another of our programs passes the
# same prefix on.
find_program(TAVORETH_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVORETH_QEMU_AARCH64} -L /)
