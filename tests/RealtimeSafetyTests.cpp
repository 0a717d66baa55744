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

TEST (RealtimeSafety, ProcessingNeverAllocates)
{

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
