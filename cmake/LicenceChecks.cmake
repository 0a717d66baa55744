# SPDX-License-Identifier: GPL-3.0-or-later
# The licence, GPL-3.0-or-later: stated alike in LICENSE, the copyright file, the metainfo and the
# README, and named at the top of every source file of ours. Label "plugin".
add_test(NAME LicenceTextsAgree
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-licence.sh" "${CMAKE_CURRENT_SOURCE_DIR}")
add_test(NAME SourcesCarrySpdxLine
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/add-spdx-lines.sh" --check)
set_tests_properties(LicenceTextsAgree SourcesCarrySpdxLine PROPERTIES LABELS plugin)
