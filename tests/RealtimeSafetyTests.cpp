#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
TEST (RealtimeSafety, ProcessingNeverAllocates)
{
    // The counter itself must see allocations, or a zero below would prove nothing.
    {
        ScopedAllocationCounter counter;
        auto probe = std::make_unique<int> (1);
        EXPECT_EQ (counter.getCount(), 1u);
    }

    constexpr int longBlock = 2 * NorrowAudioProcessor::maxSliceSamples + 77;
    using Engine = NorrowAudioProcessor::ModelEngine;
    for (const auto engine : {Engine::vectorBest, Engine::vectorBaseline, Engine::plain})
        for (const auto channels : {1, 2})
            for (const auto mode : {-1, 0, 1, 5})
            {
                auto processor = makeProcessor (channels, mode, 48000.0, longBlock);
                processor->useModelEngine (engine);
                auto buffer = makeSine (channels, longBlock, 700.0, 48000.0, 0.9f);
                juce::MidiBuffer midi;

                ScopedAllocationCounter counter;
                for (const auto blockSize : {64, 512, longBlock})
                {
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, blockSize);
                    processor->processBlock (block, midi);
                    processor->processBlockBypassed (block, midi);
                }
                setParameter (*processor, "bypass", 1.0f);
                processor->processBlock (buffer, midi);

                EXPECT_EQ (counter.getCount(), 0u)
                    << channels << " channel(s), mode " << mode << ", engine " << static_cast<int> (engine);
            }
}
} // namespace
