# SPDX-License-Identifier: GPL-3.0-or-later
# The release this build makes. Its version is the project's; packaging/changelog's top entry must
# describe that version, and its date is the release date that the manual pages and the AppStream
# metainfo show. Sets OBELON_RELEASE_DATE (2026-12-13) and OBELON_RELEASE_MONTH (December 2026).
# Needs OBELON_PACKAGE_NAME.
set(OBELON_CHANGELOG "${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog")
# A new entry is read at the next build, not only at the next configure.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${OBELON_CHANGELOG}")

file(STRINGS "${OBELON_CHANGELOG}" OBELON_CHANGELOG_LINES)
list(GET OBELON_CHANGELOG_LINES 0 OBELON_CHANGELOG_TOP)
if(NOT OBELON_CHANGELOG_TOP MATCHES "^${OBELON_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with '${OBELON_CHANGELOG_TOP}': "
                        "add an entry for version ${PROJECT_VERSION} at the top")
endif()

# The first trailer line closes the top entry: " -- Name <address>  Sun, 13 Dec 2026 12:00:00 +0000".
set(OBELON_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(OBELON_MONTH_NAMES January February March April May June July August September October
    November December)
unset(OBELON_RELEASE_DATE)
foreach(line IN LISTS OBELON_CHANGELOG_LINES)
    if(line MATCHES "^ -- .+>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(day ${CMAKE_MATCH_1})
        set(year ${CMAKE_MATCH_3})
        list(FIND OBELON_MONTHS ${CMAKE_MATCH_2} month_index)
        if(month_index LESS 0)
            message(FATAL_ERROR "packaging/changelog: no month '${CMAKE_MATCH_2}' in '${line}'")
        endif()
        list(GET OBELON_MONTH_NAMES ${month_index} month_name)
        math(EXPR month "${month_index} + 1")
        string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
        string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
        set(OBELON_RELEASE_DATE "${year}-${month}-${day}")
        set(OBELON_RELEASE_MONTH "${month_name} ${year}")
        break()
    endif()
endforeach()
if(NOT DEFINED OBELON_RELEASE_DATE)
    message(FATAL_ERROR "packaging/changelog: the top entry has no trailer line with a date")
endif()
