# SPDX-License-Identifier: MIT
# Install step: writes ecc200.pc for the prefix being installed to. The install code before it
# sets ECC200_PC_IN, ECC200_PC_OUT, ECC200_PC_LIBDIR, ECC200_PC_INCLUDEDIR (each relative to
# the prefix, or absolute) and ECC200_PC_VERSION.
set(ECC200_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR)
  if(NOT IS_ABSOLUTE "${ECC200_PC_${dir}}")
    set(ECC200_PC_${dir} "\${prefix}/${ECC200_PC_${dir}}")
  endif()
endforeach()
configure_file("${ECC200_PC_IN}" "${ECC200_PC_OUT}" @ONLY)
