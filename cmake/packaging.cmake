# SPDX-License-Identifier: GPL-3.0-or-later
# What `make install`, `cmake --install` and `make deb` put where: the program, its man page, its
# documents and the example data. The Debian package is CPack's, from these same rules.
include(GNUInstallDirs)

option(KUNNAT_PACKAGE "Install as a Debian package wants it (the package's documents, compressed)" OFF)

configure_file(${PROJECT_SOURCE_DIR}/docs/kunnat.1.in ${PROJECT_BINARY_DIR}/kunnat.1 @ONLY)
set(kunnat_man_page ${PROJECT_BINARY_DIR}/kunnat.1)
set(kunnat_changes ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(kunnat_documents ${kunnat_changes})
if(KUNNAT_PACKAGE)
  include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)
  # The Debian revision of the package: 1 for each version of the program.
  set(KUNNAT_DEBIAN_REVISION 1)
  # Written only when it changes, so that a new maintainer remakes the Debian changelog.
  file(CONFIGURE OUTPUT debian-maintainer CONTENT "${KUNNAT_PACKAGE_MAINTAINER}\n")
  set(debian_changelog_script ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.sh)
  # -n: no name or time stamp in the header, so that the same files give the same package.
  add_custom_command(OUTPUT kunnat.1.gz changelog.gz changelog.Debian.gz
    COMMAND gzip -9n -c ${kunnat_man_page} > kunnat.1.gz
    COMMAND gzip -9n -c ${kunnat_changes} > changelog.gz
    COMMAND sh ${debian_changelog_script} ${kunnat_changes} ${PROJECT_VERSION} ${KUNNAT_DEBIAN_REVISION}
      ${KUNNAT_PACKAGE_MAINTAINER} > changelog.Debian
    COMMAND gzip -9n -f changelog.Debian
    DEPENDS ${kunnat_man_page} ${kunnat_changes} ${debian_changelog_script}
      ${PROJECT_BINARY_DIR}/debian-maintainer
    VERBATIM)
  add_custom_target(kunnat_compressed_docs ALL DEPENDS kunnat.1.gz changelog.gz changelog.Debian.gz)
  set(kunnat_man_page ${PROJECT_BINARY_DIR}/kunnat.1.gz)
  # The package's own: the Debian changelog, and the copyright file that only a package carries.
  set(kunnat_documents ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz
    ${PROJECT_SOURCE_DIR}/docs/copyright)
endif()

install(TARGETS kunnat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${kunnat_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${kunnat_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES examples/OHC0.DAT examples/OHC1.DAT examples/OHC2.DAT examples/OHC3.DAT
  examples/OHC4.DAT examples/OHC5.DAT examples/OHC6.DAT examples/OHC7.DAT examples/OHC8.DAT
  examples/OHC9.DAT examples/loki.txt examples/loki.adi
  data/municipality-places.tsv data/finland-outline.tsv
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

# The package, where it is built. Its binary is stripped as Debian's own are: no symbols, and no
# compiler notes either (after the install of the binary above).
if(KUNNAT_PACKAGE)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:kunnat>\"
    COMMAND_ERROR_IS_FATAL ANY)")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${KUNNAT_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${KUNNAT_DEBIAN_REVISION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen text-mode utility for radio amateurs who collect contacts with
Finnish municipalities. It reads the contact log of the logging program and
shows, for one call district, which municipalities have been worked: on an
80x25 screen or as a log sheet on the printer. Its texts are Finnish; its data
files are code page 437 text.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends is what the linked libraries need, as dpkg-shlibdeps finds it; never written by hand.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # What the program opens only at first use, so dpkg-shlibdeps cannot see it: the spooler library
  # for queue: printers; cairo, fontconfig and the font for the PDF of the sheet and the map; zlib
  # for the map's PNG.
  set(KUNNAT_RUNTIME_RECOMMENDS libcups2 libcairo2 libfontconfig1 fonts-dejavu-core zlib1g)
  list(JOIN KUNNAT_RUNTIME_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
  # Control files with the owners and modes that dpkg itself gives them.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
endif()
