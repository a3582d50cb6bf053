# SPDX-License-Identifier: GPL-3.0-or-later
# The message catalogs: po/LANG.po compiled to the build tree's locale/LANG/LC_MESSAGES/kunnat.mo,
# where the program finds them when it runs from the build tree, and installed under the prefix.
# po/kunnat.pot and the catalogs' merge with it are scripts/update-po.sh's; a test checks both.
find_program(MSGFMT msgfmt REQUIRED)
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS kunnat_languages REGEX "^[a-z]")
set(kunnat_catalogs)
foreach(language IN LISTS kunnat_languages)
  set(folder ${PROJECT_BINARY_DIR}/locale/${language}/LC_MESSAGES)
  add_custom_command(OUTPUT ${folder}/kunnat.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MSGFMT} --check -o ${folder}/kunnat.mo ${PROJECT_SOURCE_DIR}/po/${language}.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/${language}.po
    VERBATIM)
  list(APPEND kunnat_catalogs ${folder}/kunnat.mo)
  install(FILES ${folder}/kunnat.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
add_custom_target(kunnat_catalogs ALL DEPENDS ${kunnat_catalogs})
