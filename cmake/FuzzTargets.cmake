# SPDX-License-Identifier: GPL-3.0-or-later
# The libFuzzer targets (cmake/Fuzzing.cmake switches them on), their seed corpus generator, and
# their tests: each target runs its committed corpus once, then a fixed number of inputs from a
# fixed seed, so that the same commit always passes or always fails. Open-ended fuzzing with fresh
# seeds is a separate command (scripts/fuzz.sh). New inputs go to the build tree; the committed
# corpus is only read.
set(OBELON_FUZZ_CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")
set(OBELON_FUZZ_SEED 1 CACHE STRING "The seed of each fuzz target's run in its test")
# Any single input that takes longer than this is a hang.
set(OBELON_FUZZ_INPUT_TIMEOUT 10)
set(OBELON_FUZZ_RSS_LIMIT_MB 2048)

enable_testing()

# `runs`: how many inputs the test's run tries, about 10 to 20 seconds' worth for the target.
function(obelon_add_fuzz_target target source runs)
    add_executable(${target} tests/fuzz/${source})
    target_include_directories(${target} PRIVATE tests tests/fuzz)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    obelon_link_shared_code(${target})

    set(scratch "${CMAKE_BINARY_DIR}/fuzz/${target}")
    set(artifacts "${scratch}/artifacts")
    file(MAKE_DIRECTORY "${artifacts}" "${scratch}/corpus-replay" "${scratch}/seeded-run")
    set(options -timeout=${OBELON_FUZZ_INPUT_TIMEOUT} -rss_limit_mb=${OBELON_FUZZ_RSS_LIMIT_MB}
        -artifact_prefix=${artifacts}/)

    # Each run in a working directory of its own: a target may keep a scratch file there.
    add_test(NAME ${target}Corpus
        COMMAND ${target} ${options} -runs=0 "${OBELON_FUZZ_CORPUS}/${target}"
        WORKING_DIRECTORY "${scratch}/corpus-replay")
    add_test(NAME ${target}Run
        COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/run-seeded.sh" "$<TARGET_FILE:${target}>" "${scratch}/found"
            "${OBELON_FUZZ_CORPUS}/${target}" -seed=${OBELON_FUZZ_SEED} -runs=${runs} -print_final_stats=1
            ${options}
        WORKING_DIRECTORY "${scratch}/seeded-run")
    set_tests_properties(${target}Corpus ${target}Run PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

obelon_add_fuzz_target(ObelonStateFuzzer StateFuzzer.cpp 10000)
obelon_add_fuzz_target(ObelonParameterTextFuzzer ParameterTextFuzzer.cpp 100000)
obelon_add_fuzz_target(ObelonAudioFileFuzzer AudioFileFuzzer.cpp 5000)
target_link_libraries(ObelonAudioFileFuzzer PRIVATE ObelonRenderCore)
# JUCE's FLAC reader shifts negative samples left, which C++17 leaves undefined but GCC and clang
# define as the arithmetic shift it is meant to be; every FLAC file with a negative sample does it.
target_compile_options(ObelonFlacFormat PRIVATE -fno-sanitize=shift-base)

add_executable(obelon-fuzz-corpus tests/fuzz/CorpusGenerator.cpp)
target_include_directories(obelon-fuzz-corpus PRIVATE tests tests/fuzz)
target_link_libraries(obelon-fuzz-corpus PRIVATE ObelonFlacFormat)
obelon_link_shared_code(obelon-fuzz-corpus)
