# lv2apply, lilv's file host, renders a file through the bundle in the build
# tree; the result must be the VST 2 library's rendering of the same file by
# vornhost, sample for sample.
# Run with -DVORNHOST=<vornhost> -DVST2=<vornout.so> -DBUNDLE=<vornout.lv2>
# -DDIR=<scratch directory>.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunOrFail.cmake)

find_program(LV2APPLY lv2apply)
find_program(LV2LS lv2ls)
if(NOT LV2APPLY OR NOT LV2LS)
  message("SKIPPED: lv2apply not found (Debian package lilv-utils)")
  return()
endif()

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
# The demo groove at Vorn 0, which passes it untouched: stereo, 32-bit float.
run(${VORNHOST} demo ${VST2} ${DIR} --param Vorn --values 0)
set(in ${DIR}/vorn-0.wav)
get_filename_component(lv2_path ${BUNDLE} DIRECTORY)
# The plug-in as lilv finds it where only our bundle is.
run(${CMAKE_COMMAND} -E env LV2_PATH=${lv2_path} ${LV2LS})
string(STRIP "${out}" uri)
foreach(vorn IN ITEMS 50 100)
  run(${VORNHOST} render ${VST2} ${in} ${DIR}/vst2-${vorn}.wav --param Vorn=${vorn} --param Volume=-2.5)
  run(${CMAKE_COMMAND} -E env LV2_PATH=${lv2_path}
      ${LV2APPLY} -i ${in} -o ${DIR}/lv2-${vorn}.wav -c vorn ${vorn} -c vol -2.5 ${uri})
  run(${VORNHOST} compare ${DIR}/vst2-${vorn}.wav ${DIR}/lv2-${vorn}.wav --tolerance 0)
  message(STATUS "Vorn ${vorn}: ${out}")
  # Not two copies of the input agreeing.
  execute_process(COMMAND ${VORNHOST} compare ${in} ${DIR}/lv2-${vorn}.wav --tolerance 0 OUTPUT_QUIET ERROR_QUIET
                  RESULT_VARIABLE differs)
  if(NOT differs)
    message(FATAL_ERROR "lv2apply's output at Vorn ${vorn} is the input")
  endif()
endforeach()
