# Shared by the cross toolchain files and the browser edition's settings
# (web/emscripten.cmake). The header-only packages the build needs
# (Boost.Multiprecision, CLI11, utfcpp) come from the host, whose headers serve every
# target; their package files are this project's own (cmake/host-packages/),
# which give each package's folder of headers and nothing else of the host's
# /usr/include. Libraries, headers and packages are otherwise looked for in the
# target's root only; programs (the emulator) on the host.
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-packages" CACHE PATH "Boost: the host's headers")
set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}/host-packages" CACHE PATH "CLI11: the host's headers")
set(utf8cpp_DIR "${CMAKE_CURRENT_LIST_DIR}/host-packages" CACHE PATH "utfcpp: the host's headers")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
