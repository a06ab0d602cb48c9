# Debian packages for the target architecture: `cpack -G DEB` in a build
# directory leaves two there. vornout_<version>_<arch>.deb holds the plug-ins,
# the VST 2 library in /usr/lib/vst, the VST 3 bundle in /usr/lib/vst3, the LV2
# bundle in /usr/lib/lv2/vornout.lv2, the CLAP plug-in in /usr/lib/clap and the
# LADSPA library in /usr/lib/ladspa, where hosts look, and example PipeWire and
# ALSA configurations in /usr/share/doc/vornout/examples, and needs only the C library, so
# that installing it on a board pulls in nothing else.
# vornhost_<version>_<arch>.deb holds the offline host in /usr/bin, with the
# audio-file libraries it needs.
# The architecture is VORNOUT_DEB_ARCHITECTURE (cmake/Architecture.cmake).
# After the packages, vornout-lv2-<version>-<arch>.zip beside them holds the
# LV2 bundle as the plug-in package installs it, for boards that take a zipped
# bundle (Zynthian's upload, MOD Desktop, MODEP, pi-Stomp): cmake/ZipLv2Bundle.cmake.

# What the binaries need (the packaging test checks the C library against the
# symbol versions): the plug-ins VORNOUT_PLUGINS_GLIBC on every architecture
# (cmake/PluginBinary.cmake), so that the package installs on older board
# systems too; the offline host, built against Debian 12's libraries, 2.35 on
# amd64 and arm64 and 2.34 on armhf, as dpkg-shlibdeps computes it.
# And the processors each architecture's binaries run on: Debian's baseline
# for it (armhf: ARMv7-A with VFPv3-D16, where NEON is optional).
if(VORNOUT_DEB_ARCHITECTURE STREQUAL "armhf")
  set(vornout_host_glibc 2.34)
  set(vornout_deb_libgcc "libgcc-s1 (>= 3.5)")
  set(vornout_processors "ARMv7-A processors with VFPv3, using NEON where present; not on
the first-generation single-core ARMv6 boards")
elseif(VORNOUT_DEB_ARCHITECTURE STREQUAL "arm64")
  set(vornout_host_glibc 2.35)
  set(vornout_deb_libgcc "libgcc-s1 (>= 3.0)")
  set(vornout_processors "any ARMv8-A processor")
else()
  set(vornout_host_glibc 2.35)
  set(vornout_deb_libgcc "libgcc-s1 (>= 3.0)")
  set(vornout_processors "any x86-64 processor")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornout)
set(CPACK_PACKAGE_VENDOR Tamberlyn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL plugins vornhost)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VORNOUT_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER Tamberlyn)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)

set(CPACK_DEBIAN_PLUGINS_PACKAGE_NAME vornout)
set(CPACK_DEBIAN_PLUGINS_PACKAGE_DEPENDS "libc6 (>= ${VORNOUT_PLUGINS_GLIBC})")
set(CPACK_COMPONENT_PLUGINS_DESCRIPTION "Vorn Out, a loudness and density effect (VST 2, VST 3, LV2, CLAP and LADSPA plug-ins)
One control, Vorn, makes a stereo signal louder and denser: two peaking
boosts, a soft clipper, a DC blocker and a low-pass, blended with the dry
signal. The VST 2 plug-in goes to /usr/lib/vst, the VST 3 plug-in to
/usr/lib/vst3, the LV2 plug-in to /usr/lib/lv2, the CLAP plug-in to
/usr/lib/clap and the LADSPA plug-in to /usr/lib/ladspa, where Linux hosts
find them. Example configurations in /usr/share/doc/vornout/examples
put the LV2 or the LADSPA plug-in on a PipeWire output device of its own and
the LADSPA plug-in on an ALSA device.
Runs on ${vornout_processors}. The plug-ins need glibc
${VORNOUT_PLUGINS_GLIBC} or later and nothing else.")

set(CPACK_DEBIAN_VORNHOST_PACKAGE_NAME vornhost)
set(CPACK_DEBIAN_VORNHOST_PACKAGE_DEPENDS
    "libc6 (>= ${vornout_host_glibc}), ${vornout_deb_libgcc}, libstdc++6 (>= 11), libsndfile1 (>= 1.0.20), libebur128-1 (>= 1.1.0), liblilv-0-0 (>= 0.24)")
# vornhost analyze draws its plots with gnuplot.
set(CPACK_DEBIAN_VORNHOST_PACKAGE_SUGGESTS "gnuplot-nox, vornout")
set(CPACK_COMPONENT_VORNHOST_DESCRIPTION "Offline host for VST 2, VST 3, LV2 and CLAP plug-ins, from Vorn Out
vornhost renders audio files through any Linux VST 2, VST 3, LV2 or CLAP plug-in, measures
levels and loudness, and measures and draws an effect's curves.
Runs on ${vornout_processors}. It needs glibc
${vornout_host_glibc} or later.")
set(VORNOUT_LV2_ZIP ${CMAKE_BINARY_DIR}/vornout-lv2-${PROJECT_VERSION}-${VORNOUT_DEB_ARCHITECTURE}.zip)
find_program(VORNOUT_ZIP_PROGRAM zip)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipLv2Bundle.cmake)
set(CPACK_VORNOUT_LV2_DIR ${VORNOUT_LV2_INSTALL_DIR})
set(CPACK_VORNOUT_LV2_ZIP ${VORNOUT_LV2_ZIP})
set(CPACK_VORNOUT_ZIP_PROGRAM ${VORNOUT_ZIP_PROGRAM})
include(CPack)
