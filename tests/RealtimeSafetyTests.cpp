// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

#include <cstdlib>
#include <memory>

namespace
{
// Where an allocation goes, so that the compiler cannot leave it out.
void* volatile allocationSink = nullptr;

struct alignas (64) CacheLine
{
    float values[16];
};

// A zero from the counter proves nothing unless it sees every way the processor could allocate:
// JUCE's HeapBlock, and so AudioBuffer, allocates with malloc, not operator new.
TEST (RealtimeSafety, TheAllocationCounterSeesEveryWayToAllocate)
{
    struct Case
    {
        const char* name;
        void (*allocate)();
    };
    const Case cases[] = {
        {"operator new", [] { delete static_cast<int*> (allocationSink = new int (1)); }},
        {"operator new[]", [] { delete[] static_cast<int*> (allocationSink = new int[3]); }},
        {"aligned operator new", [] { delete static_cast<CacheLine*> (allocationSink = new CacheLine()); }},
        {"malloc", [] { std::free (allocationSink = std::malloc (16)); }},
        {"calloc", [] { std::free (allocationSink = std::calloc (4, 4)); }},
        {"realloc", [] { std::free (allocationSink = std::realloc (nullptr, 16)); }},
        {"aligned_alloc", [] { std::free (allocationSink = std::aligned_alloc (64, 64)); }},
        {"posix_memalign",
         []
         {
             void* block = nullptr;
             if (posix_memalign (&block, 64, 64) == 0)
                 std::free (allocationSink = block);
         }},
        {"juce::HeapBlock",
         []
         {
             juce::HeapBlock<float> block (16);
             allocationSink = block.get();
         }},
        {"juce::AudioBuffer growing",
         []
         {
             juce::AudioBuffer<float> buffer;
             buffer.setSize (2, 64);
             allocationSink = buffer.getWritePointer (0);
         }},
    };

    for (const auto& c : cases)
    {
        ScopedAllocationCounter counter;
        c.allocate();
        EXPECT_GE (counter.getCount(), 1u) << c.name;
    }
}

// What the audio thread sees in one block of a busy session: every control automated, the bypass
// switched now and then, the quality mode changed while playing, and blocks of every length up to
// more than two of the engine's slices.
struct BusyBlock
{
    EngineSettings settings;
    int mode;
    int length;
    bool hostBypass;
};

BusyBlock busyBlock (int index)
{
    auto settings = ParameterDefinitions::defaultSettings();
    settings.makeupDb = static_cast<float> (index % 7) * 3.0f;
    settings.mix = static_cast<float> (index % 3) * 0.5f;
    settings.thresholdDb = -5.0f * static_cast<float> (index % 9);
    settings.ratio = 1.0f + static_cast<float> (index % 4) * 6.0f;
    settings.bypass = index % 5 == 0 ? 1.0f : 0.0f;
    constexpr int longBlock = 2 * CompressorEngine::maxSliceSamples + 77;
    return {settings, (index / 7) % 3 - 1, index % 4 == 0 ? longBlock : 64 + index, index % 6 == 0};
}

constexpr int kBusyBlocks = 60;
constexpr int kLongestBusyBlock = 2 * CompressorEngine::maxSliceSamples + 77;

TEST (RealtimeSafety, TheEngineNeverAllocates)
{
    using Implementation = CompressorEngine::ModelImplementation;
    for (const auto implementation :
         {Implementation::vectorBest, Implementation::vectorBaseline, Implementation::plain})
        for (const auto channels : {1, 2})
            for (const auto mode : {-1, 0, 1, 5})
            {
                auto engine = makeEngine (channels, mode);
                engine->useModelImplementation (implementation);
                auto buffer = makeSine (channels, kLongestBusyBlock, 700.0, 48000.0, 0.9f);

                ScopedAllocationCounter counter;
                for (int index = 0; index < kBusyBlocks; ++index)
                {
                    const auto block = busyBlock (index);
                    engine->setMode (block.mode);
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0,
                                                   block.length);
                    engine->process (view, block.settings);
                }
                engine->reset();

                EXPECT_EQ (counter.getCount(), 0u)
                    << channels << " channel(s), mode " << mode << ", implementation "
                    << static_cast<int> (implementation);
            }
}

// The processor around the engine: its parameter reads and the host's bypass, with the mode
// changed from another thread's side between blocks.
TEST (RealtimeSafety, TheProcessorNeverAllocatesInABlock)
{
    for (const auto channels : {1, 2})
    {
        auto processor = makeProcessor (channels, -1, 48000.0, kLongestBusyBlock);
        auto buffer = makeSine (channels, kLongestBusyBlock, 700.0, 48000.0, 0.9f);
        juce::MidiBuffer midi;
        std::size_t allocations = 0;

        for (int index = 0; index < kBusyBlocks; ++index)
        {
            const auto block = busyBlock (index);
            for (const auto& definition : ParameterDefinitions::inHostOrder)
                if (definition.setting != nullptr)
                    setParameter (*processor, definition.id, block.settings.*definition.setting);
            processor->setOversamplingMode (block.mode);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, 0, block.length);

            ScopedAllocationCounter counter;
            if (block.hostBypass)
                processor->processBlockBypassed (view, midi);
            else
                processor->processBlock (view, midi);
            allocations += counter.getCount();
        }

        EXPECT_EQ (allocations, 0u) << channels << " channel(s)";
    }
}
} // namespace
