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

# Header-only packages (Boost.Multiprecision) from the build machine, as the
# cross builds take them: the toolchain keeps the host's /usr/include out of
# the search (its C library headers are not Emscripten's), so each package's
# own folder of headers and nothing else (cmake/host-packages/).
include("${PROJECT_SOURCE_DIR}/cmake/host-headers.cmake")
