// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchProgress.h"

#include <gtest/gtest.h>

namespace
{
struct ProgressCase
{
    const char* name;
    int done;
    int total;
    std::vector<BatchProgress::ActiveFile> active;
    double elapsedSeconds;
    const char* line;
};

void PrintTo (const ProgressCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchProgressLine : public ::testing::TestWithParam<ProgressCase>
{
};

// The batch's share done counts the files being rendered by their fraction, but reads 100% only
// once every file is done: a file whose audio is all rendered still draws its picture and moves
// its files into place.
TEST_P (BatchProgressLine, SaysWhatIsDoneAndLeft)
{
    const auto& c = GetParam();
    EXPECT_EQ (BatchProgress::describe (c.done, c.total, c.active, c.elapsedSeconds), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, BatchProgressLine, ::testing::Values (
    ProgressCase { "NothingYet", 0, 4, {}, 0.0, "0/4 files done, 0%" },
    ProgressCase { "HalfwayThroughOne", 1, 4, { { "b.wav", 0.5 } }, 15.0, "1/4 files done, 37%, about 0:25 left; working on b.wav" },
    ProgressCase { "TwoRenderedNotYetWritten", 6, 8, { { "g.wav", 1.0 }, { "h.wav", 1.0 } }, 60.0,
                   "6/8 files done, 99%, about 0:00 left; working on g.wav, h.wav" },
    ProgressCase { "AlmostAll", 7, 8, { { "h.wav", 0.999 } }, 60.0, "7/8 files done, 99%, about 0:00 left; working on h.wav" },
    ProgressCase { "MoreThanThreeAtOnce", 0, 8, { { "a", 0.5 }, { "b", 0.5 }, { "c", 0.5 }, { "d", 0.5 } }, 30.0,
                   "0/8 files done, 25%, about 1:30 left; working on a, b, c, ..." },
    ProgressCase { "AllDone", 8, 8, {}, 60.0, "8/8 files done, 100%, about 0:00 left" }));
// clang-format on
} // namespace
