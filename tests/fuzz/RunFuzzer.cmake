# Runs one libFuzzer target for SECONDS from the seeds in SEEDS (left as they
# are: new inputs go to WORK/corpus) and writes a one-line summary to
# WORK.summary. A crash, a sanitizer report or a broken invariant fails, with
# the fuzzer's report and the input that caused it (in WORK/artifacts).
# -DFUZZER=<binary> -DSEEDS=<dir> -DWORK=<dir> -DSECONDS=<n> -DMAX_LEN=<bytes> [-DDICT=<file>]
cmake_minimum_required(VERSION 3.25)
get_filename_component(name ${FUZZER} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
set(options -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=20 -print_final_stats=1
            -artifact_prefix=${WORK}/artifacts/)
if(DICT)
  list(APPEND options -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result OUTPUT_FILE ${WORK}/fuzz.log ERROR_FILE ${WORK}/fuzz.log)
file(READ ${WORK}/fuzz.log log)
string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" runs "${log}")
set(runs ${CMAKE_MATCH_1})
file(GLOB corpus ${WORK}/corpus/*)
list(LENGTH corpus found)
if(NOT result EQUAL 0 OR NOT runs)
  string(LENGTH "${log}" length)
  if(length GREATER 6000)
    math(EXPR from "${length} - 6000")
    string(SUBSTRING "${log}" ${from} -1 log)
  endif()
  file(WRITE ${WORK}.summary "${name}: FAILED (exit ${result}); see ${WORK}/fuzz.log\n")
  message(FATAL_ERROR "${name} failed (exit ${result}); inputs in ${WORK}/artifacts\n${log}")
endif()
file(WRITE ${WORK}.summary "${name}: ${runs} inputs in ${SECONDS} s, ${found} new corpus entries, no finding\n")
message(STATUS "${name}: ${runs} inputs in ${SECONDS} s")
