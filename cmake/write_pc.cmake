# SPDX-License-Identifier: MIT
# Install step: writes ecc200.pc for the prefix being installed to, straight into place (so
# installs into different prefixes from one build never share a file). The install code
# before it sets ECC200_PC_IN, ECC200_PC_LIBDIR, ECC200_PC_INCLUDEDIR (each relative to the
# prefix, or absolute) and ECC200_PC_VERSION.
set(ECC200_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${ECC200_PC_LIBDIR}")
  set(destination "$ENV{DESTDIR}${ECC200_PC_LIBDIR}/pkgconfig/ecc200.pc")
else()
  set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ECC200_PC_LIBDIR}/pkgconfig/ecc200.pc")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(NOT IS_ABSOLUTE "${ECC200_PC_${dir}}")
    set(ECC200_PC_${dir} "\${prefix}/${ECC200_PC_${dir}}")
  endif()
endforeach()
message(STATUS "Installing: ${destination}")
configure_file("${ECC200_PC_IN}" "${destination}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}")
