# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack` in a Release build folder (the README shows it; DebianPackage tests it).
# It installs what cmake/Install.cmake installs, under /usr; dpkg-shlibdeps works out the
# dependencies from the binaries.
# The company's names come from cmake/Install.cmake, and cmake/ReleaseInfo.cmake has checked that
# the changelog describes the version the package ships.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${OBELON_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${OBELON_COMPANY}")
set(CPACK_PACKAGE_CONTACT "${OBELON_COMPANY} <${OBELON_COMPANY_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tube-style compressor plug-in (VST3, LV2 and standalone)")
# The long description's lines stay under 80 characters, as Debian asks; CPack keeps them as given.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "The ${OBELON_PRODUCT_NAME} is a stereo-linked compressor with a soft knee"
    "and a tanh tube stage, running inside 2x, 4x or 8x oversampling, with"
    "dry/wet mix and makeup gain. This package holds the VST3 and LV2 plug-ins,"
    "a standalone application, and obelon-render, which runs the compressor on"
    "WAV, AIFF and FLAC files from the command line. Its sidechain edition,"
    "${OBELON_SC_NAME}, is the same compressor as VST3 and LV2"
    "plug-ins with a key (sidechain) input, through which another track drives"
    "the compression: to duck a bass under the kick drum, or music under a voice.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${OBELON_COMPANY_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens the X11 libraries with dlopen when a window first opens, which dpkg-shlibdeps cannot
# see: without them the editor and the Standalone fail on a system with no desktop installed.
# CPack adds what dpkg-shlibdeps finds to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxss1")
# Libraries opened with dlopen only when a feature is used, which the package recommends rather
# than depends on: without them the programs run, without that feature. libjack: the Standalone
# opens it when JACK is chosen as its audio system (either JACK's library will do). The package
# check (tests/install/check-package.sh) accepts these, and only these, from Recommends.
set(OBELON_OPTIONAL_LIBRARIES libjack.so.0)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")

include(CPack)
