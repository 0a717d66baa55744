#pragma once

// The host parameters: IDs, names, ranges and defaults, in the order the host sees them.
// Plain constants, so the model can start from the same defaults without knowing about JUCE.
namespace ParameterSpecs
{
struct FloatSpec
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
};

struct BoolSpec
{
    const char* id;
    const char* name;
    bool defaultValue;
};

inline constexpr FloatSpec threshold { "threshold", "Threshold", -60.0f, 0.0f, 0.1f, -12.0f };
inline constexpr FloatSpec ratio { "ratio", "Ratio", 1.0f, 20.0f, 0.05f, 2.1f };
inline constexpr FloatSpec attack { "attack", "Attack", 0.1f, 100.0f, 0.1f, 1.2f };
inline constexpr FloatSpec release { "release", "Release", 10.0f, 500.0f, 1.0f, 175.0f };
inline constexpr FloatSpec makeup { "makeup", "Makeup", -50.0f, 50.0f, 0.1f, 0.0f };
inline constexpr FloatSpec mix { "mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f };
inline constexpr BoolSpec normalMode { "normalMode", "Normal Mode", true };
inline constexpr BoolSpec bypass { "bypass", "Bypass", false };

inline constexpr int count = 8;
} // namespace ParameterSpecs
