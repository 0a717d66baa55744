#include "OversamplingModes.h"
#include "ProcessorTestHelpers.h"
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;

class StateOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.wav"), makeProgramme (2, 9600, kRate), kRate,
                        AudioFileKind::wavFloat);
    }

    ToolRun render (const juce::StringArray& arguments) const
    {
        return runTool (arguments, scratch.getFolder());
    }

    std::unique_ptr<NorrowAudioProcessor> restore (const juce::String& name) const
    {
        juce::MemoryBlock document;
        EXPECT_TRUE (scratch.file (name).loadFileAsData (document));
        auto processor = std::make_unique<NorrowAudioProcessor>();
        processor->setStateInformation (document.getData(), static_cast<int> (document.getSize()));
        return processor;
    }

    static float valueOf (NorrowAudioProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    ScratchFolder scratch;
};

// A saved state holds the settings and the mode; loading it renders the same and saves the same bytes.
TEST_F (StateOptions, SavedStateRoundTrips)
{
    const auto first =
        render ({"in.wav", "-o", "first.wav", "--float", "--threshold", "-20", "--ratio", "6.5", "--mix",
                 "35%", "--normalMode", "off", "--mode", "hyper", "--save-state", "a.xml"});
    ASSERT_EQ (first.exitCode, 0) << first.errors;

    const auto saved = restore ("a.xml");
    EXPECT_FLOAT_EQ (valueOf (*saved, "threshold"), -20.0f);
    EXPECT_FLOAT_EQ (valueOf (*saved, "ratio"), 6.5f);
    EXPECT_FLOAT_EQ (valueOf (*saved, "mix"), 0.35f);
    EXPECT_FLOAT_EQ (valueOf (*saved, "normalMode"), 0.0f);
    EXPECT_EQ (saved->currentOsMode, OversamplingModes::hyper);

    const auto second =
        render ({"in.wav", "-o", "second.wav", "--float", "--state", "a.xml", "--save-state", "b.xml"});
    ASSERT_EQ (second.exitCode, 0) << second.errors;
    EXPECT_EQ (scratch.file ("b.xml").loadFileAsString(), scratch.file ("a.xml").loadFileAsString());
    EXPECT_LT (testing_helpers::maxAbsDifference (readAudioFile (scratch.file ("first.wav")).samples,
                                                  readAudioFile (scratch.file ("second.wav")).samples),
               kRenderNoiseFloor);
}

// Options given with --state change only what they name.
TEST_F (StateOptions, OptionsOverrideTheLoadedState)
{
    ASSERT_EQ (
        render ({"in.wav", "-o", "out.wav", "--threshold", "-20", "--mode", "hd", "--save-state", "a.xml"})
            .exitCode,
        0);
    const auto run = render ({"in.wav", "-o", "out.wav", "--state", "a.xml", "--ratio", "3", "--mode",
                              "normal", "--save-state", "c.xml"});
    ASSERT_EQ (run.exitCode, 0) << run.errors;

    const auto state = restore ("c.xml");
    EXPECT_FLOAT_EQ (valueOf (*state, "threshold"), -20.0f);
    EXPECT_FLOAT_EQ (valueOf (*state, "ratio"), 3.0f);
    EXPECT_EQ (state->currentOsMode, OversamplingModes::normal);
}
} // namespace
