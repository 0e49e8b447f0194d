# SPDX-License-Identifier: MIT
# Install-time helpers: whether a folder is one the dynamic linker searches, as ldconfig reads
# its configuration (/etc/ld.so.conf and what it includes, or the file in the environment's
# ECC200_LDCONFIG_CONF, which the install tests use). Folders are compared by their real
# paths, so /usr/lib/x86_64-linux-gnu matches the /lib/x86_64-linux-gnu of a merged /usr.

# ecc200_ldconfig(<program variable>): the ldconfig program, or empty when there is none.
function(ecc200_ldconfig out)
  find_program(ECC200_LDCONFIG_PROGRAM ldconfig PATHS /sbin /usr/sbin NO_CACHE)
  set(${out} "${ECC200_LDCONFIG_PROGRAM}" PARENT_SCOPE)
endfunction()

# ecc200_ldconfig_options(<list variable>): -f and -C for the test's configuration and cache,
# and then -X, so that a test's run changes no link in the folders it reads; else nothing.
function(ecc200_ldconfig_options out)
  set(options "")
  if(NOT "$ENV{ECC200_LDCONFIG_CONF}" STREQUAL "")
    list(APPEND options -f "$ENV{ECC200_LDCONFIG_CONF}")
  endif()
  if(NOT "$ENV{ECC200_LDCONFIG_CACHE}" STREQUAL "")
    list(APPEND options -C "$ENV{ECC200_LDCONFIG_CACHE}" -X)
  endif()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# ecc200_on_linker_path(<folder> <result variable>): TRUE when ldconfig lists the folder
# among those it scans (which also holds the linker's built-in /lib and /usr/lib).
function(ecc200_on_linker_path folder out)
  set(${out} FALSE PARENT_SCOPE)
  ecc200_ldconfig(ldconfig)
  if(NOT ldconfig)
    return()
  endif()
  set(conf "")
  if(NOT "$ENV{ECC200_LDCONFIG_CONF}" STREQUAL "")
    set(conf -f "$ENV{ECC200_LDCONFIG_CONF}")
  endif()
  # -N -X: only list, write neither the cache nor links.
  execute_process(COMMAND ${ldconfig} -N -X -v ${conf}
                  OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE status)
  file(REAL_PATH "${folder}" wanted)
  string(REGEX MATCHALL "(^|\n)/[^:\n]*:" dirs "${listing}")
  foreach(dir IN LISTS dirs)
    string(REGEX REPLACE "^\n?(.*):$" "\\1" dir "${dir}")
    file(REAL_PATH "${dir}" real)
    if(real STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
