# ARM64 (aarch64) Linux with Debian's cross compiler and multiarch libraries
# (the :arm64 development packages, installed beside the native ones).
# Programs found at configure time (rsvg-convert, python3, javac) are the
# build machine's own; libraries, headers and CMake packages are ARM64's.
# Built programs run through qemu-user: ctest and gtest's test discovery
# prefix them with the emulator, so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch keeps ARM64's libraries under /usr/lib/aarch64-linux-gnu in the
# host's own tree: look only there (and in the cross compiler's own folder),
# never in the native x86-64 folders.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for ARM64's .pc files")

# No -L /usr/aarch64-linux-gnu: that folder's loader with the multiarch
# libc (found there when a library is missing under it) hangs the first
# thread a program starts. The multiarch loader and libc go together.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
