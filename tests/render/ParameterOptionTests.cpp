#include "RenderTestFiles.h"
#include "RenderToolRunner.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;

struct ParameterCase
{
    std::vector<const char*> arguments;
    const char* id;
    float expected;
    bool clampNote;
};

void PrintTo (const ParameterCase& c, std::ostream* os)
{
    for (const auto* argument : c.arguments)
        *os << argument << ' ';
}

class ParameterOption : public ::testing::TestWithParam<ParameterCase>
{
};

// Each value lands in the parameter as the host would store it: clamped into the range (with a
// note), snapped to the step, and for "mix" read as a fraction or, with %, as a percentage.
TEST_P (ParameterOption, SetsTheHostParameter)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, 2400, kRate), kRate, AudioFileKind::wav16);

    juce::StringArray arguments{"in.wav", "-o", "out.wav", "--save-state", "state.xml"};
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    const auto run = runTool (arguments, scratch.getFolder());
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_EQ (run.errors.contains ("clamped"), c.clampNote) << run.errors;

    juce::MemoryBlock document;
    ASSERT_TRUE (scratch.file ("state.xml").loadFileAsData (document));
    NorrowAudioProcessor processor;
    processor.setStateInformation (document.getData(), static_cast<int> (document.getSize()));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (c.id)->load(), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, ParameterOption, ::testing::Values (
    ParameterCase { { "--threshold", "-18" }, "threshold", -18.0f, false },
    ParameterCase { { "--threshold=-80" }, "threshold", -60.0f, true },
    ParameterCase { { "--ratio", "4" }, "ratio", 4.0f, false },
    ParameterCase { { "--ratio", "1e3" }, "ratio", 20.0f, true },
    ParameterCase { { "--attack", "0.04" }, "attack", 0.1f, true },
    ParameterCase { { "--release", "120.4" }, "release", 120.0f, false },
    ParameterCase { { "--makeup", " 2.5 " }, "makeup", 2.5f, false },
    ParameterCase { { "--mix", "0.8" }, "mix", 0.8f, false },
    ParameterCase { { "--mix", "80%" }, "mix", 0.8f, false },
    ParameterCase { { "--mix", "150%" }, "mix", 1.0f, true },
    ParameterCase { { "--mix", "-20%" }, "mix", 0.0f, true },
    ParameterCase { { "--mix", "80" }, "mix", 1.0f, true },
    ParameterCase { { "--bypass", "on" }, "bypass", 1.0f, false },
    ParameterCase { { "--NormalMode", "OFF" }, "normalMode", 0.0f, false },
    ParameterCase { { "--threshold", "-30", "--threshold", "-10" }, "threshold", -10.0f, false }));
// clang-format on
} // namespace
