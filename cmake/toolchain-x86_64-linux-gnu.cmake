# Cross build for x86_64-linux-gnu with Debian's cross compilers (on an arm64 machine); tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
# The tests run with the target's own loader and libraries, from Debian's amd64 packages
# (libc6:amd64 and the rest, as an amd64 machine has them), not with the cross compiler's
# copies in /usr/x86_64-linux-gnu: those are an older glibc build, and their loader would
# still take the newer libc.so.6 from the multiarch folders (a mix that crashes the x86_64 tests).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64)
