# Checks the zipped LV2 bundle the packaging leaves beside the Debian packages
# as a board user's upload would meet it: one folder at the top, the bundle's
# name; unzipped, exactly the bundle `cmake --install` puts under the prefix
# (the plug-ins' component, stripped as in the package), every file the same
# bytes; a manifest whose binary is there and built for ARCH; and the same
# zip again, to the byte, from that fresh install, made under another umask
# and with other dates, and no entry with a field that holds its owner or
# its own dates.
# Run with -DZIP=<zip> -DBUILD=<build directory> -DLV2_DIR=<bundle under the prefix>
# -DARCH=<amd64|arm64|armhf> -DREADELF=<readelf> -DZIPPER=<ZipLv2Bundle.cmake>
# -DZIP_PROGRAM=<zip> -DROOT=<scratch directory>.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunOrFail.cmake)

find_program(UNZIP unzip)
if(NOT UNZIP OR NOT ZIP_PROGRAM)
  message(FATAL_ERROR "the LV2 zip needs zip and unzip (Debian packages zip and unzip)")
endif()
if(NOT EXISTS ${ZIP})
  message(FATAL_ERROR "no ${ZIP}; cpack -G DEB makes it after the packages")
endif()
get_filename_component(name ${LV2_DIR} NAME)

run(${UNZIP} -Z1 ${ZIP})
string(REPLACE "\n" ";" entries "${out}")
list(FILTER entries EXCLUDE REGEX "^$")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^${name}/")
    message(FATAL_ERROR "${ZIP} holds ${entry} outside ${name}/: [${entries}]")
  endif()
endforeach()

file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/unzipped)
run(sh -c "umask 077 && exec \"$0\" --install \"$1\" --component plugins --strip --prefix \"$2\""
    ${CMAKE_COMMAND} ${BUILD} ${ROOT}/usr)
set(installed ${ROOT}/usr/${LV2_DIR})
run(${UNZIP} -q ${ZIP} -d ${ROOT}/unzipped)
set(unzipped ${ROOT}/unzipped/${name})

file(GLOB_RECURSE want LIST_DIRECTORIES true RELATIVE ${installed} ${installed}/*)
file(GLOB_RECURSE have LIST_DIRECTORIES true RELATIVE ${unzipped} ${unzipped}/*)
list(SORT want)
list(SORT have)
if(NOT have STREQUAL want)
  message(FATAL_ERROR "${ZIP} holds [${have}], the installed bundle [${want}]")
endif()
foreach(file IN LISTS want)
  if(NOT IS_DIRECTORY ${installed}/${file})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${installed}/${file} ${unzipped}/${file}
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${name}/${file} in ${ZIP} is not the installed one")
    endif()
  endif()
endforeach()

# The binary the manifest names, for this architecture (armhf: hard-float).
if(NOT EXISTS ${unzipped}/manifest.ttl)
  message(FATAL_ERROR "${ZIP} has no ${name}/manifest.ttl")
endif()
file(READ ${unzipped}/manifest.ttl manifest)
if(NOT manifest MATCHES "lv2:binary +<([^>]+)>")
  message(FATAL_ERROR "${name}/manifest.ttl names no binary:\n${manifest}")
endif()
set(binary_name ${CMAKE_MATCH_1})
set(binary ${unzipped}/${binary_name})
if(NOT EXISTS ${binary})
  message(FATAL_ERROR "${ZIP} lacks ${name}/${binary_name}, the binary its manifest names")
endif()
set(header_amd64 "Class: +ELF64\n.*Machine: +Advanced Micro Devices X86-64\n")
set(header_arm64 "Class: +ELF64\n.*Machine: +AArch64\n")
set(header_armhf "Class: +ELF32\n.*Machine: +ARM\n.*Flags: +[^\n]*hard-float ABI")
run(${READELF} --file-header ${binary})
if(NOT out MATCHES "${header_${ARCH}}")
  message(FATAL_ERROR "${name}/${binary_name} in ${ZIP} is not an ${ARCH} binary:\n${out}")
endif()

run(${UNZIP} -Zv ${ZIP})
if(out MATCHES "length of extra field: +[1-9]")
  message(FATAL_ERROR "${ZIP} has entries with extra fields (owners, dates):\n${out}")
endif()
file(GLOB_RECURSE dated LIST_DIRECTORIES true ${installed}/*)
run(touch -h -d 2011-11-11 ${installed} ${dated})
run(${CMAKE_COMMAND} -DBUNDLE=${installed} -DZIP=${ROOT}/again.zip -DZIP_PROGRAM=${ZIP_PROGRAM} -P ${ZIPPER})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ZIP} ${ROOT}/again.zip RESULT_VARIABLE differs)
if(differs)
  run(${UNZIP} -Zl ${ZIP})
  set(first "${out}")
  run(${UNZIP} -Zl ${ROOT}/again.zip)
  message(FATAL_ERROR "the same bundle zipped again is not ${ZIP}:\n${first}\n${out}")
endif()
