# SPDX-License-Identifier: MIT
# Read by cpack for each generator: a Debian package is made only from a tree configured with
# the prefix /usr, whose library folder is the multiarch one and whose files name /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_ECC200_CONFIGURED_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "ecc200: the .deb is made from a build folder configured with "
                      "-DCMAKE_INSTALL_PREFIX=/usr (this one has ${CPACK_ECC200_CONFIGURED_PREFIX})")
endif()
