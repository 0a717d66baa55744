# SPDX-License-Identifier: GPL-3.0-or-later
# The source file that compiles a JUCE module (juce_audio_formats.cpp, say), for a setting that must
# reach that one file of the shared code and nothing else.
function(obelon_juce_module_source out_var module)
    get_target_property(sources juce::${module} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "/${module}\\.cpp$")
    if(NOT sources)
        message(FATAL_ERROR "${module}.cpp not found among the module's sources")
    endif()
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
