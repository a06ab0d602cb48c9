# lilv, the library most LV2 hosts load plug-ins with: vornout_lilv, for
# vornhost and for the tests and benchmarks that load the LV2 edition as those
# hosts do.
#
# A cross build links the target's lilv (liblilv-dev:arm64 and so on) from
# /usr/lib/<triple>, outside the toolchain's find root; its headers are the
# same for every architecture and come after the cross compiler's own.
set(lilv_multiarch_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
if(CMAKE_CROSSCOMPILING)
  find_library(VORNOUT_LILV_LIBRARY lilv-0 PATHS ${lilv_multiarch_dir} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_path(VORNOUT_LILV_INCLUDE_DIR lilv/lilv.h PATHS /usr/include/lilv-0 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  find_library(VORNOUT_LILV_LIBRARY lilv-0)
  find_path(VORNOUT_LILV_INCLUDE_DIR lilv/lilv.h PATH_SUFFIXES lilv-0)
endif()
if(NOT VORNOUT_LILV_LIBRARY OR NOT VORNOUT_LILV_INCLUDE_DIR)
  message(FATAL_ERROR "lilv for ${CMAKE_LIBRARY_ARCHITECTURE} not found: install liblilv-dev for that architecture")
endif()
add_library(vornout_lilv UNKNOWN IMPORTED GLOBAL)
set_target_properties(vornout_lilv PROPERTIES IMPORTED_LOCATION ${VORNOUT_LILV_LIBRARY})
target_link_libraries(vornout_lilv INTERFACE vornout_lv2_headers)
if(CMAKE_CROSSCOMPILING)
  set_target_properties(vornout_lilv PROPERTIES
    INTERFACE_COMPILE_OPTIONS "SHELL:-idirafter ${VORNOUT_LILV_INCLUDE_DIR}"
    # lilv's own libraries (serd, sord, sratom, zix) live beside it.
    INTERFACE_LINK_OPTIONS "-Wl,-rpath-link,${lilv_multiarch_dir}")
else()
  set_target_properties(vornout_lilv PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VORNOUT_LILV_INCLUDE_DIR})
endif()

