# SPDX-License-Identifier: GPL-3.0-or-later
# OBELON_FUZZING=ON builds the libFuzzer targets (cmake/FuzzTargets.cmake). libFuzzer comes with
# clang alone; any other compiler builds the rest as usual and no fuzz target.
option(OBELON_FUZZING "Build the libFuzzer targets (clang only)" OFF)

set(OBELON_FUZZ_TARGETS_ENABLED OFF)
if(OBELON_FUZZING)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(OBELON_FUZZ_TARGETS_ENABLED ON)
        # Every target gets coverage instrumentation and the sanitizers, JUCE included: libFuzzer
        # steers by the coverage of the code under test, and every target still links.
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
            -fno-omit-frame-pointer
            -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/coverage-ignorelist.txt)
        add_link_options(-fsanitize=address,undefined)
    else()
        message(STATUS "OBELON_FUZZING needs clang (the compiler is ${CMAKE_CXX_COMPILER_ID}): no fuzz targets")
    endif()
endif()
