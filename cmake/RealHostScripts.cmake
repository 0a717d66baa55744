# SPDX-License-Identifier: GPL-3.0-or-later
# Real hosts driven by scripts, label "hosts":
# - Debian's Ardour (7.3), headless through ardour7-lua with its Dummy backend: the VST3 and both
#   LV2s on a stereo and a mono track, every preset loaded and bounced, the session saved and opened
#   again (scripts/test-ardour.sh, tests/hosts/ardour/). Each step has a time limit of its own, so a
#   host that hangs fails the test.
# - jalv on jackd's dummy driver: presets chosen in jalv's console take effect in both LV2s
#   (scripts/test-jalv-presets.sh).
add_test(NAME ArdourLoadsEveryPreset
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-ardour.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_VST3>/../.."
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2>"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2_Mono>"
        "${OBELON_VST3_PRESETS_ROOT}/${OBELON_VST3_PRESETS_SUBFOLDER}"
        "$<TARGET_FILE:obelon-render>"
        "${CMAKE_BINARY_DIR}/ardour-test")
set_tests_properties(ArdourLoadsEveryPreset PROPERTIES LABELS hosts TIMEOUT 900)

add_test(NAME JalvAppliesPresetsAtRunTime
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-jalv-presets.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2>" "${OBELON_LV2_URI}"
        "$<TARGET_FILE_DIR:ObelonTubeCompressor_LV2_Mono>" "${OBELON_LV2_MONO_URI}"
        "${CMAKE_BINARY_DIR}/jalv-test")
set_tests_properties(JalvAppliesPresetsAtRunTime PROPERTIES LABELS hosts TIMEOUT 300)

# The sidechain edition in the same Ardour: its key ports taken for a sidechain, not for inputs of the
# track, and kicks fed to that sidechain ducking a tone with Key on External only
# (scripts/test-ardour-sidechain.sh). Its recordings run in real time: some 25 s in all.
add_test(NAME ArdourOffersTheKeyAsASidechain
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-ardour-sidechain.sh"
        "$<TARGET_FILE_DIR:ObelonTubeCompressorSC_VST3>/../.."
        "$<TARGET_FILE_DIR:ObelonTubeCompressorSC_LV2>"
        "$<TARGET_FILE_DIR:ObelonTubeCompressorSC_LV2_Mono>"
        "${CMAKE_BINARY_DIR}/ardour-sidechain-test")
set_tests_properties(ArdourOffersTheKeyAsASidechain PROPERTIES LABELS hosts TIMEOUT 300)
