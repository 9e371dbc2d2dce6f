# 64-bit Windows with Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64,
# the POSIX thread model, for std::thread); the programs and tests run under
# Wine through wine-run.sh, in a Wine prefix of the build folder's own.
#
#   cmake -S . -B build-windows --toolchain cmake/x86_64-w64-mingw32.cmake -DDIZ_WITH_WINDOW=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
find_program(DIZ_WINE wine)
if(DIZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/host-headers.cmake")
# Static programs (libstdc++, libgcc, winpthread): no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
