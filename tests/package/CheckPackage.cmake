# Unpacks the Debian package into a scratch root and checks it the way a board
# would see it: the package's architecture, exactly the plug-in and the offline
# host in the places hosts and shells look, binaries for that architecture, a
# C library dependency that covers every glibc symbol version they use, and an
# installed plug-in that the installed host still loads.
# Run with -DDEB=<file> -DARCH=<amd64|arm64|armhf> -DVERSION=<version>
# -DREADELF=<readelf> -DROOT=<scratch directory> [-DEMULATOR="<command and arguments>"].
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${failed}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(require_field field expected)
  run(dpkg-deb --field ${DEB} ${field})
  string(STRIP "${out}" value)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${DEB}: ${field} is '${value}', expected '${expected}'")
  endif()
endfunction()

if(NOT EXISTS ${DEB})
  message(FATAL_ERROR "no package ${DEB}; cpack -G DEB makes it")
endif()
require_field(Package vornout)
require_field(Version ${VERSION})
require_field(Architecture ${ARCH})

# Regular files only, and nothing else: no tests, headers or static libraries.
set(expected_files usr/bin/vornhost usr/lib/vst/vornout.so)
run(dpkg-deb --contents ${DEB})
string(REGEX MATCHALL "\n-[^\n]* \\./[^\n]+" entries "\n${out}")
set(files "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".* \\./" "" file "${entry}")
  list(APPEND files ${file})
endforeach()
list(SORT files)
if(NOT files STREQUAL expected_files)
  message(FATAL_ERROR "${DEB} holds [${files}], expected [${expected_files}]")
endif()

file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
run(dpkg-deb --extract ${DEB} ${ROOT})
set(plugin ${ROOT}/usr/lib/vst/vornout.so)
set(host ${ROOT}/usr/bin/vornhost)

set(machine_amd64 "X86-64")
set(machine_arm64 "AArch64")
set(machine_armhf "ARM")
run(dpkg-deb --field ${DEB} Depends)
if(NOT out MATCHES "libc6 \\(>= ([0-9.]+)\\)")
  message(FATAL_ERROR "${DEB}: Depends names no libc6 version: ${out}")
endif()
set(libc_depends ${CMAKE_MATCH_1})
foreach(binary IN ITEMS ${plugin} ${host})
  run(${READELF} --file-header ${binary})
  if(NOT out MATCHES "Machine: +[^\n]*${machine_${ARCH}}\n")
    string(REGEX MATCH "Machine:[^\n]*" machine "${out}")
    message(FATAL_ERROR "${binary} is for the wrong machine (${machine}); the package is ${ARCH}")
  endif()
  run(${READELF} --wide --dyn-syms ${binary})
  string(REGEX MATCHALL "@GLIBC_[0-9.]+" versions "${out}")
  foreach(v IN LISTS versions)
    string(REPLACE "@GLIBC_" "" v "${v}")
    if(v VERSION_GREATER libc_depends)
      message(FATAL_ERROR "${binary} needs glibc ${v}, but the package depends on libc6 (>= ${libc_depends})")
    endif()
  endforeach()
endforeach()

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
run(${emulator} ${host} info ${plugin})
if(NOT out MATCHES "name: +Vorn Out\n" OR NOT out MATCHES "vendor: +Tamberlyn\n")
  message(FATAL_ERROR "the installed vornhost did not load the installed plug-in as Vorn Out:\n${out}")
endif()
message(STATUS "${DEB}: ${ARCH}, [${files}], libc6 >= ${libc_depends} covers both binaries; "
               "the installed plug-in loads")
