// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2Metadata.h"

#include "ParameterDefinitions.h"

#include <stdexcept>

namespace Lv2Metadata
{
namespace
{
// The exact class line JUCE writes for the plug-in; amendDsp swaps this whole line, tabs and
// newline included, for kCompressorClass.
const juce::String kPlainClass{"\ta lv2:Plugin ;\n"};
const juce::String kCompressorClass{"\ta lv2:Plugin , lv2:CompressorPlugin ;\n"};
const juce::String kMailbox{"foaf:mbox <"};
const juce::String kMailto{"mailto:"};
// The statement of a preset JUCE made from a nameless program; amendManifest drops any preset
// statement holding this line.
const juce::String kNamelessLabel{"\trdfs:label \"\" ;\n"};

// LV2 has no unit for a ratio, so it gets one of its own, shown as "4.00:1". The mix is the wet
// signal's share from 0 to 1: a coefficient (LV2's percent would show 0.5 as "0.5 %"). The switches
// have none.
struct ParameterUnit
{
    const char* id;
    const char* unit; // the object of units:unit
};

// addUnits handles these in order, and each id must have a float parameter statement in dsp.ttl,
// or the build stops.
constexpr ParameterUnit kUnits[]{
    {ParameterDefinitions::threshold.id, "units:db"},
    {ParameterDefinitions::ratio.id,
     "[\n\t\ta units:Unit ;\n\t\trdfs:label \"ratio\" ;\n\t\tunits:symbol \":1\" ;\n\t\tunits:render "
     "\"%.2f:1\"\n\t]"},
    {ParameterDefinitions::attack.id, "units:ms"},
    {ParameterDefinitions::release.id, "units:ms"},
    {ParameterDefinitions::makeup.id, "units:db"},
    {ParameterDefinitions::mix.id, "units:coef"},
};

// Each unit goes on the line straight after this one, inside the same parameter statement.
const juce::String kFloatRange{"\trdfs:range atom:Float ;\n"};

// [[noreturn]] lets each caller test and throw without a return path of its own; the message names
// the file.
[[noreturn]] void notAsJuceWritesIt (const juce::String& file, const juce::String& what)
{
    throw std::runtime_error ((file + " is not as JUCE writes it: " + what).toStdString());
}

// Turtle statements as JUCE writes them: one subject each, separated by an empty line.
juce::StringArray statementsOf (const juce::String& ttl)
{
    // "A .\n\nB .\n" gives "A .\n" and "B .\n": each statement keeps a single trailing newline,
    // and blank tokens are dropped.
    juce::StringArray statements;
    for (const auto& statement : juce::StringArray::fromTokens (ttl.replace ("\n\n", "\x01"), "\x01", ""))
        if (statement.trim().isNotEmpty())
            statements.add (statement.trimEnd() + "\n");
    return statements;
}
} // namespace

juce::String amendDsp (const juce::String& dspTtl, const juce::String& pluginUri)
{
    // The leading and trailing newlines make the URI the whole line, so "<uri>" inside a longer
    // IRI does not count.
    const auto subject = dspTtl.indexOf ("\n<" + pluginUri + ">\n");
    if (subject < 0)
        notAsJuceWritesIt ("dsp.ttl", "no statement about <" + pluginUri + ">");
    const auto plainClass = dspTtl.indexOf (subject, kPlainClass);
    // The class is looked for from the plug-in's statement on, and a second copy anywhere after
    // the first also stops the build.
    if (plainClass < 0 || dspTtl.indexOf (plainClass + 1, kPlainClass) >= 0)
        notAsJuceWritesIt ("dsp.ttl", "the plug-in's class is not a single 'a lv2:Plugin'");

    auto amended = dspTtl.replaceSection (plainClass, kPlainClass.length(), kCompressorClass);

    const auto mailbox = amended.indexOf (kMailbox);
    if (mailbox < 0 || amended.indexOf (mailbox + 1, kMailbox) >= 0)
        notAsJuceWritesIt ("dsp.ttl", "not a single foaf:mbox");
    const auto address = mailbox + kMailbox.length();
    // A "foaf:mbox <someone@host>" becomes "<mailto:someone@host>"; an IRI already starting with
    // mailto: stays as it is.
    if (!amended.substring (address).startsWith (kMailto))
        amended = amended.replaceSection (address, 0, kMailto);
    return amended;
}

juce::String addUnits (const juce::String& dspTtl, const juce::String& pluginUri)
{
    if (!dspTtl.contains ("@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n") ||
        !dspTtl.contains ("@prefix plug:  <" + pluginUri + ":> .\n"))
        notAsJuceWritesIt ("dsp.ttl", "no prefix units: or plug: for <" + pluginUri + ":>");

    auto amended = dspTtl;
    for (const auto& entry : kUnits)
    {
        const juce::String subject = "\nplug:" + juce::String (entry.id) + "\n\ta lv2:Parameter ;\n";
        const auto statement = amended.indexOf (subject);
        // The statement runs to the next blank line, so the range line must fall inside it, not in
        // a later parameter's statement.
        const auto end = amended.indexOf (statement, "\n\n");
        const auto range = amended.indexOf (statement, kFloatRange);
        // A statement that already names a unit stops the build rather than get a second one.
        if (statement < 0 || range < 0 || (end >= 0 && range > end) ||
            amended.substring (statement, end).contains ("units:unit"))
            notAsJuceWritesIt ("dsp.ttl", "no single float parameter '" + juce::String (entry.id) + "'");
        amended = amended.replaceSection (range + kFloatRange.length(), 0,
                                          "\tunits:unit " + juce::String (entry.unit) + " ;\n");
    }
    return amended;
}

juce::String markSidechain (const juce::String& dspTtl)
{
    const juce::String mainGroup{"plug:input_group_1"};
    const juce::String keyGroup{"plug:input_group_2"};
    const juce::String groupStatement{"\n" + keyGroup + "\n\ta pg:InputGroup ;\n"};
    const juce::String optional{"\t\tlv2:portProperty lv2:connectionOptional ;\n"};

    auto amended = dspTtl;
    const auto group = amended.indexOf (groupStatement);
    if (group < 0 || !amended.contains ("\n" + mainGroup + "\n\ta pg:InputGroup ;\n"))
        notAsJuceWritesIt ("dsp.ttl", "no input groups " + mainGroup + " and " + keyGroup);
    // The sideChainOf line goes right after the key group's "a pg:InputGroup" line.
    amended =
        amended.replaceSection (group + groupStatement.length(), 0, "\tpg:sideChainOf " + mainGroup + " ;\n");

    // Each port is a bracketed block "[ ... ]" of the plug-in's lv2:port list.
    int keyPorts = 0;
    for (auto start = amended.indexOf ("\t\ta lv2:InputPort , lv2:AudioPort ;\n"); start >= 0;
         start = amended.indexOf (start + 1, "\t\ta lv2:InputPort , lv2:AudioPort ;\n"))
    {
        // The block runs from its class line to the next "\t]".
        const auto end = amended.indexOf (start, "\t]");
        auto port = amended.substring (start, end);
        if (!port.contains ("\t\tpg:group " + keyGroup + " ;\n"))
            continue;
        if (!port.contains (optional))
            notAsJuceWritesIt ("dsp.ttl", "a key port without lv2:connectionOptional");

        // Key ports are numbered from 1 in the order they appear: the second gets symbol
        // "sidechain_in_2" and name "Sidechain In 2".
        ++keyPorts;
        const auto number = juce::String (keyPorts);
        port = port.replace (optional, optional + "\t\tlv2:portProperty lv2:isSideChain ;\n");
        const auto symbol = port.fromFirstOccurrenceOf ("lv2:symbol \"", false, false)
                                .upToFirstOccurrenceOf ("\"", false, false);
        const auto name = port.fromFirstOccurrenceOf ("lv2:name \"", false, false)
                              .upToFirstOccurrenceOf ("\"", false, false);
        port = port.replace ("lv2:symbol \"" + symbol + "\"", "lv2:symbol \"sidechain_in_" + number + "\"")
                   .replace ("lv2:name \"" + name + "\"", "lv2:name \"Sidechain In " + number + "\"");
        // The block grows, but the port's start stays in place, so the next search from start + 1
        // still finds the following port.
        amended = amended.replaceSection (start, end - start, port);
    }
    if (keyPorts == 0)
        notAsJuceWritesIt ("dsp.ttl", "no ports in " + keyGroup);
    return amended;
}

juce::String amendManifest (const juce::String& manifestTtl, const juce::String& pluginUri,
                            const juce::String& presetEntries)
{
    const auto statements = statementsOf (manifestTtl);
    // On an empty manifest, statements[0] is JUCE's empty string for an out-of-range index, so
    // that fails here as well.
    if (!statements[0].startsWith ("@prefix") ||
        !statements.joinIntoString ({}).contains ("<" + pluginUri + ">\n"))
        notAsJuceWritesIt ("manifest.ttl", "no prefixes, or no statement about <" + pluginUri + ">");

    juce::StringArray kept;
    for (const auto& statement : statements)
        if (!(statement.contains ("\ta pset:Preset ;\n") && statement.contains (kNamelessLabel)))
            kept.add (statement);
    // Joining with "\n" puts back the blank line statementsOf split on; the entries follow after
    // one more blank line, and only when there are some.
    return kept.joinIntoString ("\n") + (presetEntries.isEmpty() ? "" : "\n" + presetEntries);
}
} // namespace Lv2Metadata
