# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install <build> [--prefix P] puts every part where Linux hosts and desktops look for it:
#   the plug-ins    the VST3, the stereo and the mono LV2, and the same three of the sidechain
#                   edition (cmake/SidechainEdition.cmake) beside them. P = ~/.local (a user's own
#                   install): ~/.vst3 and ~/.lv2, the folders hosts search for a user's plug-ins;
#                   any other P (/usr, /usr/local, a package's root): P/lib/vst3 and P/lib/lv2
#   VST3 presets    the factory presets as .vstpreset files, for each edition in a folder of its
#                   name, where the VST3 SDK's documentation puts a Linux user's presets
#                   (~/.vst3/presets/<company>/<plug-in>) for P = ~/.local, and the shared ones
#                   (P/share/vst3/presets/<company>/<plug-in>) for any other P; the LV2 presets
#                   are inside the LV2 bundles
#   the programs    P/bin: the Standalone application and obelon-render
#   for desktops    P/share: the Standalone's menu entry, icons and AppStream metainfo, the
#                   manual pages, and the copyright and changelog files a Debian package carries
include(GNUInstallDirs)

get_target_property(OBELON_PRODUCT_NAME ObelonTubeCompressor JUCE_PRODUCT_NAME)
# The ID desktops know the Standalone by, which names its menu entry, icons and AppStream
# metainfo: JUCE's bundle ID with the domain part in lower case, as AppStream requires of a
# component ID (the product part keeps its capitals, as in GNOME's own org.gnome.TextEditor).
get_target_property(OBELON_BUNDLE_ID ObelonTubeCompressor JUCE_BUNDLE_ID)
string(REGEX REPLACE "^([^.]+\\.[^.]+)\\..*$" "\\1" OBELON_BUNDLE_DOMAIN "${OBELON_BUNDLE_ID}")
string(TOLOWER "${OBELON_BUNDLE_DOMAIN}" OBELON_APP_DOMAIN)
string(REPLACE "${OBELON_BUNDLE_DOMAIN}." "${OBELON_APP_DOMAIN}." OBELON_APP_ID "${OBELON_BUNDLE_ID}")
get_target_property(OBELON_STANDALONE_COMMAND ObelonTubeCompressor_Standalone OUTPUT_NAME)
get_target_property(OBELON_COMPANY ObelonTubeCompressor JUCE_COMPANY_NAME)
get_target_property(OBELON_COMPANY_EMAIL ObelonTubeCompressor JUCE_COMPANY_EMAIL)
get_target_property(OBELON_COMPANY_WEBSITE ObelonTubeCompressor JUCE_COMPANY_WEBSITE)
set(OBELON_PACKAGE_NAME ${OBELON_STANDALONE_COMMAND})
include(cmake/ReleaseInfo.cmake)

# ---------------------------------------------------------------------------------------------
# The plug-in bundles are folders that JUCE assembles after linking. Which folder the hosts search
# depends on the prefix, so it is chosen when installing (`cmake --install build --prefix ~/.local`
# works whatever prefix the build was configured with).
install(CODE "set(OBELON_STRIP \"${CMAKE_STRIP}\")")
install(CODE [[
    cmake_path(SET obelon_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
    cmake_path(SET obelon_user_prefix NORMALIZE "$ENV{HOME}/.local/")
    if(obelon_prefix STREQUAL obelon_user_prefix)
        set(obelon_vst3_folder "$ENV{HOME}/.vst3")
        set(obelon_lv2_folder "$ENV{HOME}/.lv2")
    else()
        set(obelon_vst3_folder "${CMAKE_INSTALL_PREFIX}/lib/vst3")
        set(obelon_lv2_folder "${CMAKE_INSTALL_PREFIX}/lib/lv2")
    endif()
    set(obelon_bundles
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressor_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressor_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressor_LV2_Mono,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressorSC_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressorSC_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:ObelonTubeCompressorSC_LV2_Mono,JUCE_PLUGIN_ARTEFACT_FILE>>")
    set(obelon_folders "${obelon_vst3_folder}" "${obelon_lv2_folder}" "${obelon_lv2_folder}"
        "${obelon_vst3_folder}" "${obelon_lv2_folder}" "${obelon_lv2_folder}")

    foreach(bundle folder IN ZIP_LISTS obelon_bundles obelon_folders)
        file(INSTALL "${bundle}" DESTINATION "${folder}" USE_SOURCE_PERMISSIONS)
        # What install(TARGETS) does for `cmake --install --strip` and for packages.
        if(CMAKE_INSTALL_DO_STRIP)
            cmake_path(GET bundle FILENAME name)
            file(GLOB_RECURSE libraries "$ENV{DESTDIR}${folder}/${name}/*.so")
            foreach(library IN LISTS libraries)
                execute_process(COMMAND "${OBELON_STRIP}" "${library}" COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()
    endforeach()
]])

# Each edition's presets in the folder of its own name, which is where a VST3 host looks for a
# plug-in's presets.
install(CODE "set(OBELON_VST3_PRESETS_ROOT \"${OBELON_VST3_PRESETS_ROOT}\")
    set(OBELON_VST3_PRESETS_SUBFOLDERS \"${OBELON_VST3_PRESETS_SUBFOLDER};${OBELON_SC_VST3_PRESETS_SUBFOLDER}\")")
install(CODE [[
    cmake_path(SET obelon_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
    cmake_path(SET obelon_user_prefix NORMALIZE "$ENV{HOME}/.local/")
    if(obelon_prefix STREQUAL obelon_user_prefix)
        set(obelon_presets_folder "$ENV{HOME}/.vst3/presets")
    else()
        set(obelon_presets_folder "${CMAKE_INSTALL_PREFIX}/share/vst3/presets")
    endif()
    foreach(subfolder IN LISTS OBELON_VST3_PRESETS_SUBFOLDERS)
        file(INSTALL "${OBELON_VST3_PRESETS_ROOT}/${subfolder}/" DESTINATION "${obelon_presets_folder}/${subfolder}")
    endforeach()
]])

install(TARGETS ObelonTubeCompressor_Standalone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET obelon-render)
    install(TARGETS obelon-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# ---------------------------------------------------------------------------------------------
# The Standalone's menu entry and its icons (resources/icons, drawn from the panel artwork by
# resources/artwork-src/draw_app_icon.py), under the application's ID.
configure_file(packaging/standalone.desktop.in "${OBELON_APP_ID}.desktop" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${OBELON_APP_ID}.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# What software centres show for it (AppStream): the release is this build's, dated by the
# changelog. The picture lives on the company's website, where catalogues fetch it.
set(OBELON_SCREENSHOT_URL "${OBELON_COMPANY_WEBSITE}/plugins/${OBELON_PACKAGE_NAME}/screenshot.png")
configure_file(packaging/standalone.metainfo.xml.in "${OBELON_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${OBELON_APP_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

file(GLOB OBELON_ICONS CONFIGURE_DEPENDS resources/icons/icon-*.png)
foreach(icon IN LISTS OBELON_ICONS)
    string(REGEX REPLACE ".*icon-([0-9]+)\\.png$" "\\1" size "${icon}")
    install(FILES "${icon}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${OBELON_APP_ID}.png)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian's policy asks; `gzip -n`
# leaves out the name and time, so the same text always gives the same file.
function(obelon_install_compressed source destination)
    cmake_path(GET source FILENAME name)
    set(compressed "${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/packaging"
        COMMAND gzip -9nc "${source}" > "${compressed}"
        DEPENDS "${source}"
        VERBATIM)
    install(FILES "${compressed}" DESTINATION "${destination}")
    set_property(GLOBAL APPEND PROPERTY OBELON_COMPRESSED_FILES "${compressed}")
endfunction()

# The manual pages' headers carry the release's version and month.
set(OBELON_MANUAL_PAGES packaging/${OBELON_STANDALONE_COMMAND}.1)
if(TARGET obelon-render)
    list(APPEND OBELON_MANUAL_PAGES packaging/obelon-render.1)
endif()
foreach(page IN LISTS OBELON_MANUAL_PAGES)
    cmake_path(GET page FILENAME name)
    configure_file(${page} "${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${name}" @ONLY)
    obelon_install_compressed("${CMAKE_CURRENT_BINARY_DIR}/packaging/man/${name}" ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(OBELON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${OBELON_PACKAGE_NAME})
install(FILES packaging/copyright DESTINATION ${OBELON_DOC_DIR})
obelon_install_compressed("${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog" ${OBELON_DOC_DIR})

get_property(OBELON_COMPRESSED_FILES GLOBAL PROPERTY OBELON_COMPRESSED_FILES)
add_custom_target(obelon-compressed-docs ALL DEPENDS ${OBELON_COMPRESSED_FILES})
