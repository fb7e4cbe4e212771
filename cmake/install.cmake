# What `cmake --install` puts under the prefix (GNUInstallDirs), and the Debian package that
# CPack makes from the same rules (scripts/package), so that the two never differ: the
# program, its manual page, its documentation and licence, and the demo suite as an example
# (never as a live suite: an office copies it where it wants it).
include(GNUInstallDirs)

set(ZT_PACKAGE_MAINTAINER "The zentario developers <zentario@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# Folders as Debian wants them (0755), whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual page and the changelog carry the version; both are compressed as Debian
# installs them, without a time stamp, so that the same tree gives the same package.
configure_file(${PROJECT_SOURCE_DIR}/doc/zentario.1.in ${PROJECT_BINARY_DIR}/zentario.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog
               @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/zentario.1.gz ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND sh -c "gzip -9nc zentario.1 >zentario.1.gz && gzip -9nc changelog >changelog.gz"
  DEPENDS ${PROJECT_BINARY_DIR}/zentario.1 ${PROJECT_BINARY_DIR}/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_custom_target(zt_compressed_docs ALL
                  DEPENDS ${PROJECT_BINARY_DIR}/zentario.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

install(TARGETS zentario RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/zentario.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence is in copyright (Debian's machine-readable form), with the licences of the
# libraries the static program holds.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/suite/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/suite)
install(FILES ${PROJECT_SOURCE_DIR}/doc/zentario-launcher.sh
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zentario)

# The Debian package. Its dependencies are computed from the programs it holds
# (dpkg-shlibdeps): the static program needs no shared library, so on its own it depends on
# nothing; a program linked dynamically (ZT_STATIC=OFF) brings libc6, libstdc++6 and what
# else it links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentario)
set(CPACK_PACKAGE_VENDOR "The zentario developers")
set(CPACK_PACKAGE_CONTACT "${ZT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text form for a business suite's VAT settings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zentario is a full-screen program for an 80 x 25 text terminal that edits the\n"
    "sixteen VAT and withholding settings a business suite keeps in its main\n"
    "settings file, Vorn.ini, in Catalan, Spanish, Galician or Occitan, with a\n"
    "pop-up calculator, a calendar and help pages.\n"
    "\n"
    "It runs inside a suite set up by the office, whose menu names the suite's\n"
    "folder in KYBROOT. A demo suite is included as an example.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
include(CPack)

# The package made in a scratch folder and checked: contents, dependencies, manual page,
# lintian, and as root dpkg -i and dpkg -r. The sanitizer and fuzz builds make no package.
if(BUILD_TESTING AND NOT ZT_SANITIZE AND NOT ZT_FUZZ)
  add_test(NAME package COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh
                                ${PROJECT_BINARY_DIR})
endif()
