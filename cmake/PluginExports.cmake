# SPDX-License-Identifier: GPL-3.0-or-later
# The plug-in binaries export their format's entry points and nothing else. Everything else in
# them (JUCE, our classes, the name JUCE's LV2 entry point is compiled under) stays theirs: exported,
# a host that opens the stereo LV2 with RTLD_GLOBAL made the mono LV2's calls land in the stereo
# one's code, and it came up as the stereo plug-in. A version script also binds each binary's own
# calls inside it.
function(obelon_export_only target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()
    list(JOIN ARGN ";\n    " globals)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/exports/${target}.map")
    file(WRITE "${script}" "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()

set(OBELON_VST3_EXPORTS GetPluginFactory ModuleEntry ModuleExit)
set(OBELON_LV2_EXPORTS lv2_descriptor lv2ui_descriptor)
obelon_export_only(ObelonTubeCompressor_VST3 ${OBELON_VST3_EXPORTS})
obelon_export_only(ObelonTubeCompressor_LV2 ${OBELON_LV2_EXPORTS})
obelon_export_only(ObelonTubeCompressor_LV2_Mono ${OBELON_LV2_EXPORTS})
obelon_export_only(ObelonTubeCompressorSC_VST3 ${OBELON_VST3_EXPORTS})
foreach(target ${OBELON_SC_LV2_TARGETS})
    obelon_export_only(${target} ${OBELON_LV2_EXPORTS})
endforeach()
