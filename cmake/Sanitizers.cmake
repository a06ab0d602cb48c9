# Sanitized builds for the reliability checks, native only:
#   -DVORNOUT_SANITIZE=address,undefined   every target, the whole test suite
#   -DVORNOUT_SANITIZE=thread              every target, the concurrency tests
#   -DVORNOUT_FUZZ=ON                      libFuzzer targets as well (clang only)
#
# Every target gets the same flags, test binaries and plug-in alike. The
# sanitizer runtime must exist once per process and come first, so it lives in
# the executable and a sanitized plug-in resolves its symbols there when it is
# loaded; the release link's -z defs and static C++ runtime do not apply to
# such a plug-in (host/CMakeLists.txt), which only ever loads into a sanitized
# test binary.
set(VORNOUT_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined or thread); empty for none")
option(VORNOUT_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(VORNOUT_SANITIZE)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "VORNOUT_SANITIZE is for native builds only")
  endif()
  add_compile_options(-fsanitize=${VORNOUT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VORNOUT_SANITIZE})
endif()

if(VORNOUT_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORNOUT_FUZZ needs clang (libFuzzer), not ${CMAKE_CXX_COMPILER_ID}")
endif()
