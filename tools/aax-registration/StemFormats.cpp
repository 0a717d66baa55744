// SPDX-License-Identifier: GPL-3.0-or-later
#include "StemFormats.h"

namespace AaxRegistration
{
namespace
{
using Channel = juce::AudioChannelSet::ChannelType;

// channelSetWithChannels takes a juce::Array, so the brace list is wrapped into one here.
juce::AudioChannelSet withChannels (std::initializer_list<Channel> channels)
{
    return juce::AudioChannelSet::channelSetWithChannels (juce::Array<Channel> (channels));
}

// Height layouts that not every JUCE version has a factory for, spelled out channel by channel.
juce::AudioChannelSet fivePointZeroPointTwo()
{
    using S = juce::AudioChannelSet;
    return withChannels (
        {S::left, S::right, S::centre, S::leftSurround, S::rightSurround, S::topSideLeft, S::topSideRight});
}

juce::AudioChannelSet fivePointZeroPointFour()
{
    using S = juce::AudioChannelSet;
    return withChannels ({S::left, S::right, S::centre, S::leftSurround, S::rightSurround, S::topFrontLeft,
                          S::topFrontRight, S::topRearLeft, S::topRearRight});
}

juce::AudioChannelSet sevenPointZeroPointSix()
{
    using S = juce::AudioChannelSet;
    return withChannels ({S::left, S::right, S::centre, S::leftSurroundSide, S::rightSurroundSide,
                          S::leftSurroundRear, S::rightSurroundRear, S::topFrontLeft, S::topFrontRight,
                          S::topSideLeft, S::topSideRight, S::topRearLeft, S::topRearRight});
}

// The base list has nine ear-level channels (L, R, C, two side surrounds, two rear surrounds, two
// wides) plus four tops, which makes 9.0.4. `withLfe` adds the .1, and `sixHeights` adds the top
// side pair for 9.x.6.
juce::AudioChannelSet ninePointOneHeights (bool withLfe, bool sixHeights)
{
    using S = juce::AudioChannelSet;
    auto set = withChannels ({S::left, S::right, S::centre, S::leftSurroundSide, S::rightSurroundSide,
                              S::leftSurroundRear, S::rightSurroundRear, S::wideLeft, S::wideRight,
                              S::topFrontLeft, S::topFrontRight, S::topRearLeft, S::topRearRight});
    if (withLfe)
        set.addChannel (S::LFE);
    if (sixHeights)
    {
        set.addChannel (S::topSideLeft);
        set.addChannel (S::topSideRight);
    }
    return set;
}

// Hosts know mono as 0x00000001 and stereo as 0x00010002: a running stem number in the upper half,
// the channel count in the lower. The other stems are packed the same way, numbered by their place
// in the list; disabled comes out as stem number 0xffff with no channels.
std::uint32_t stemCode (size_t placeInList, const juce::AudioChannelSet& channels)
{
    // Place 0 wraps to 0xffff through the unsigned subtraction and the 16-bit cast. Mono at place
    // 1 gives 0x00000001, stereo at place 2 gives 0x00010002, and 5.1 at place 8 with 6 channels
    // gives 0x00070006.
    const auto stemNumber = static_cast<std::uint16_t> (placeInList - 1);
    return (static_cast<std::uint32_t> (stemNumber) << 16) | static_cast<std::uint32_t> (channels.size());
}

std::vector<StemFormat> makeStemFormats()
{
    using S = juce::AudioChannelSet;
    // A stem's place in this list sets both its code and the plug-in IDs derived from it. Entries
    // must therefore keep their order, with "None" at place 0.
    const std::vector<std::pair<const char*, S>> list{
        {"None", S::disabled()},
        {"Mono", S::mono()},
        {"Stereo", S::stereo()},
        {"LCR", S::createLCR()},
        {"LRS", S::createLRS()},
        {"LCRS", S::createLCRS()},
        {"Quad", S::quadraphonic()},
        {"5.0", S::create5point0()},
        {"5.1", S::create5point1()},
        {"6.0", S::create6point0()},
        {"6.1", S::create6point1()},
        {"7.0 SDDS", S::create7point0SDDS()},
        {"7.1 SDDS", S::create7point1SDDS()},
        {"7.0", S::create7point0()},
        {"7.1", S::create7point1()},
        {"7.0.2", S::create7point0point2()},
        {"7.1.2", S::create7point1point2()},
        {"Ambisonics 1st order", S::ambisonic (1)},
        {"Ambisonics 2nd order", S::ambisonic (2)},
        {"Ambisonics 3rd order", S::ambisonic (3)},
        {"5.0.2", fivePointZeroPointTwo()},
        {"5.1.2", S::create5point1point2()},
        {"5.0.4", fivePointZeroPointFour()},
        {"5.1.4", S::create5point1point4()},
        {"7.0.4", S::create7point0point4()},
        {"7.1.4", S::create7point1point4()},
        {"7.0.6", sevenPointZeroPointSix()},
        {"7.1.6", S::create7point1point6()},
        {"9.0.4", ninePointOneHeights (false, false)},
        {"9.1.4", ninePointOneHeights (true, false)},
        {"9.0.6", ninePointOneHeights (false, true)},
        {"9.1.6", S::create9point1point6()},
        {"Ambisonics 4th order", S::ambisonic (4)},
        {"Ambisonics 5th order", S::ambisonic (5)},
    };

    std::vector<StemFormat> formats;
    // The loop index is the place in the list, which stemCode turns into the stem number.
    for (size_t i = 0; i < list.size(); ++i)
        formats.push_back ({list[i].first, stemCode (i, list[i].second), list[i].second});
    return formats;
}
} // namespace

const std::vector<StemFormat>& stemFormats()
{
    // Built on the first call and kept for the rest of the program; C++ makes this one-time
    // initialisation thread-safe.
    static const auto formats = makeStemFormats();
    return formats;
}

// Linear search by set equality that returns the first match; the disabled set finds place 0.
int stemIndexOf (const juce::AudioChannelSet& channels)
{
    const auto& formats = stemFormats();
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i].channels == channels)
            return static_cast<int> (i);
    return -1;
}
} // namespace AaxRegistration
