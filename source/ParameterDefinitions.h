#pragma once

// The host parameters: IDs, names, ranges and defaults, in the order the host sees them.
// Plain constants, so the model can start from the same defaults without knowing about JUCE.
namespace ParameterDefinitions
{
struct FloatParameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float step;
    float defaultValue;
};

struct BoolParameter
{
    const char* id;
    const char* name;
    bool defaultValue;
};

inline constexpr FloatParameter threshold{"threshold", "Threshold", -60.0f, 0.0f, 0.1f, -12.0f};
inline constexpr FloatParameter ratio{"ratio", "Ratio", 1.0f, 20.0f, 0.05f, 2.1f};
inline constexpr FloatParameter attack{"attack", "Attack", 0.1f, 100.0f, 0.1f, 1.2f};
inline constexpr FloatParameter release{"release", "Release", 10.0f, 500.0f, 1.0f, 175.0f};
inline constexpr FloatParameter makeup{"makeup", "Makeup", -50.0f, 50.0f, 0.1f, 0.0f};
inline constexpr FloatParameter mix{"mix", "Mix", 0.0f, 1.0f, 0.01f, 1.0f};
inline constexpr BoolParameter normalMode{"normalMode", "Normal Mode", true};
inline constexpr BoolParameter bypass{"bypass", "Bypass", false};

inline constexpr int count = 8;

// A switch's raw value is 0 or 1; a host may send anything in between.
constexpr bool isOn (float rawValue) noexcept
{
    return rawValue > 0.5f;
}
} // namespace ParameterDefinitions
