#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry points, which each fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fuzz_support
{
// Stops the run so that libFuzzer keeps the input that broke `condition` and reports it.
inline void require (bool condition, const juce::String& whatBroke)
{
    if (condition)
        return;

    std::fprintf (stderr, "broken invariant: %s\n", whatBroke.toRawUTF8());
    std::abort();
}

// The parameter tree runs a timer, which needs JUCE's message manager. It lives as long as the
// process: libFuzzer may end the run from any input.
inline void startJuce()
{
    static auto* const runtime = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (runtime);
}
} // namespace fuzz_support
