# GoogleTest from the sources Debian's libgtest-dev installs, built for the
# target architecture; nothing is downloaded.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${GOOGLETEST_SOURCE_DIR}; install libgtest-dev")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(CMAKE_CXX_VISIBILITY_PRESET default)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)

# One ctest entry per test binary: under qemu one process per binary is far
# cheaper than one per test case. The binaries share tests/TestMain.cpp, which
# exits with this code when cases were skipped and none failed.
set(VORNOUT_TEST_SKIPPED 77)
function(vornout_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vornout_test_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${VORNOUT_TEST_SKIPPED})
endfunction()
