# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs and tests run under qemu-aarch64 (qemu-user).
#
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake -DDIZ_WITH_WINDOW=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
# The emulator finds the target's C library and loader in the cross root.
find_program(DIZ_QEMU_AARCH64 qemu-aarch64)
if(DIZ_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${DIZ_QEMU_AARCH64};-L;${CMAKE_FIND_ROOT_PATH}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/host-headers.cmake")
