// SPDX-License-Identifier: GPL-3.0-or-later
#include "FactoryPresets.h"

#include "ObelonFactoryPresetData.h"

#include <algorithm>
#include <cctype>

namespace FactoryPresets
{
namespace
{
constexpr std::string_view kExtension = ".xml";

// Dashes and underscores compare as spaces. The cast to unsigned char keeps std::tolower away from
// negative char values, which it does not accept.
char comparable (char c)
{
    return c == '-' || c == '_' ? ' ' : static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
}

bool sameName (std::string_view a, std::string_view b)
{
    // The lengths must match, so std::equal compares position by position without running past the
    // end of either name.
    return a.size() == b.size() &&
           std::equal (a.begin(), a.end(), b.begin(),
                       [] (char x, char y) { return comparable (x) == comparable (y); });
}
} // namespace

const std::vector<Preset>& all()
{
    // Built once, on the first call.
    static const std::vector<Preset> presets = []
    {
        std::vector<Preset> result;
        for (int i = 0; i < ObelonFactoryPresetData::namedResourceListSize; ++i)
        {
            const auto* resource = ObelonFactoryPresetData::namedResourceList[i];
            int size = 0;
            const auto* data = ObelonFactoryPresetData::getNamedResource (resource, size);
            std::string name = ObelonFactoryPresetData::getNamedResourceOriginalFilename (resource);
            // Drops the last four characters, the ".xml" that every preset file name is expected
            // to end with.
            name.resize (name.size() - kExtension.size());
            // The document is a view into the compiled-in data, not a copy of it.
            result.push_back ({std::move (name), std::string_view (data, static_cast<size_t> (size))});
        }
        return result;
    }();
    return presets;
}

const Preset* find (std::string_view name)
{
    const auto& presets = all();
    const auto found = std::find_if (presets.begin(), presets.end(),
                                     [name] (const Preset& preset) { return sameName (preset.name, name); });
    // Returns the first match in list order; the pointer refers into the static list and stays
    // valid.
    return found == presets.end() ? nullptr : &*found;
}
} // namespace FactoryPresets
