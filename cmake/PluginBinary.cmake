# vornout_plugin_binary(TARGET MAP): what every edition's binary shares. A
# MODULE library with no lib prefix that exports only what the version script
# MAP names and needs nothing beyond the C library, libm and glibc's loader,
# so that it loads into any host on the target:
# - the C++ runtime linked in statically, and freed again when the library is
#   unloaded (runtime/ReleaseOnUnload.cpp). A sanitized build leaves the
#   sanitizer runtime and the C++ runtime to the test binary that loads it
#   (cmake/Sanitizers.cmake);
# - --gc-sections drops the parts of the static runtime we never call (its
#   random_device would otherwise raise the glibc needed to 2.36);
# - no -ffast-math anywhere: it would link crtfastmath.o and change the host's
#   floating-point mode when the library is loaded.
# The oldest glibc every plug-in binary loads with, on every architecture:
# 2.27, the level of the MOD Dwarf's system and Ubuntu 18.04, below Debian
# 10's 2.28. runtime/OlderGlibc.cpp stands in for the newer symbols the static C++
# runtime would take; expf, logf and powf are 2.27's, whose results the sound
# is held to. The exports tests and the package's dependency use it.
set(VORNOUT_PLUGINS_GLIBC 2.27)

function(vornout_plugin_binary target map)
  set_target_properties(${target} PROPERTIES PREFIX "" LINK_DEPENDS ${map})
  if(NOT VORNOUT_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/runtime/ReleaseOnUnload.cpp
      ${PROJECT_SOURCE_DIR}/runtime/OlderGlibc.cpp)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,-z,defs)
  endif()
  target_link_options(${target} PRIVATE
    -Wl,--exclude-libs,ALL -Wl,--as-needed -Wl,--gc-sections -Wl,--version-script=${map})
endfunction()
