# SPDX-License-Identifier: GPL-3.0-or-later
# The installed and packaged copies, checked from the outside as a user's machine would see them:
# the tree, lv2info and JUCE's hosts (ObelonHostTests) loading the installed plug-ins, the sidechain
# edition's plug-ins opened and read beside them, the installed renderer, the desktop entry and
# AppStream metainfo, the removal, lintian on the package, and the version every installed part
# shows. Label "install".
set(OBELON_INSTALL_CHECK_ARGUMENTS
    "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_BINARY_DIR}" "$<TARGET_FILE:ObelonHostTests>"
    "$<TARGET_FILE:ObelonTubeCompressor_VST3>" "$<TARGET_FILE:ObelonTubeCompressor_LV2>" "${OBELON_LV2_URI}"
    "$<TARGET_FILE:ObelonTubeCompressor_LV2_Mono>" "${OBELON_LV2_MONO_URI}" "${PROJECT_VERSION}"
    "$<TARGET_FILE:ObelonTubeCompressorSC_VST3>" "$<TARGET_FILE:ObelonTubeCompressorSC_LV2>" "${OBELON_SC_LV2_URI}"
    "$<TARGET_FILE:ObelonTubeCompressorSC_LV2_Mono>" "${OBELON_SC_LV2_MONO_URI}")

add_test(NAME InstallAndRemove
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-install.sh" ${OBELON_INSTALL_CHECK_ARGUMENTS})
set_tests_properties(InstallAndRemove PROPERTIES LABELS install TIMEOUT 600
    RESOURCE_LOCK obelon-install-manifest)

# The Debian package is built against Debian's JUCE, which links the system's FLAC, PNG, JPEG and
# zlib. A JUCE source tree embeds its own copies of those, which Debian's policy (and lintian)
# refuses in a package, so a build against one checks the install but makes no package.
if(OBELON_SYSTEM_CODECS)
    add_test(NAME DebianPackage
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-package.sh" ${OBELON_INSTALL_CHECK_ARGUMENTS}
            "${OBELON_OPTIONAL_LIBRARIES}")
    # Both install from this build folder (and write its install manifest): one at a time.
    set_tests_properties(DebianPackage PROPERTIES LABELS install TIMEOUT 600
        RESOURCE_LOCK obelon-install-manifest)
endif()

# Every place a release shows its version agrees with the project's.
add_test(NAME VersionsAgree
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-versions.sh" ${OBELON_INSTALL_CHECK_ARGUMENTS})
set_tests_properties(VersionsAgree PROPERTIES LABELS install TIMEOUT 300
    RESOURCE_LOCK obelon-install-manifest)
