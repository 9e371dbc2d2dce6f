# Boost for a cross build: the host's headers (Boost.Multiprecision is
# header-only), as Boost::headers. See HostHeaders.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
diz_host_headers(Boost::headers boost)
set(Boost_FOUND TRUE)
