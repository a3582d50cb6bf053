# SPDX-License-Identifier: GPL-3.0-or-later
# The package's maintainer, "NAME <ADDRESS>", in KUNNAT_PACKAGE_MAINTAINER: the cache variable
# KUNNAT_MAINTAINER when it is given; else found as dch finds it, from DEBFULLNAME (or NAME) and
# DEBEMAIL (or EMAIL, either of which may be "NAME <ADDRESS>" and give the name too); where those
# are missing, the name from the password file and the address of the user at the mail name or the
# host name, which one line on standard error says. Found again at every configure, so that the
# settings of the packager who runs `make deb` are the ones used.
set(KUNNAT_MAINTAINER "" CACHE STRING
  "The package's maintainer, \"NAME <ADDRESS>\" (default: from DEBFULLNAME and DEBEMAIL, as dch)")

function(kunnat_find_maintainer)
  if(NOT KUNNAT_MAINTAINER STREQUAL "")
    set(KUNNAT_PACKAGE_MAINTAINER "${KUNNAT_MAINTAINER}" PARENT_SCOPE)
    return()
  endif()
  set(name "$ENV{DEBFULLNAME}")
  if(name STREQUAL "")
    set(name "$ENV{NAME}")
  endif()
  set(address "$ENV{DEBEMAIL}")
  if(address STREQUAL "")
    set(address "$ENV{EMAIL}")
  endif()
  if(address MATCHES "^(.*[^ ]) *<([^>]*)>$")
    set(address "${CMAKE_MATCH_2}")
    if(name STREQUAL "")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()

  set(guessed "")
  if(name STREQUAL "" OR address STREQUAL "")
    execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(name STREQUAL "")
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND getent passwd ${uid} OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The full name is the gecos field up to its first comma.
    string(REPLACE ":" ";" entry "${entry}")
    list(LENGTH entry fields)
    if(fields GREATER 4)
      list(GET entry 4 gecos)
      string(REGEX REPLACE ",.*" "" name "${gecos}")
    endif()
    if(name STREQUAL "")
      set(name "${user}")
    endif()
    list(APPEND guessed password)
  endif()
  if(address STREQUAL "")
    set(host "")
    if(EXISTS /etc/mailname)
      file(STRINGS /etc/mailname host LIMIT_COUNT 1)
      set(where mailname)
    endif()
    if(host STREQUAL "")
      cmake_host_system_information(RESULT host QUERY FQDN)
      set(where hostname)
    endif()
    set(address "${user}@${host}")
    list(APPEND guessed "${where}")
  endif()

  set(KUNNAT_PACKAGE_MAINTAINER "${name} <${address}>" PARENT_SCOPE)
  if(guessed)
    # In the packager's language: a shell script of the project's, as gettext has no CMake.
    execute_process(COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/maintainer-notice.sh
      "${name} <${address}>" ${guessed})
  endif()
endfunction()
kunnat_find_maintainer()
message(STATUS "The package's maintainer: ${KUNNAT_PACKAGE_MAINTAINER}")
