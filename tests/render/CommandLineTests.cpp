// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace
{
// The help names each parameter's range and default with its unit: the host shows bare numbers,
// and "--attack 0.1 to 100.0" does not say whether that is seconds or milliseconds.
TEST (RenderTool, HelpGivesEveryRangeWithItsUnit)
{
    ScratchFolder scratch;
    const auto run = runTool ({"--help"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    for (const auto* line :
         {"  --threshold    -60.0 dB to 0.0 dB (default -12.0 dB)\n",
          "  --ratio        1.00:1 to 20.00:1 (default 2.10:1)\n",
          "  --attack       0.1 ms to 100.0 ms (default 1.2 ms)\n",
          "  --release      10 ms to 500 ms (default 175 ms)\n",
          "  --makeup       -50.0 dB to 50.0 dB (default 0.0 dB)\n",
          "  --mix          0% to 100% (default 100%): a fraction (0.8) or a percentage (80%)\n"})
        EXPECT_TRUE (run.output.contains (line)) << line << "missing from:\n" << run.output;
}
} // namespace
