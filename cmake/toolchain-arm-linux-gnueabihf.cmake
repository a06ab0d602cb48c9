# Cross build for arm-linux-gnueabihf with Debian's cross compilers; tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
# The tests run with the target's own loader and libraries, from Debian's armhf packages
# (libc6:armhf and the rest, as an armhf machine has them), not with the cross compiler's
# copies in /usr/arm-linux-gnueabihf: those are an older glibc build, and their loader would
# still take the newer libc.so.6 from the multiarch folders (a mix that crashes the x86_64 tests).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
