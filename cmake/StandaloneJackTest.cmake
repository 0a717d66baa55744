# SPDX-License-Identifier: GPL-3.0-or-later
# The Standalone application on a real JACK server (jackd's dummy driver, no sound card), label
# "jack": a client of the test's own plays a sine through it and records what comes back, which
# must be the processor's output; and without a server the Standalone still starts.
# scripts/test-standalone-jack.sh runs it all; tests/standalone/ holds its two programs.
add_executable(ObelonJackProbe tests/standalone/JackProbe.cpp)
target_link_libraries(ObelonJackProbe PRIVATE PkgConfig::JACK)
obelon_enable_warnings(ObelonJackProbe)

add_executable(ObelonStandaloneJackCheck tests/standalone/StandaloneJackCheck.cpp)
target_include_directories(ObelonStandaloneJackCheck PRIVATE tests)
obelon_link_shared_code(ObelonStandaloneJackCheck)

# JUCE names the Standalone's JACK client, and its window, after the plug-in.
get_target_property(OBELON_PLUGIN_NAME ObelonTubeCompressor JUCE_PLUGIN_NAME)
add_test(NAME StandaloneOnJack
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-xvfb.sh"
        "${CMAKE_CURRENT_SOURCE_DIR}/scripts/test-standalone-jack.sh"
        "$<TARGET_FILE:ObelonTubeCompressor_Standalone>" "$<TARGET_FILE:ObelonJackProbe>"
        "$<TARGET_FILE:ObelonStandaloneJackCheck>" "${OBELON_PLUGIN_NAME}" "${CMAKE_BINARY_DIR}/jack-test")
set_tests_properties(StandaloneOnJack PROPERTIES LABELS jack TIMEOUT 300)
