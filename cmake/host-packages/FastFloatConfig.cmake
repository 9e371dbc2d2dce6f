# fast_float for a cross build: the host's headers (header-only), as
# FastFloat::fast_float. See HostHeaders.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
diz_host_headers(FastFloat::fast_float fast_float)
set(FastFloat_FOUND TRUE)
