# GoogleTest for every build that has tests, included by tests/ and web/.
# Natively the host's package; a cross build or the browser edition (Debian
# ships GoogleTest built for the host only) compiles it for the target from
# the source that libgtest-dev installs. Either way the tests link GTest::gtest.
if(CMAKE_CROSSCOMPILING)
  find_path(DIZ_GTEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest
    NO_CMAKE_FIND_ROOT_PATH DOC "GoogleTest's source, for cross builds")
  if(NOT DIZ_GTEST_SOURCE)
    message(FATAL_ERROR "GoogleTest's sources (libgtest-dev) are missing")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  if(EMSCRIPTEN)
    # WebAssembly as node runs it here has no threads.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory("${DIZ_GTEST_SOURCE}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
