# For people who install Murmur: the man pages, the test zone's install
# rule, and a Debian package of everything (cpack -G DEB in the build
# directory), with a test that the package builds and holds what it should.
include(GNUInstallDirs)

# Man pages, gzipped as Debian keeps them.
set(MURMUR_MAN_PAGES murmur-cli)
if(TARGET murmur)
  list(APPEND MURMUR_MAN_PAGES murmur)
endif()
find_program(MURMUR_GZIP gzip)
set(MURMUR_MAN_OUTPUTS)
foreach(page ${MURMUR_MAN_PAGES})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
  if(MURMUR_GZIP)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${MURMUR_GZIP}' -9nc '${source}' > '${output}'"
      DEPENDS ${source} VERBATIM)
  else()
    set(output ${source})
  endif()
  list(APPEND MURMUR_MAN_OUTPUTS ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(murmur_man_pages ALL DEPENDS ${MURMUR_MAN_OUTPUTS})

if(TARGET murmur-testzone)
  install(TARGETS murmur-testzone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murmur)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Murmur developers <murmur@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chat client for SubSpace game zones")
set(CPACK_PACKAGE_DESCRIPTION
  "Logs into a SubSpace zone as an ordinary player, enters an arena and shows its chat beside the list of players. "
  "murmur is the Qt 6 desktop client, murmur-cli the same client in a terminal (full screen or line mode), "
  "murmur-testzone a small local zone to try them offline.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES TRUE)
# The runtime libraries are read from the binaries where dpkg-shlibdeps can;
# otherwise they are named here.
find_program(MURMUR_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MURMUR_FILE file)
if(MURMUR_DPKG_SHLIBDEPS AND MURMUR_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(depends "libc6, libstdc++6, zlib1g, libncursesw6, libtinfo6")
  if(TARGET murmur)
    string(APPEND depends ", libqt6widgets6, libqt6network6, libqt6gui6, libqt6core6")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
endif()
include(CPack)

if(MURMUR_TESTS)
  set(expected usr/bin/murmur-cli usr/bin/murmur-testzone usr/share/man/man1/murmur-cli.1)
  if(TARGET murmur)
    list(APPEND expected usr/bin/murmur usr/share/man/man1/murmur.1 usr/share/applications/murmur.desktop
      usr/share/icons/hicolor/scalable/apps/murmur.svg usr/share/icons/hicolor/48x48/apps/murmur.png)
  endif()
  string(REPLACE ";" "," expected "${expected}")
  add_test(NAME PackageBuildsWithTheExpectedFiles
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND} -DEXPECTED=${expected}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckPackage.cmake)
  set_tests_properties(PackageBuildsWithTheExpectedFiles PROPERTIES
    LABELS package SKIP_REGULAR_EXPRESSION "dpkg-deb is not installed" TIMEOUT 600)
endif()
