# Zips an LV2 bundle with its folder at the top (vornout.lv2/manifest.ttl, ...),
# as Zynthian's "Install Plugin" upload takes one and as MOD Desktop, MODEP and
# pi-Stomp users unzip it. The same bundle always gives the same bytes: the
# entries in sorted order, every one dated entry_time, folders 755 and files
# as installed, and no owner or extra timestamps (zip -X).
#
# CPack runs it after the Debian packages (CPACK_POST_BUILD_SCRIPTS), on the
# bundle exactly as staged for the plug-ins' package, whatever it holds; the
# CPACK_VORNOUT_* variables come from cmake/Packaging.cmake. The packaging test
# runs it on a bundle of its own: cmake -DBUNDLE=<dir> -DZIP=<file>
# -DZIP_PROGRAM=<zip> -P ZipLv2Bundle.cmake.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED BUNDLE)
  set(BUNDLE ${CPACK_TEMPORARY_DIRECTORY}/plugins${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VORNOUT_LV2_DIR})
  set(ZIP ${CPACK_VORNOUT_LV2_ZIP})
  set(ZIP_PROGRAM ${CPACK_VORNOUT_ZIP_PROGRAM})
endif()
if(NOT ZIP_PROGRAM)
  message(WARNING "no zip program (Debian package zip): ${ZIP} is not made")
  return()
endif()
if(NOT IS_DIRECTORY ${BUNDLE})
  message(FATAL_ERROR "no LV2 bundle ${BUNDLE} to zip")
endif()

# 2000-01-01 00:00:00 UTC, in whole seconds since 1970 (zip keeps even seconds).
set(entry_time 946684800)

# A copy to date and set modes on, so that the bundle itself stays as it was.
get_filename_component(name ${BUNDLE} NAME)
set(scratch ${ZIP}.d)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
file(COPY ${BUNDLE} DESTINATION ${scratch})
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${scratch} ${scratch}/${name}/*)
list(APPEND entries ${name})
list(SORT entries)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${scratch}/${entry})
    file(CHMOD ${scratch}/${entry} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
execute_process(COMMAND touch -h -d @${entry_time} ${entries} WORKING_DIRECTORY ${scratch} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not date the entries of ${scratch}")
endif()

# zip adds to an archive that exists, and names the entries as given. Its
# DOS times are local: TZ=UTC keeps them the same everywhere.
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -q ${ZIP} ${entries}
                WORKING_DIRECTORY ${scratch} RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${scratch})
if(failed)
  message(FATAL_ERROR "${ZIP_PROGRAM} could not make ${ZIP}")
endif()
message(STATUS "LV2 bundle zipped: ${ZIP}")
