# lv2_validate (lv2-dev, with sord_validate from sordi) checks the bundle's
# description against the LV2 vocabularies installed with lv2-dev, and the
# MOD terms it uses against ModVocabulary.ttl beside this script.
# Run with -DBUNDLE=<vornout.lv2>.
cmake_minimum_required(VERSION 3.25)

find_program(LV2_VALIDATE lv2_validate)
find_program(SORD_VALIDATE sord_validate)
if(NOT LV2_VALIDATE OR NOT SORD_VALIDATE)
  message("SKIPPED: lv2_validate needs the Debian packages lv2-dev and sordi")
  return()
endif()

file(GLOB turtle ${BUNDLE}/*.ttl)
# The MOD GUI's description uses MOD's GUI vocabulary, which lv2-dev does not
# install: tests/lv2/Lv2ModguiTest.cpp reads it instead.
list(FILTER turtle EXCLUDE REGEX "/modgui\\.ttl$")
execute_process(COMMAND ${LV2_VALIDATE} ${CMAKE_CURRENT_LIST_DIR}/ModVocabulary.ttl ${turtle} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
# It names each file it cannot read as "Skipping"; the vocabularies' own
# documentation files are among them.
string(REGEX REPLACE "Skipping file [^\n]*\n" "" err "${err}")
if(failed OR "\n${out}${err}" MATCHES "\n(error|warning):")
  message(FATAL_ERROR "lv2_validate ${turtle}:\n${out}${err}")
endif()
message(STATUS "${out}")
