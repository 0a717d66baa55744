// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedImages.h"

#include "ObelonImages.h"

namespace EmbeddedImages
{
namespace
{
// Indexed by EmbeddedImages::Index. Three knobs share one drawing but stay separate resources.
const Resource kResources[count] = {
    {"knob_threshold_png", ObelonImages::knob_threshold_png, ObelonImages::knob_threshold_pngSize},
    {"knob_mix_png", ObelonImages::knob_mix_png, ObelonImages::knob_mix_pngSize},
    {"knob_ratio_png", ObelonImages::knob_ratio_png, ObelonImages::knob_ratio_pngSize},
    {"meter_frame_png", ObelonImages::meter_frame_png, ObelonImages::meter_frame_pngSize},
    {"panel_background_png", ObelonImages::panel_background_png, ObelonImages::panel_background_pngSize},
    {"lamp_hd_png", ObelonImages::lamp_hd_png, ObelonImages::lamp_hd_pngSize},
    {"knob_makeup_png", ObelonImages::knob_makeup_png, ObelonImages::knob_makeup_pngSize},
    {"lamp_normal_png", ObelonImages::lamp_normal_png, ObelonImages::lamp_normal_pngSize},
    {"needle_png", ObelonImages::needle_png, ObelonImages::needle_pngSize},
    {"lamp_hyper_png", ObelonImages::lamp_hyper_png, ObelonImages::lamp_hyper_pngSize},
    {"lamp_power_png", ObelonImages::lamp_power_png, ObelonImages::lamp_power_pngSize},
    {"switch_off_png", ObelonImages::switch_off_png, ObelonImages::switch_off_pngSize},
    {"switch_on_png", ObelonImages::switch_on_png, ObelonImages::switch_on_pngSize},
};
} // namespace

// The index is not range-checked: it must be below count, since kResources holds exactly count
// entries.
Resource get (Index index) noexcept
{
    return kResources[index];
}

// Repeated calls with one index return the same shared image while the cache keeps it; a failed
// decode yields an invalid image, which the knob drawing checks with isValid.
juce::Image loadCached (Index index)
{
    const auto resource = get (index);
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

// Unlike loadCached, the result is not registered in the cache, so each caller owns its own image;
// the int size is widened to size_t for loadFrom.
juce::Image decode (Index index)
{
    const auto resource = get (index);
    return juce::ImageFileFormat::loadFrom (resource.data, static_cast<size_t> (resource.size));
}
} // namespace EmbeddedImages
