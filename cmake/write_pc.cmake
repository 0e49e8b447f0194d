# SPDX-License-Identifier: MIT
# Install step: writes ecc200.pc for the prefix being installed to, straight into place (so
# installs into different prefixes from one build never share a file). The install code
# before it sets ECC200_PC_IN, ECC200_PC_LIBDIR, ECC200_PC_INCLUDEDIR (each relative to the
# prefix, or absolute), ECC200_PC_VERSION, ECC200_PC_WINDOWS (true for a Windows build, whose
# DLL is found beside the program, not by a run path) and ECC200_LINKER_PATH_HELPERS.
# Where the library folder is not one the dynamic linker searches (a custom prefix such as
# /opt/ecc200), Libs carries a run path to it, so that a program built with pkg-config's flags
# starts without LD_LIBRARY_PATH; /usr, /usr/local and the multiarch folders need none.
include("${ECC200_LINKER_PATH_HELPERS}")
set(ECC200_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${ECC200_PC_LIBDIR}")
  set(libdir "${ECC200_PC_LIBDIR}")
else()
  set(libdir "${CMAKE_INSTALL_PREFIX}/${ECC200_PC_LIBDIR}")
endif()
set(destination "$ENV{DESTDIR}${libdir}/pkgconfig/ecc200.pc")
ecc200_on_linker_path("${libdir}" onPath)
if(onPath OR ECC200_PC_WINDOWS)
  set(ECC200_PC_RUNPATH "")
else()
  set(ECC200_PC_RUNPATH " -Wl,-rpath,\${libdir}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(NOT IS_ABSOLUTE "${ECC200_PC_${dir}}")
    set(ECC200_PC_${dir} "\${prefix}/${ECC200_PC_${dir}}")
  endif()
endforeach()
message(STATUS "Installing: ${destination}")
configure_file("${ECC200_PC_IN}" "${destination}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}")
