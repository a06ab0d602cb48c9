# vornout_build_machine_tool(NAME SOURCE HEADER...): a small program that writes
# a plug-in's description files at build time. It runs on the build machine,
# so a cross build compiles it with the build machine's compiler. Sets
# NAME_COMMAND (what to run) and NAME_DEPENDS (what a command running it
# depends on) in the caller's scope.
function(vornout_build_machine_tool name source)
  if(CMAKE_CROSSCOMPILING)
    find_program(VORNOUT_BUILD_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(tool ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${tool}
      COMMAND ${VORNOUT_BUILD_CXX} -std=c++17 -O1 -Wall -Wextra -I${PROJECT_SOURCE_DIR} ${source} -o ${tool}
      DEPENDS ${source} ${ARGN}
      COMMENT "Building ${name} for the build machine")
    set(${name}_COMMAND ${tool} PARENT_SCOPE)
    set(${name}_DEPENDS ${tool} PARENT_SCOPE)
  else()
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    set(${name}_COMMAND $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${name}_DEPENDS ${name} PARENT_SCOPE)
  endif()
endfunction()
