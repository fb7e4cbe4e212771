# What `cmake --install` puts under the prefix (GNUInstallDirs), and the Debian package that
# CPack makes from the same rules (scripts/package), so that the two never differ: the
# program and the record file tool, their manual pages, the documentation and licence, and
# the demo suite as an example (never as a live suite: an office copies it where it wants it).
include(GNUInstallDirs)

set(ZT_PACKAGE_MAINTAINER "The zentario developers <zentario@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# Folders as Debian wants them (0755), whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual pages and the changelog carry the version; they are compressed as Debian
# installs them, without a time stamp, so that the same tree gives the same package.
set(zt_compressed_docs)
foreach(source docs/zentario.1.in docs/zentario-records.1.in packaging/changelog.in)
  get_filename_component(name ${source} NAME_WLE)
  configure_file(${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
    COMMAND sh -c "gzip -9nc ${name} >${name}.gz"
    DEPENDS ${PROJECT_BINARY_DIR}/${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
  list(APPEND zt_compressed_docs ${PROJECT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(zt_compressed_docs ALL DEPENDS ${zt_compressed_docs})

install(TARGETS zentario zentario-records RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/zentario.1.gz ${PROJECT_BINARY_DIR}/zentario-records.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence is in copyright (Debian's machine-readable form), with the licences of the
# libraries the programs hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/records.md
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/suite/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/suite)
install(FILES ${PROJECT_SOURCE_DIR}/docs/zentario-launcher.sh
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zentario)

# The Debian package. Its dependencies are computed from the programs it holds
# (dpkg-shlibdeps): zentario, static (ZT_STATIC), needs no shared library; zentario-records
# is linked dynamically against the C and C++ runtimes (libc6, libgcc-s1, libstdc++6), and
# so is zentario with ZT_STATIC=OFF, which also brings libsqlite3-0 when no SQLite archive
# is at hand.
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
    "folder in KYBROOT. A demo suite is included as an example, and\n"
    "zentario-records makes, lists and checks the suite's record files.")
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
