// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How long automation of threshold, ratio, mix and makeup, a switch of bypass and a change of the
// quality mode take to arrive: long enough not to click, short enough to feel immediate.
inline constexpr double kControlRampSeconds = 0.02;

// What the engine takes from the host once per block: the parameters' values in the units the host
// shows (dB, x:1, ms, a fraction), and the bypass switch's raw value (on above one half).
struct EngineSettings
{
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float attackMs = 0.0f;
    float releaseMs = 0.0f;
    float makeupDb = 0.0f;
    float mix = 1.0f;
    float bypass = 0.0f;
    float key = 0.0f; // the key switch's raw value: above one half, the detector hears the key bus
};
