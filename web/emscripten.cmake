# Settings of the browser edition's build, which the top-level CMakeLists.txt
# includes when the project is configured with Emscripten (scripts/web.sh:
# emcmake cmake ...).

# C++ exceptions carry the program's errors up to the binding, which hands
# their messages to the page. WebAssembly's own exceptions (the try and throw
# instructions that current browsers and node run), not Emscripten's
# JavaScript emulation, in which every call that may throw goes out through
# a JavaScript trampoline: that made the module nearly a fifth larger and
# each such call slower.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# A Release build for size: -Oz and link-time optimisation over the whole
# program made the module a quarter smaller than -O3 did, with no loss that
# the page's benchmark (bench/page_bench.py) shows. The programs that node
# runs (the suites, the golden table, bench_csv_read) are built the same way,
# so that they check the code the page runs; the CSV read under node takes
# about twice as long for it (README, "Measuring").
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options($<$<CONFIG:Release>:-flto>)
add_link_options($<$<CONFIG:Release>:-flto>)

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
