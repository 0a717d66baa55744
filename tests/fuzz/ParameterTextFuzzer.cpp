// SPDX-License-Identifier: GPL-3.0-or-later
// Every parameter's text-to-value function on any text, as a host's text box or the renderer's
// command line passes it: a finite value within the range, and no exception.
#include "FuzzSupport.h"
#include "PluginProcessor.h"
#include "Utf8Text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

using fuzz_support::require;

namespace
{
// Parsing text touches no state, so one instance serves every input. Built before the first input,
// so that what its construction covers is not counted as the first input's coverage.
NorrowAudioProcessor* processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::startJuce();
    processor = new NorrowAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Hosts hand over text, never raw bytes: anything that is not UTF-8 cannot reach the parameters.
    // JUCE's own check lets overlong forms through, which its string code then miscounts.
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (!Utf8Text::isWellFormed (bytes, size))
        return -1;
    const auto text = juce::String::fromUTF8 (bytes, static_cast<int> (size));

    for (auto* parameter : processor->getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto normalised = ranged->getValueForText (text);
        require (
            std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, [&]
            { return ranged->getParameterID() + " reads '" + text + "' as " + juce::String (normalised); });

        const auto value = ranged->convertFrom0to1 (normalised);
        const auto& range = ranged->getNormalisableRange();
        require (std::isfinite (value) && value >= range.start && value <= range.end, [&]
                 { return ranged->getParameterID() + " reads '" + text + "' as " + juce::String (value); });
    }
    return 0;
}
