# CLI11 for a cross build: the host's headers (header-only), as CLI11::CLI11.
# See HostHeaders.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/HostHeaders.cmake")
diz_host_headers(CLI11::CLI11 CLI)
set(CLI11_FOUND TRUE)
