// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FourCharCode.h"
#include "StemFormats.h"

#include <cstdint>
#include <vector>

// What the AAX client registers with the host for the plug-in module, in the order it registers it.
namespace AaxRegistration
{
struct Property
{
    juce::String name;
    juce::int64 value;
    juce::String meaning; // the code's characters or the stem's name; empty for plain numbers
};

struct Port
{
    juce::String name;
    int sizeInBytes; // 0 where the port is not a data port
};

struct Component
{
    StemFormat input;
    StemFormat output;
    std::vector<Port> ports;
    std::vector<Property> properties;
};

struct Effect
{
    juce::StringArray names;
    int category = 0;
    juce::StringArray meters;
    juce::String pageTableFile;
    juce::StringArray creationEntries;
    std::vector<Component> components;
    juce::String identifier;
    juce::String manufacturer;
    juce::StringArray packageNames;
    std::uint32_t packageVersion = 0;
};
} // namespace AaxRegistration
