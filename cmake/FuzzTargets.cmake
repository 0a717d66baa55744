# The libFuzzer targets (cmake/Fuzzing.cmake switches them on), their seed corpus generator, and
# their tests: each target runs its committed corpus once, then fuzzes for a bounded time. New
# inputs go to the build tree; the committed corpus is only read.
set(OBELON_FUZZ_CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus")
set(OBELON_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs in its test")
# Any single input that takes longer than this is a hang.
set(OBELON_FUZZ_INPUT_TIMEOUT 10)
set(OBELON_FUZZ_RSS_LIMIT_MB 2048)

enable_testing()

function(obelon_add_fuzz_target target source)
    add_executable(${target} tests/fuzz/${source})
    target_include_directories(${target} PRIVATE tests/fuzz)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    obelon_link_shared_code(${target})

    set(found "${CMAKE_BINARY_DIR}/fuzz/${target}/found")
    set(artifacts "${CMAKE_BINARY_DIR}/fuzz/${target}/artifacts")
    file(MAKE_DIRECTORY "${found}" "${artifacts}")
    set(options -timeout=${OBELON_FUZZ_INPUT_TIMEOUT} -rss_limit_mb=${OBELON_FUZZ_RSS_LIMIT_MB}
        -artifact_prefix=${artifacts}/)

    add_test(NAME ${target}Corpus
        COMMAND ${target} ${options} -runs=0 "${OBELON_FUZZ_CORPUS}/${target}")
    # The first folder receives what the run finds; the committed corpus seeds it.
    add_test(NAME ${target}Run
        COMMAND ${target} ${options} -max_total_time=${OBELON_FUZZ_SECONDS} -print_final_stats=1
            "${found}" "${OBELON_FUZZ_CORPUS}/${target}")
    set_tests_properties(${target}Corpus ${target}Run PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

obelon_add_fuzz_target(ObelonStateFuzzer StateFuzzer.cpp)
obelon_add_fuzz_target(ObelonParameterTextFuzzer ParameterTextFuzzer.cpp)
obelon_add_fuzz_target(ObelonAudioFileFuzzer AudioFileFuzzer.cpp)
target_link_libraries(ObelonAudioFileFuzzer PRIVATE ObelonRenderCore)
# JUCE's FLAC reader shifts negative samples left, which C++17 leaves undefined but GCC and clang
# define as the arithmetic shift it is meant to be; every FLAC file with a negative sample does it.
target_compile_options(ObelonFlacFormat PRIVATE -fno-sanitize=shift-base)

add_executable(obelon-fuzz-corpus tests/fuzz/CorpusGenerator.cpp)
target_include_directories(obelon-fuzz-corpus PRIVATE tests tests/fuzz)
target_link_libraries(obelon-fuzz-corpus PRIVATE ObelonFlacFormat)
obelon_link_shared_code(obelon-fuzz-corpus)
