# SPDX-License-Identifier: MIT
# One step of the install tests, run by ctest:
#   STEP=install     cmake --install BUILD --prefix PREFIX, and check what lands there
#   STEP=ldconfig    installs into folders that the dynamic linker searches and does not, as a
#                    test configuration of ldconfig has it: the cache names the library, and
#                    staged or custom installs leave it alone
#   STEP=pkgconfig   build and run the C consumer with the flags pkg-config gives
#   STEP=findpackage configure, build and run the C++ consumer with find_package(ecc200)
#   STEP=subproject  configure, build and run the C consumer with ecc200 added from SOURCE
#   STEP=deb         configure SOURCE for the prefix /usr, build, cpack -G DEB, and check the
#                    package with dpkg-deb: files, layout, metadata, stripped binaries
# WORK is a scratch folder of the step; TOOL is ON when the build has the tool, EDITION the
# build's edition. The consumers run without LD_LIBRARY_PATH: what they find, the run path
# given by pkg-config or CMake gave them.
cmake_policy(VERSION 3.25)
unset(ENV{LD_LIBRARY_PATH})
foreach(var STEP SOURCE BUILD WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pass -D${var}=...")
  endif()
endforeach()
set(consumers ${SOURCE}/tests/hosts/consumers)
include(${SOURCE}/cmake/linker_path.cmake)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect_files root)
  foreach(file ${ARGN})
    if(NOT EXISTS ${root}/${file})
      file(GLOB_RECURSE present RELATIVE ${root} ${root}/*)
      message(FATAL_ERROR "${root}/${file} is missing; present:\n${present}")
    endif()
  endforeach()
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})
  set(expected include/ecc200.h lib/libecc200.so lib/libecc200.so.1 lib/pkgconfig/ecc200.pc
               lib/cmake/ecc200/ecc200Config.cmake lib/cmake/ecc200/ecc200ConfigVersion.cmake
               lib/cmake/ecc200/ecc200Targets.cmake share/doc/ecc200/LICENSE)
  if(TOOL)
    list(APPEND expected bin/ecc200 share/man/man1/ecc200.1.gz)
  endif()
  expect_files(${PREFIX} ${expected})
  # The SONAME names the major version, and the link name reaches it.
  run(objdump -p ${PREFIX}/lib/libecc200.so)
  if(NOT output MATCHES "SONAME +libecc200\\.so\\.1\n")
    message(FATAL_ERROR "libecc200.so has no SONAME libecc200.so.1:\n${output}")
  endif()
  # The .pc names this prefix, whatever the build was configured with.
  file(READ ${PREFIX}/lib/pkgconfig/ecc200.pc pc)
  if(NOT pc MATCHES "(^|\n)prefix=${PREFIX}\n")
    message(FATAL_ERROR "ecc200.pc does not name the prefix ${PREFIX}:\n${pc}")
  endif()
  # A folder the dynamic linker does not search: the .pc gives a program its run path.
  if(NOT pc MATCHES "\nLibs: -L\\\${libdir} -Wl,-rpath,\\\${libdir} -lecc200\n")
    message(FATAL_ERROR "ecc200.pc has no run path for ${PREFIX}/lib:\n${pc}")
  endif()
  # The licence, with its copyright line, goes with the library.
  file(READ ${PREFIX}/share/doc/ecc200/LICENSE licence)
  if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) 2026 the ecc200 developers\n")
    message(FATAL_ERROR "share/doc/ecc200/LICENSE is not the MIT licence of ecc200:\n${licence}")
  endif()
  if(TOOL)
    # The installed tool runs: the worked example is 10 rows of 10 modules.
    run(${PREFIX}/bin/ecc200 -f txt --margin 0 -o - 123456)
    if(NOT output MATCHES "^([01]+\n)+$")
      message(FATAL_ERROR "the installed tool printed:\n${output}")
    endif()
    string(REGEX MATCHALL "[01]+\n" lines "${output}")
    list(LENGTH lines count)
    if(NOT count EQUAL 10 OR NOT output MATCHES "^[01][01][01][01][01][01][01][01][01][01]\n")
      message(FATAL_ERROR "the installed tool's 123456 is no 10x10 symbol:\n${output}")
    endif()
  endif()

elseif(STEP STREQUAL "pkgconfig")
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
  run(pkg-config --cflags --libs ecc200)
  string(STRIP "${output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(NOT flags MATCHES "-I${PREFIX}/include" OR NOT flags MATCHES "-L${PREFIX}/lib")
    message(FATAL_ERROR "pkg-config gives '${flags}', not the prefix ${PREFIX}")
  endif()
  file(MAKE_DIRECTORY ${WORK})
  run(${CC} -std=c99 -pedantic -Wall -Wextra -Werror ${consumers}/c_consumer.c
      -I${SOURCE}/tests/hosts ${flags} -o ${WORK}/c_consumer)
  run(${WORK}/c_consumer)

elseif(STEP STREQUAL "findpackage" OR STEP STREQUAL "subproject")
  file(REMOVE_RECURSE ${WORK})
  if(STEP STREQUAL "findpackage")
    set(project ${consumers}/find_package)
    set(options -DCMAKE_PREFIX_PATH=${PREFIX})
    set(program ${WORK}/cxx_consumer)
  else()
    set(project ${consumers}/subproject)
    set(options -DECC200_SOURCE_DIR=${SOURCE})
    set(program ${WORK}/c_consumer)
  endif()
  run(${CMAKE_COMMAND} -S ${project} -B ${WORK} ${options})
  run(${CMAKE_COMMAND} --build ${WORK} -j2)
  run(${program})
  message(STATUS "${output}")

elseif(STEP STREQUAL "ldconfig")
  # The default prefix's library folder is one the linker searches on this machine (Debian's
  # libc.conf names /usr/local/lib), so a default install runs ldconfig there.
  ecc200_on_linker_path(/usr/local/lib onPath)
  if(NOT onPath)
    message(FATAL_ERROR "/usr/local/lib is not on the dynamic linker's path here")
  endif()
  # Three installs under WORK with a test configuration of ldconfig (-f) and a cache of its
  # own (-C, with -X: no links changed), so that the system's cache is never written: into a
  # folder that configuration names, staged with DESTDIR, and into one it does not name.
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  set(system ${WORK}/usr/local)
  file(WRITE ${WORK}/ld.so.conf "${system}/lib\n")
  set(ENV{ECC200_LDCONFIG_CONF} ${WORK}/ld.so.conf)
  foreach(install system staged custom)
    set(ENV{ECC200_LDCONFIG_CACHE} ${WORK}/${install}.cache)
    set(prefix ${system})
    if(install STREQUAL "staged")
      set(ENV{DESTDIR} ${WORK}/stage)
    elseif(install STREQUAL "custom")
      set(prefix ${WORK}/opt/ecc200)
    endif()
    run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
    set(said "${output}")
    unset(ENV{DESTDIR})
    if(install STREQUAL "system")
      # The cache now holds the SONAME, from the folder it was installed to.
      if(NOT EXISTS ${WORK}/system.cache)
        message(FATAL_ERROR "the install into ${system} ran no ldconfig:\n${said}")
      endif()
      run(ldconfig -p -C ${WORK}/system.cache)
      string(REPLACE "." "\\." folder "${system}/lib")
      if(NOT output MATCHES "libecc200\\.so\\.1 \\([^)]*\\) => ${folder}/libecc200\\.so\\.1\n")
        message(FATAL_ERROR "the linker's cache has no libecc200.so.1 in ${system}/lib:\n${output}")
      endif()
    elseif(EXISTS ${WORK}/${install}.cache)
      message(FATAL_ERROR "the ${install} install ran ldconfig:\n${said}")
    endif()
    if(install STREQUAL "custom" AND NOT said MATCHES "LD_LIBRARY_PATH=${prefix}/lib")
      message(FATAL_ERROR "the custom install says nothing of the run path:\n${said}")
    endif()
  endforeach()
  # What the system install's .pc gives: no run path for a folder the linker searches.
  file(READ ${system}/lib/pkgconfig/ecc200.pc pc)
  if(NOT pc MATCHES "\nLibs: -L\\\${libdir} -lecc200\n")
    message(FATAL_ERROR "ecc200.pc of a folder the linker searches:\n${pc}")
  endif()

elseif(STEP STREQUAL "deb")
  # A build tree configured for another prefix is refused with a message.
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}/refused
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT "${out}${err}" MATCHES "-DCMAKE_INSTALL_PREFIX=/usr")
    message(FATAL_ERROR "cpack made a .deb of a tree for another prefix (${status}):\n${out}${err}")
  endif()
  # The package's own tree: prefix /usr, the same edition, the tool as in BUILD.
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_INSTALL_PREFIX=/usr
      -DCMAKE_BUILD_TYPE=Release -DECC200_EDITION=${EDITION} -DECC200_BUILD_TESTS=OFF
      -DECC200_BUILD_FUZZ=OFF -DECC200_BUILD_TOOL=${TOOL})
  run(${CMAKE_COMMAND} --build ${WORK}/build -j4)
  run(cpack -G DEB --config ${WORK}/build/CPackConfig.cmake -B ${WORK})
  file(GLOB debs ${WORK}/*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack gave '${debs}', expected one .deb")
  endif()
  run(dpkg-architecture -qDEB_HOST_MULTIARCH)
  string(STRIP "${output}" multiarch)
  set(lib ./usr/lib/${multiarch})
  run(dpkg-deb --contents ${debs})
  set(contents "${output}")
  set(expected ./usr/include/ecc200.h ${lib}/libecc200.so.1.0.0 ${lib}/libecc200.so.1
               ${lib}/libecc200.so ${lib}/pkgconfig/ecc200.pc ${lib}/cmake/ecc200/ecc200Config.cmake
               ${lib}/cmake/ecc200/ecc200Targets.cmake ./usr/share/doc/ecc200/copyright)
  if(TOOL)
    list(APPEND expected ./usr/bin/ecc200 ./usr/share/man/man1/ecc200.1.gz)
  endif()
  foreach(file ${expected})
    string(REPLACE "." "\\." pattern "${file}")
    if(NOT contents MATCHES " ${pattern}( ->[^\n]*)?\n")
      message(FATAL_ERROR "the .deb has no ${file}:\n${contents}")
    endif()
  endforeach()
  # Nothing of the library outside the multiarch folder, no licence under another name, no
  # uncompressed man page.
  foreach(unwanted "\\./usr/lib/libecc200" "\\./usr/lib/pkgconfig" "\\./usr/lib/cmake"
                   "doc/ecc200/LICENSE" "man1/ecc200\\.1\n")
    if(contents MATCHES "${unwanted}")
      message(FATAL_ERROR "the .deb has ${unwanted}:\n${contents}")
    endif()
  endforeach()

  # Real metadata: the maintainer, a summary and a description, the section.
  run(dpkg-deb --field ${debs} Package Version Maintainer Section Description Depends)
  set(fields "${output}")
  message(STATUS "${fields}")
  foreach(pattern "Package: ecc200\n" "Version: 1\\.0\\.0\n"
                  "Maintainer: ecc200 developers <ecc200@users\\.noreply\\.invalid>\n"
                  "Section: libs\n" "Description: ECC 200 Data Matrix encoder[^\n]+\n [^\n]+\n"
                  "Depends: [^\n]*libc6")
    if(NOT fields MATCHES "${pattern}")
      message(FATAL_ERROR "the .deb's control fields lack '${pattern}':\n${fields}")
    endif()
  endforeach()
  if(fields MATCHES "localhost|example\\.|TODO|placeholder")
    message(FATAL_ERROR "the .deb's control fields hold a placeholder:\n${fields}")
  endif()

  file(MAKE_DIRECTORY ${WORK}/unpacked)
  run(dpkg-deb -x ${debs} ${WORK}/unpacked)
  set(root ${WORK}/unpacked)
  # Its .pc names /usr and the multiarch folder, and needs no run path there.
  file(READ ${root}/usr/lib/${multiarch}/pkgconfig/ecc200.pc pc)
  if(NOT pc MATCHES "(^|\n)prefix=/usr\n" OR
     NOT pc MATCHES "\nlibdir=\\\${prefix}/lib/${multiarch}\n" OR pc MATCHES "rpath")
    message(FATAL_ERROR "the package's ecc200.pc:\n${pc}")
  endif()
  # The copyright file is the licence with its copyright line.
  file(READ ${root}/usr/share/doc/ecc200/copyright copyright)
  file(READ ${SOURCE}/LICENSE licence)
  if(NOT copyright STREQUAL licence OR NOT licence MATCHES "Copyright \\(c\\) 2026 the ecc200")
    message(FATAL_ERROR "usr/share/doc/ecc200/copyright is not LICENSE:\n${copyright}")
  endif()
  # Every ELF file stripped: no symbol table left (the dynamic one stays).
  set(binaries ${root}/usr/lib/${multiarch}/libecc200.so.1.0.0)
  if(TOOL)
    list(APPEND binaries ${root}/usr/bin/ecc200)
  endif()
  foreach(binary ${binaries})
    run(readelf -S -W ${binary})
    if(output MATCHES " \\.symtab " OR output MATCHES " \\.debug_")
      message(FATAL_ERROR "${binary} is not stripped:\n${output}")
    endif()
  endforeach()
  if(TOOL)
    # The man page as gzip -9n writes it: maximum compression (XFL 2), no file name (FLG
    # bit 3 clear), no time stamp (MTIME 0); and it unpacks to the page itself.
    set(page ${root}/usr/share/man/man1/ecc200.1.gz)
    file(READ ${page} header LIMIT 10 HEX)
    if(NOT header MATCHES "^1f8b08[0-9a-f][0-7]0000000002")
      message(FATAL_ERROR "ecc200.1.gz is not gzip -9n: header ${header}")
    endif()
    run(gzip -dc ${page})
    file(READ ${SOURCE}/tools/ecc200/ecc200.1 manual)
    if(NOT output STREQUAL manual)
      message(FATAL_ERROR "ecc200.1.gz does not unpack to tools/ecc200/ecc200.1")
    endif()
  endif()
else()
  message(FATAL_ERROR "unknown STEP ${STEP}")
endif()
