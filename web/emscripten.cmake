# Settings of the browser edition's build, which the top-level CMakeLists.txt
# includes when the project is configured with Emscripten (scripts/web.sh:
# emcmake cmake ...).

# C++ exceptions carry the program's errors up to the binding, which hands
# their messages to the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Programs built here (the table generator, the tests) run under node and use
# the build machine's files; the default, an in-memory file system, would not
# see diz0.PAS or the golden table. Synchronous start-up: node has no need to
# fetch the .wasm file as a browser does.
set(DIZ_NODE_PROGRAM_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)

# Boost.Multiprecision is header-only, so the build machine's headers serve.
# The toolchain keeps the host's /usr/include out of the search (its C library
# headers are not Emscripten's), so only the boost folder is linked into the
# build tree and named as Boost::headers.
find_path(DIZ_BOOST_INCLUDE boost/version.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT DIZ_BOOST_INCLUDE)
  message(FATAL_ERROR "Boost's headers (libboost1.81-dev or newer) are missing")
endif()
file(STRINGS "${DIZ_BOOST_INCLUDE}/boost/version.hpp" diz_boost_version
  REGEX "^#define BOOST_VERSION [0-9]+$")
string(REGEX MATCH "[0-9]+$" diz_boost_version "${diz_boost_version}")
if(diz_boost_version LESS 108100)
  message(FATAL_ERROR "Boost ${diz_boost_version} found; the model needs 1.81 or newer")
endif()
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/boost-headers")
file(CREATE_LINK "${DIZ_BOOST_INCLUDE}/boost" "${CMAKE_BINARY_DIR}/boost-headers/boost" SYMBOLIC)
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/boost-headers")
