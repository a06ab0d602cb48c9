# Unpacks the Debian packages into a scratch root and checks them the way a
# board would see them: the packages' architecture, exactly the plug-ins
# (VST 2 library, VST 3 and LV2 bundles, CLAP plug-in, LADSPA library) and the example PipeWire
# configurations (PipeWire for the LV2 and the LADSPA edition, ALSA for the LADSPA edition) in one package and the offline host in the other, in the places hosts and shells look, binaries for that architecture,
# C library dependencies that cover every glibc symbol version the binaries
# use, a plug-in package that depends on the C library alone, an installed
# VST 2 and VST 3 plug-in that the installed host still loads, an installed LV2
# bundle with its MOD GUI whose description lilv reads and, on the machine's own architecture,
# an installed LADSPA library that ladspa-sdk's analyseplugin loads.
# Run with -DPLUGINS_DEB=<file> -DHOST_DEB=<file> -DARCH=<amd64|arm64|armhf>
# -DVERSION=<version> -DREADELF=<readelf> -DROOT=<scratch directory>
# [-DEMULATOR="<command and arguments>"].
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunOrFail.cmake)

function(require_field deb field expected)
  run(dpkg-deb --field ${deb} ${field})
  string(STRIP "${out}" value)
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${deb}: ${field} is '${value}', expected '${expected}'")
  endif()
endfunction()

# Regular files only, and nothing else: no tests, headers or static libraries.
function(require_files deb)
  set(expected ${ARGN})
  run(dpkg-deb --contents ${deb})
  string(REGEX MATCHALL "\n-[^\n]* \\./[^\n]+" entries "\n${out}")
  set(files "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".* \\./" "" file "${entry}")
    list(APPEND files ${file})
  endforeach()
  list(SORT files)
  if(NOT files STREQUAL expected)
    message(FATAL_ERROR "${deb} holds [${files}], expected [${expected}]")
  endif()
endfunction()

set(machine_amd64 "X86-64")
set(machine_arm64 "AArch64")
set(machine_armhf "ARM")

# The binaries are for ARCH and need no newer glibc than the package names.
function(require_binaries deb)
  run(dpkg-deb --field ${deb} Depends)
  if(NOT out MATCHES "libc6 \\(>= ([0-9.]+)\\)")
    message(FATAL_ERROR "${deb}: Depends names no libc6 version: ${out}")
  endif()
  set(libc_depends ${CMAKE_MATCH_1})
  foreach(binary IN LISTS ARGN)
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
        message(FATAL_ERROR "${binary} needs glibc ${v}, but ${deb} depends on libc6 (>= ${libc_depends})")
      endif()
    endforeach()
  endforeach()
endfunction()

foreach(deb IN ITEMS ${PLUGINS_DEB} ${HOST_DEB})
  if(NOT EXISTS ${deb})
    message(FATAL_ERROR "no package ${deb}; cpack -G DEB makes it")
  endif()
  require_field(${deb} Version ${VERSION})
  require_field(${deb} Architecture ${ARCH})
endforeach()
require_field(${PLUGINS_DEB} Package vornout)
require_field(${HOST_DEB} Package vornhost)
set(bundle usr/lib/lv2/vornout.lv2)
# The VST 3 bundle's folder for the binary, as Linux hosts name the processor.
set(vst3_folder_amd64 x86_64-linux)
set(vst3_folder_arm64 aarch64-linux)
set(vst3_folder_armhf armv7l-linux)
set(vst3 usr/lib/vst3/vornout.vst3/Contents)
set(vst3_binary ${vst3}/${vst3_folder_${ARCH}}/vornout.so)
set(ladspa usr/lib/ladspa/vornout.so)
require_files(${PLUGINS_DEB} usr/lib/clap/vornout.clap ${ladspa} ${bundle}/manifest.ttl ${bundle}/modgui.ttl
              ${bundle}/modgui/footswitch.png ${bundle}/modgui/icon.html ${bundle}/modgui/knob-large.png
              ${bundle}/modgui/knob-small.png ${bundle}/modgui/light.png ${bundle}/modgui/screenshot.png
              ${bundle}/modgui/stylesheet.css ${bundle}/modgui/thumbnail.png
              ${bundle}/presets.ttl ${bundle}/vornout.so ${bundle}/vornout.ttl usr/lib/vst/vornout.so
              ${vst3}/Resources/moduleinfo.json ${vst3_binary} usr/share/doc/vornout/examples/vornout-alsa.conf
              usr/share/doc/vornout/examples/vornout-ladspa-sink.conf
              usr/share/doc/vornout/examples/vornout-sink.conf)
# 32-bit ARM systems on 64-bit processors call theirs armv8l.
if(ARCH STREQUAL "armhf")
  run(dpkg-deb --contents ${PLUGINS_DEB})
  if(NOT out MATCHES "\\./${vst3}/armv8l-linux -> armv7l-linux\n")
    message(FATAL_ERROR "${PLUGINS_DEB}: no armv8l-linux pointing at armv7l-linux in the VST 3 bundle:\n${out}")
  endif()
endif()
require_files(${HOST_DEB} usr/bin/vornhost)
# Installing the plug-ins on a board pulls in nothing but the C library.
run(dpkg-deb --field ${PLUGINS_DEB} Depends)
if(NOT out MATCHES "^libc6 \\(>= [0-9.]+\\)\n?$")
  message(FATAL_ERROR "${PLUGINS_DEB}: depends on '${out}', expected libc6 alone")
endif()

file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
run(dpkg-deb --extract ${PLUGINS_DEB} ${ROOT})
run(dpkg-deb --extract ${HOST_DEB} ${ROOT})
set(plugin ${ROOT}/usr/lib/vst/vornout.so)
set(host ${ROOT}/usr/bin/vornhost)
require_binaries(${PLUGINS_DEB} ${plugin} ${ROOT}/${bundle}/vornout.so ${ROOT}/usr/lib/clap/vornout.clap
                 ${ROOT}/${vst3_binary} ${ROOT}/${ladspa})
require_binaries(${HOST_DEB} ${host})

separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
foreach(installed IN ITEMS ${plugin} ${ROOT}/usr/lib/vst3/vornout.vst3)
  run(${emulator} ${host} info ${installed})
  if(NOT out MATCHES "name: +Vorn Out\n" OR NOT out MATCHES "vendor: +Tamberlyn\n")
    message(FATAL_ERROR "the installed vornhost did not load ${installed} as Vorn Out:\n${out}")
  endif()
endforeach()

# The description is the same on every architecture; lilv reads it without
# loading the binary.
find_program(LV2LS lv2ls)
if(LV2LS)
  run(${CMAKE_COMMAND} -E env LV2_PATH=${ROOT}/usr/lib/lv2 ${LV2LS} --names)
  if(NOT out MATCHES "Vorn Out")
    message(FATAL_ERROR "lilv finds no Vorn Out in the installed bundle:\n${out}")
  endif()
else()
  message(STATUS "lv2ls (lilv-utils) not found: the installed bundle's description is not read")
endif()
# ladspa-sdk's analyseplugin is the build machine's: it loads the library of
# a native build only.
find_program(ANALYSEPLUGIN analyseplugin)
if(ANALYSEPLUGIN AND NOT EMULATOR)
  run(${CMAKE_COMMAND} -E env LADSPA_PATH=${ROOT}/usr/lib/ladspa ${ANALYSEPLUGIN} -l vornout)
  if(NOT out MATCHES "(^|\n)vornout +[0-9]+ +Vorn Out\n")
    message(FATAL_ERROR "analyseplugin does not list Vorn Out in the installed LADSPA library:\n${out}")
  endif()
else()
  message(STATUS "the installed LADSPA library is not loaded: no analyseplugin (ladspa-sdk), or another architecture")
endif()
message(STATUS "${PLUGINS_DEB} and ${HOST_DEB}: ${ARCH}, libc6 covers the binaries; "
               "the installed VST 2 plug-in loads, the LV2 bundle reads, the LADSPA library lists")
