# SPDX-License-Identifier: GPL-3.0-or-later
# Strict warnings for our own sources only: JUCE's module sources compile into the same targets,
# so the extra flags go on our files rather than on the whole target.
function(obelon_enable_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "^(source|tests|benchmarks|tools)/")
            set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                -Wshadow -Wconversion -Wsign-conversion)
        endif()
    endforeach()
endfunction()
