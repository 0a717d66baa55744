// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistrationJson.h"

namespace AaxRegistration
{
namespace
{
using Fields = std::initializer_list<std::pair<const char*, juce::var>>;

juce::var object (Fields fields)
{
    // The returned var takes reference-counted ownership of the new object.
    auto* result = new juce::DynamicObject();
    for (const auto& [name, value] : fields)
        result->setProperty (name, value);
    return result;
}

// Converts each element of any iterable range with `convert` and collects the results into a JSON
// array in the range's order.
template <typename Range, typename Convert>
juce::var array (const Range& range, Convert convert)
{
    juce::Array<juce::var> result;
    for (const auto& item : range)
        result.add (convert (item));
    return result;
}

juce::var strings (const juce::StringArray& list)
{
    return array (list, [] (const juce::String& text) { return juce::var (text); });
}

juce::var hex (std::uint32_t value)
{
    // Pads to eight hex digits; 0x10203 becomes "0x00010203".
    return "0x" + juce::String::toHexString (static_cast<juce::int64> (value)).paddedLeft ('0', 8);
}

juce::var propertyToJson (const Property& property)
{
    auto result = object ({{"name", property.name}, {"value", property.value}});
    // "meaning" is added only when it has text, so plain numbers and flags come out with just a
    // name and a value.
    if (property.meaning.isNotEmpty())
        result.getDynamicObject()->setProperty ("meaning", property.meaning);
    return result;
}

juce::var componentToJson (const Component& component)
{
    const auto portToJson = [] (const Port& port)
    {
        auto result = object ({{"name", port.name}});
        // "bytes" appears only for data ports, which have a positive size; the others show just
        // their name.
        if (port.sizeInBytes > 0)
            result.getDynamicObject()->setProperty ("bytes", port.sizeInBytes);
        return result;
    };

    return object ({{"input", component.input.name},
                    {"output", component.output.name},
                    {"ports", array (component.ports, portToJson)},
                    {"properties", array (component.properties, propertyToJson)}});
}
} // namespace

juce::var effectToJson (const Effect& effect)
{
    // Most fields keep their Effect order; only packageVersion is turned into a padded hex string,
    // and the category stays a plain number.
    return object ({{"names", strings (effect.names)},
                    {"category", effect.category},
                    {"meters", strings (effect.meters)},
                    {"pageTableFile", effect.pageTableFile},
                    {"creationEntries", strings (effect.creationEntries)},
                    {"components", array (effect.components, componentToJson)},
                    {"identifier", effect.identifier},
                    {"manufacturer", effect.manufacturer},
                    {"packageNames", strings (effect.packageNames)},
                    {"packageVersion", hex (effect.packageVersion)}});
}

juce::var instanceToJson (ClientInstance& instance)
{
    const auto controlToJson = [] (const ClientInstance::Control& control)
    {
        return object ({{"id", control.id},
                        {"name", control.name},
                        {"default", control.defaultText},
                        {"boolean", control.isBoolean}});
    };

    // Captures the instance by reference; array() calls this lambda at once, while instanceToJson
    // is still running.
    const auto chunkToJson = [&instance] (FourCharCode chunkId)
    {
        // Each listed chunk ID is asked for its data, which is reported as its four-character
        // type, its size in bytes and its text form.
        const auto chunk = instance.getChunk (chunkId);
        return object ({{"type", fourCharText (chunkId)},
                        {"bytes", static_cast<int> (chunk.getSize())},
                        {"text", chunk.toString()}});
    };

    return object ({{"controls", array (instance.getControls(), controlToJson)},
                    {"chunks", array (instance.getChunkIds(), chunkToJson)}});
}
} // namespace AaxRegistration
