// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plain lilv hosts (the re-activation check and the LV2 benchmark) need to give a plug-in
// and to hand JUCE's LV2 wrapper a state: a URID map, and JUCE's base-64 form.
#include <lv2/urid/urid.h>

#include <string>
#include <vector>

namespace Lv2HostSupport
{
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature{this, [] (LV2_URID_Map_Handle self, const char* uri)
                            { return static_cast<UridMap*> (self)->map (uri); }};
    LV2_URID_Unmap unmapFeature{this, [] (LV2_URID_Unmap_Handle self, LV2_URID urid)
                                { return static_cast<UridMap*> (self)->unmap (urid); }};

private:
    std::vector<std::string> uris;
};

// JUCE's MemoryBlock::toBase64Encoding, which its LV2 wrapper stores the state in: the size, a dot,
// then six bits a character, least significant first, from JUCE's own alphabet.
inline std::string juceBase64 (const std::string& bytes)
{
    static const char* const alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string out = std::to_string (bytes.size()) + ".";
    const auto numBits = bytes.size() * 8;
    for (size_t start = 0; start < numBits; start += 6)
    {
        unsigned value = 0;
        for (size_t k = 0; k < 6 && start + k < numBits; ++k)
            value |= ((static_cast<unsigned char> (bytes[(start + k) / 8]) >> ((start + k) % 8)) & 1u) << k;
        out += alphabet[value];
    }
    return out;
}
} // namespace Lv2HostSupport
