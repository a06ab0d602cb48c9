# A Debian package of the plug-in and the offline host for the target
# architecture: `cpack -G DEB` in a build directory leaves
# vornout_<version>_<arch>.deb there, which installs the plug-in into
# /usr/lib/vst, where every Linux VST host looks, and vornhost into /usr/bin.
set(vornout_deb_arch_x86_64 amd64)
set(vornout_deb_arch_aarch64 arm64)
set(vornout_deb_arch_arm armhf)
set(VORNOUT_DEB_ARCHITECTURE ${vornout_deb_arch_${CMAKE_SYSTEM_PROCESSOR}})
if(NOT VORNOUT_DEB_ARCHITECTURE)
  message(FATAL_ERROR "no Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# What the two binaries need, as dpkg-shlibdeps computes it on each target
# (the packaging test checks the C library against the symbol versions). The
# plug-in alone needs only libc6: 2.35 on amd64 and arm64, 2.32 on armhf; the
# offline host needs 2.34.
if(VORNOUT_DEB_ARCHITECTURE STREQUAL "armhf")
  set(vornout_deb_libc "libc6 (>= 2.34)")
  set(vornout_deb_libgcc "libgcc-s1 (>= 3.5)")
else()
  set(vornout_deb_libc "libc6 (>= 2.35)")
  set(vornout_deb_libgcc "libgcc-s1 (>= 3.0)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornout)
set(CPACK_PACKAGE_VENDOR Tamberlyn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vorn Out, a loudness and density effect (VST 2 plug-in)")
set(CPACK_PACKAGE_DESCRIPTION "One control, Vorn, makes a stereo signal louder and denser: two peaking
boosts, a soft clipper, a DC blocker and a low-pass, blended with the dry
signal. The plug-in goes to /usr/lib/vst, where Linux VST 2 hosts find it.
vornhost, an offline host for any VST 2 plug-in, renders audio files
through it and measures and draws its curves.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VORNOUT_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Tamberlyn)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${vornout_deb_libc}, ${vornout_deb_libgcc}, libstdc++6 (>= 11), libsndfile1 (>= 1.0.20), libebur128-1 (>= 1.1.0)")
# vornhost analyze draws its plots with gnuplot.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot-nox)
include(CPack)
