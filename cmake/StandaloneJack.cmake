# SPDX-License-Identifier: GPL-3.0-or-later
# JACK in the Standalone application: JUCE's JACK backend, switched on in juce_audio_devices.cpp
# alone, so that no other JUCE module is compiled differently. The backend opens libjack.so.0 with
# dlopen when the JACK device type is first scanned, so no binary links libjack: the Standalone
# still starts (on ALSA) where JACK is not installed, and the package only recommends it. Building
# needs the headers alone (libjack-jackd2-dev). The Standalone's JACK client is named after the
# plug-in (JucePlugin_Name), which is how the tests find its ports.
find_package(PkgConfig REQUIRED)
pkg_check_modules(JACK IMPORTED_TARGET jack)
if(NOT JACK_FOUND)
    message(FATAL_ERROR "JACK's headers are missing: install libjack-jackd2-dev "
                        "(scripts/install-dependencies.sh does)")
endif()

obelon_juce_module_source(OBELON_AUDIO_DEVICES_SOURCE juce_audio_devices)
set_source_files_properties(${OBELON_AUDIO_DEVICES_SOURCE} PROPERTIES
    COMPILE_DEFINITIONS JUCE_JACK=1
    INCLUDE_DIRECTORIES "${JACK_INCLUDE_DIRS}")
