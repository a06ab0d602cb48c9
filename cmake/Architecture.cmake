# VORNOUT_DEB_ARCHITECTURE: the Debian architecture the binaries are built
# for, amd64, arm64 or armhf. It comes from the compiler's target, the multiarch
# directory CMake finds among its libraries (or the cross toolchain sets), not
# from the processor's name: a native build on a board reports armv7l or, with
# a 32-bit system on a 64-bit kernel, aarch64 for an armhf compiler.
set(vornout_deb_arch_x86_64-linux-gnu amd64)
set(vornout_deb_arch_aarch64-linux-gnu arm64)
set(vornout_deb_arch_arm-linux-gnueabihf armhf)
set(VORNOUT_DEB_ARCHITECTURE ${vornout_deb_arch_${CMAKE_LIBRARY_ARCHITECTURE}})
if(NOT VORNOUT_DEB_ARCHITECTURE)
  message(FATAL_ERROR "the compiler ${CMAKE_CXX_COMPILER} builds for '${CMAKE_LIBRARY_ARCHITECTURE}', "
                      "not for x86_64-linux-gnu, aarch64-linux-gnu or arm-linux-gnueabihf")
endif()
