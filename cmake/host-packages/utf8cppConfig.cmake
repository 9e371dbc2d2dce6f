# utfcpp for a cross build: the host's headers (header-only), as utf8cpp and
# utf8::cpp with the folder of utf8.h to include, as the package itself gives
# them. See HostHeaders.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
diz_host_headers(utf8cpp utf8cpp)
set_target_properties(utf8cpp PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/host-headers/utf8cpp/utf8cpp")
if(NOT TARGET utf8::cpp)
  add_library(utf8::cpp ALIAS utf8cpp)
endif()
set(utf8cpp_FOUND TRUE)
