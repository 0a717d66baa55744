# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's Ardour (7.3), headless through ardour7-lua with its Dummy backend: the VST3 and both
# LV2s on a stereo and a mono track, every preset loaded and bounced, the session saved and opened
# again (scripts/test-ardour.sh, tests/hosts/ardour/). Label "hosts". Each step has a time limit of
# its own, so a host that hangs fails the test.
add_test(NAME ArdourLoadsEveryPreset
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-ardour.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_VST3>/../.."
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2>"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2_Mono>"
        "${OBELON_VST3_PRESETS_ROOT}/${OBELON_VST3_PRESETS_SUBFOLDER}"
        "$<TARGET_FILE:obelon-render>"
        "${CMAKE_BINARY_DIR}/ardour-test")
set_tests_properties(ArdourLoadsEveryPreset PROPERTIES LABELS hosts TIMEOUT 900)
