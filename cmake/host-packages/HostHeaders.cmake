# Shared by the package files of this folder, which a cross build reads in place
# of the host's (cmake/host-headers.cmake): a header-only package as an
# imported target whose include folder holds only that package's headers, so
# that the rest of the host's /usr/include (its C library's headers above all)
# never reaches a cross compiler.
#
#   diz_host_headers(Boost::headers boost)   # -I <build>/host-headers/boost/.. -> /usr/include/boost
function(diz_host_headers target folder)
  set(dir "${CMAKE_BINARY_DIR}/host-headers/${folder}")
  if(NOT EXISTS "${dir}/${folder}")
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "/usr/include/${folder}" "${dir}/${folder}" SYMBOLIC)
  endif()
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dir}")
  endif()
endfunction()
