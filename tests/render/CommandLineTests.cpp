#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
// --version prints the project's version and does nothing else, wherever it stands.
TEST (RenderTool, VersionIsTheProjectsAndNothingIsRendered)
{
    ScratchFolder scratch;
    for (const auto& arguments : {juce::StringArray ("--version"), juce::StringArray ("in.wav", "--version")})
    {
        const auto run = runTool (arguments, scratch.getFolder());
        EXPECT_EQ (run.exitCode, ExitCodes::success) << run.errors;
        EXPECT_EQ (run.output, "obelon-render " OBELON_PROJECT_VERSION " (VEK Obelon Tube Compressor)\n");
        EXPECT_TRUE (scratch.listing().isEmpty());
    }
}
} // namespace
