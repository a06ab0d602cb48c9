# vornout_format_headers(NAME HEADER PACKAGE): an interface library NAME that
# gives the published header of a plug-in format (HEADER, as included) from
# Debian's PACKAGE. Such headers are the same for every architecture: a cross
# build reads them from /usr/include after the cross compiler's own.
function(vornout_format_headers name header package)
  if(CMAKE_CROSSCOMPILING)
    find_path(${name}_dir ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  else()
    find_path(${name}_dir ${header})
  endif()
  if(NOT ${name}_dir)
    message(FATAL_ERROR "${header} not found: install ${package} (./build.sh deps installs it)")
  endif()
  add_library(${name} INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    target_compile_options(${name} INTERFACE "SHELL:-idirafter ${${name}_dir}")
  else()
    target_include_directories(${name} INTERFACE ${${name}_dir})
  endif()
endfunction()
