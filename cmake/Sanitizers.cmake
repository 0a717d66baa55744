# SPDX-License-Identifier: GPL-3.0-or-later
# OBELON_SANITIZERS=address,undefined or thread instruments every target, JUCE included, so that
# reports are never hidden behind uninstrumented code.
if(OBELON_SANITIZERS)
    string(REPLACE "," ";" _obelon_sanitizer_list "${OBELON_SANITIZERS}")
    foreach(_sanitizer IN LISTS _obelon_sanitizer_list)
        add_compile_options(-fsanitize=${_sanitizer})
        add_link_options(-fsanitize=${_sanitizer})
    endforeach()
    add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()
