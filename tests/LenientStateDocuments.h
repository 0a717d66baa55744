// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

// State documents that a host may hand over and that load leniently, with what each restores. The
// state tests check them; the state fuzzer starts from them.
namespace lenient_state_documents
{
struct Case
{
    const char* name;
    const char* document;
    int expectedMode;
    double expectedScale;
    bool parametersReset; // true: all defaults; false: unchanged from the values before the load
};

inline constexpr Case cases[] = {
    {"Empty", "", -1, 1.0, false},
    {"NotXml", "VC2!garbage", -1, 1.0, false},
    {"BareRoot", "<PARAMETERS/>", -1, 1.0, true},
    {"HyperAndOneAndAHalf", "<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\"/>", 1, 1.5, true},
    {"LeadingBlank", "<PARAMETERS currentOsMode=\" 0\"/>", 0, 1.0, true},
    {"NotANumber", "<PARAMETERS currentOsMode=\"abc\"/>", 0, 1.0, true},
    {"UnknownModeStays", "<PARAMETERS currentOsMode=\"2\"/>", 2, 1.0, true},
    {"ScaleThree", "<PARAMETERS uiScale=\"3\"/>", -1, 3.0, true},
    {"ScaleZero", "<PARAMETERS uiScale=\"0\"/>", -1, 1.0, true},
    {"ScaleNegative", "<PARAMETERS uiScale=\"-2\"/>", -1, 1.0, true},
    {"ScaleHuge", "<PARAMETERS uiScale=\"40\"/>", -1, 1.0, true},
    {"ScaleNotFinite", "<PARAMETERS uiScale=\"inf\"/>", -1, 1.0, true},
    {"ScaleHalf", "<PARAMETERS uiScale=\"0.5\"/>", -1, 0.5, true},
    {"OtherRootTag",
     "<SOMETHING><PARAM id=\"threshold\" value=\"-40\"/><PARAM id=\"mix\" value=\"0.5\"/></SOMETHING>", -1,
     1.0, false},
};

// Names the case in test output.
inline void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace lenient_state_documents
