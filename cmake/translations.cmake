# SPDX-License-Identifier: GPL-3.0-or-later
# The message catalogs: po/LANG.po compiled to the build tree's locale/LANG/LC_MESSAGES/kunnat.mo,
# where the program finds them when it runs from the build tree, and installed under the prefix.
# po/kunnat.pot and the catalogs' merge with it are scripts/update-po.sh's; a test checks both.
# The man page in each language: po4a puts docs/kunnat.1.in together with po/man/LANG.po, the build
# fills in the version as for the English page, and it is installed as share/man/LANG/man1/kunnat.1.
find_program(MSGFMT msgfmt REQUIRED)
find_program(PO4A po4a REQUIRED)
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS kunnat_languages REGEX "^[a-z]")
set(kunnat_translations)
foreach(language IN LISTS kunnat_languages)
  set(folder ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/kunnat.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} --check -o ${folder}/kunnat.mo ${PROJECT_SOURCE_DIR}/po/${language}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${language}.po
    VERBATIM)
  list(APPEND kunnat_translations ${folder}/kunnat.mo)
  install(FILES ${folder}/kunnat.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)

  set(page ${PROJECT_BINARY_DIR}/man/${language}/kunnat.1)
  # po4a reads its paths from a file; the catalog stays as it is (--no-update). --force, since po4a
  # would judge the page's freshness by the catalog's place under --destdir, where it is not. A
  # paragraph not yet translated stays English (--keep 0) rather than stopping the build:
  # 0.po.check fails on it.
  set(config ${PROJECT_BINARY_DIR}/man/po4a-${language}.cfg)
  file(CONFIGURE OUTPUT ${config} CONTENT "[po4a_langs] ${language}
[po4a_paths] po/man/kunnat.1.pot $lang:po/man/$lang.po
[type: man] docs/kunnat.1.in $lang:man/$lang/kunnat.1.in
")
  add_custom_command(OUTPUT ${page}
    COMMAND ${PO4A} --quiet --force --no-update --keep 0 --master-charset UTF-8 --localized-charset UTF-8
      --srcdir ${PROJECT_SOURCE_DIR} --destdir ${PROJECT_BINARY_DIR} ${config}
    COMMAND ${CMAKE_COMMAND} -DIN=${page}.in -DOUT=${page} -DPROJECT_VERSION=${PROJECT_VERSION}
      -DKUNNAT_RELEASE_DATE=${KUNNAT_RELEASE_DATE} -P ${CMAKE_CURRENT_LIST_DIR}/configure-page.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/kunnat.1.in ${PROJECT_SOURCE_DIR}/po/man/${language}.po
      ${config} ${CMAKE_CURRENT_LIST_DIR}/configure-page.cmake
    VERBATIM)
  if(KUNNAT_PACKAGE)
    # As the English page: compressed without a name or a time stamp.
    add_custom_command(OUTPUT ${page}.gz
      COMMAND gzip -9n -c ${page} > ${page}.gz
      DEPENDS ${page})
    set(page ${page}.gz)
  endif()
  list(APPEND kunnat_translations ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
endforeach()
add_custom_target(kunnat_translations ALL DEPENDS ${kunnat_translations})
