# For the scripts the tests run with cmake -P. run(COMMAND ARG...) runs a
# command and leaves its standard output in `out`; a command that fails stops
# the script with the command line, its status and all it printed.
function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${failed}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
