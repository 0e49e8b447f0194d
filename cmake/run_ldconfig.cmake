# SPDX-License-Identifier: MIT
# Install step, after the library: refreshes the dynamic linker's cache when the library went
# into a folder the linker searches (the default prefix /usr/local, or /usr), so that a
# program linked with -lecc200 starts at once, without a manual ldconfig. A staged install
# (DESTDIR, as a package build makes) leaves that to the package's ldconfig trigger. A folder
# the linker does not search gets a note with the run path a program needs. The install code
# before it sets ECC200_LIBDIR (relative to the prefix, or absolute) and
# ECC200_LINKER_PATH_HELPERS (cmake/linker_path.cmake).
include("${ECC200_LINKER_PATH_HELPERS}")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${ECC200_LIBDIR}")
  set(libdir "${ECC200_LIBDIR}")
else()
  set(libdir "${CMAKE_INSTALL_PREFIX}/${ECC200_LIBDIR}")
endif()
ecc200_ldconfig(ldconfig)
if(NOT ldconfig)
  return()
endif()
ecc200_on_linker_path("${libdir}" onPath)
if(NOT onPath)
  message(STATUS "ecc200: ${libdir} is not a folder the dynamic linker searches: link with "
                 "-Wl,-rpath,${libdir} (pkg-config's flags carry it) or run with "
                 "LD_LIBRARY_PATH=${libdir}")
  return()
endif()
ecc200_ldconfig_options(options)
execute_process(COMMAND ${ldconfig} ${options} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(STATUS "ecc200: ran ldconfig for ${libdir}")
else()
  string(STRIP "${errors}" errors)
  message(WARNING "ecc200: ldconfig failed (${errors}); run ldconfig as root before starting "
                  "a program linked with -lecc200")
endif()
