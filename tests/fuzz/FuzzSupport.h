// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// libFuzzer's entry points, which each fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fuzz_support
{
// Stops the run so that libFuzzer keeps the input that broke `condition` and reports it.
// `whatBroke` is text, or a function that makes it: formatting numbers on every input runs code
// whose coverage only adds noise.
template <class Message>
void require (bool condition, const Message& whatBroke)
{
    if (condition)
        return;

    juce::String message;
    if constexpr (std::is_invocable_v<const Message&>)
        message = whatBroke();
    else
        message = whatBroke;
    std::fprintf (stderr, "broken invariant: %s\n", message.toRawUTF8());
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
