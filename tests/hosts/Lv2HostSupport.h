// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plain lilv hosts (the re-activation and sidechain checks and the LV2 benchmark) need to
// give a plug-in and to hand JUCE's LV2 wrapper a state: a URID map, the features the wrapper
// insists on, the atom ports' buffers before each run, and a state in JUCE's base-64 form.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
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

// The features JUCE's LV2 wrapper refuses to start without: a URID map, a bounded block length, and
// the largest block among the options. It points into itself, so it stays where it was made.
class WrapperFeatures
{
public:
    WrapperFeatures (UridMap& urids, std::int32_t maxBlockLength)
        : maxBlock (maxBlockLength)
        , options{{{LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlock),
                    urids.map (LV2_ATOM__Int), &maxBlock},
                   {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}}}
        , map{LV2_URID__map, &urids.mapFeature}
        , bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr}
        , optionsFeature{LV2_OPTIONS__options, options.data()}
        , list{{&map, &bounded, &optionsFeature, nullptr}}
    {
    }

    WrapperFeatures (const WrapperFeatures&) = delete;
    WrapperFeatures& operator= (const WrapperFeatures&) = delete;

    const LV2_Feature* const* get() const noexcept { return list.data(); }

private:
    const std::int32_t maxBlock;
    std::array<LV2_Options_Option, 2> options;
    LV2_Feature map, bounded, optionsFeature;
    std::array<const LV2_Feature*, 4> list;
};

// Before each run: no events in, the whole buffer free for the plug-in's events out.
inline void emptySequences (UridMap& urids, std::vector<std::uint8_t>& atomIn,
                            std::vector<std::uint8_t>& atomOut)
{
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data());
    in->atom.type = urids.map (LV2_ATOM__Sequence);
    in->atom.size = sizeof (LV2_Atom_Sequence_Body);
    in->body = {0, 0};
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (atomOut.data());
    out->atom.type = urids.map (LV2_ATOM__Chunk);
    out->atom.size = static_cast<uint32_t> (atomOut.size() - sizeof (LV2_Atom));
}

// Restores the processor's state `document` through the instance's state interface, where JUCE's
// wrapper keeps it: under "<plug-in URI>:StateString", in JUCE's base-64 form. The wrapper reads it
// within restore().
inline void restoreJuceState (const LV2_State_Interface& state, LV2_Handle instance, UridMap& urids,
                              const std::string& pluginUri, const std::string& document)
{
    struct StoredText
    {
        LV2_URID key, type;
        std::string text;
    } const stored{urids.map ((pluginUri + ":StateString").c_str()), urids.map (LV2_ATOM__String),
                   juceBase64 (document)};

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        const auto& text = *static_cast<const StoredText*> (handle);
        if (key != text.key)
            return nullptr;
        *size = text.text.size() + 1;
        *type = text.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return text.text.c_str();
    };
    state.restore (instance, retrieve, const_cast<StoredText*> (&stored),
                   LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}
} // namespace Lv2HostSupport
