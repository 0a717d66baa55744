# SPDX-License-Identifier: GPL-3.0-or-later
# obelon-host-torture: four instances of the built VST3 and LV2 on two audio threads, under
# everything a hostile host and hostile input can do, with its invariants checked as it runs.
add_executable(obelon-host-torture
    tests/torture/TortureMain.cpp
    tests/torture/AudioWorker.cpp
    tests/torture/TortureInstance.cpp
    tests/torture/TortureSignal.cpp
    tests/torture/OutputBound.cpp
    tests/torture/FreshComparison.cpp
    tests/torture/AllocationTrap.cpp)
target_include_directories(obelon-host-torture PRIVATE tests)
target_link_libraries(obelon-host-torture PRIVATE ObelonHosting ObelonAllocationCounter)
obelon_enable_warnings(obelon-host-torture)

# A short run; docs/DEVELOPERS.md shows the long one. The window opens in a private X server. An
# empty home folder, as for the host tests, so that an installed LV2 bundle is not found first;
# no leak check, as for the other windows under Xvfb (Xlib's display data).
set(OBELON_TORTURE_SECONDS 15 CACHE STRING "Seconds of audio per instance and format in the torture test")
set(OBELON_TORTURE_FORMAT "" CACHE STRING "vst3 or lv2 to torture one format alone in the torture test")
set(_obelon_torture_format_option "")
if(OBELON_TORTURE_FORMAT)
    set(_obelon_torture_format_option --format ${OBELON_TORTURE_FORMAT})
endif()
# Without the LV2's windows: closing them safely inside JUCE's LV2 window host depends on timing, and
# under TSan that host's window code races with processBlock (docs/DEVELOPERS.md, Host torture).
add_test(NAME HostTorture
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-xvfb.sh" "$<TARGET_FILE:obelon-host-torture>"
        --seconds ${OBELON_TORTURE_SECONDS} --no-lv2-windows ${_obelon_torture_format_option})
set_tests_properties(HostTorture PROPERTIES LABELS torture TIMEOUT 900
    ENVIRONMENT "HOME=${CMAKE_CURRENT_BINARY_DIR}/torture-home;LSAN_OPTIONS=detect_leaks=0")
