# aarch64-toolchain.cmake: builds for 64-bit ARM Linux with Debian's cross
# compiler against the :arm64 development packages (multiarch, under /usr),
# and runs what it built through qemu-user.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=tools/aarch64-toolchain.cmake
#
# tools/cross-check aarch64 does this and runs the tests; tools/setup.sh aarch64
# installs what it needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the :arm64 packages")

# The :arm64 libraries live beside the host's, in /usr/lib/aarch64-linux-gnu;
# headers are shared in /usr/include. Programs found are the host's.
set(CMAKE_FIND_ROOT_PATH /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The loader and libc are the :arm64 ones under / (-L /): the cross
# toolchain's own libc (/usr/aarch64-linux-gnu) mixed with :arm64 libraries
# hangs every program at its first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
