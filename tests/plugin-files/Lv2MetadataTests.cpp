// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2Metadata.h"
#include "Lv2Presets.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The plug-in URI that every fixture embeds and every call below receives. The refusal cases
// depend on it appearing verbatim: turning "<uri>" into "<uri-other>" makes amendDsp find no
// statement of its own plug-in.
const juce::String kUri{"https://example.com/plugins/thing"};

// The parts of dsp.ttl and manifest.ttl that the corrections touch, as JUCE 7 and 8 write them.
const juce::String kDsp = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n\n"
                          "plug:input_group_1\n\ta pg:InputGroup ;\n\tlv2:symbol \"input_group_1\" .\n\n"
                          "<" +
                          kUri +
                          ">\n"
                          "\tui:ui <" +
                          kUri +
                          ":UI> ;\n"
                          "\ta lv2:Plugin ;\n"
                          "\tdoap:name \"Thing\" ;\n"
                          "\tdoap:maintainer [\n"
                          "\t\ta foaf:Person ;\n"
                          "\t\tfoaf:name \"Maker\" ;\n"
                          "\t\tfoaf:mbox <support@example.com> ;\n"
                          "\t] .\n";

// Holds two programs. preset1 has an empty rdfs:label and preset2 is labelled "Named", so
// amendManifest must pick programs by their label rather than dropping every pset:Preset
// statement.
const juce::String kManifest = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n\n"
                               "<" +
                               kUri +
                               ">\n\ta lv2:Plugin ;\n\trdfs:seeAlso <dsp.ttl> .\n\n"
                               "<" +
                               kUri +
                               ":UI>\n\ta ui:X11UI ;\n\trdfs:seeAlso <ui.ttl> .\n\n\n"
                               "<" +
                               kUri +
                               ":preset1>\n\ta pset:Preset ;\n"
                               "\tlv2:appliesTo <" +
                               kUri +
                               "> ;\n\trdfs:label \"\" ;\n"
                               "\tstate:state [ <" +
                               kUri +
                               ":Program> \"0\"^^xsd:int ; ] .\n\n"
                               "<" +
                               kUri +
                               ":preset2>\n\ta pset:Preset ;\n"
                               "\tlv2:appliesTo <" +
                               kUri +
                               "> ;\n\trdfs:label \"Named\" ;\n"
                               "\tstate:state [ <" +
                               kUri + ":Program> \"1\"^^xsd:int ; ] .\n\n";

// amendDsp makes two edits. It appends lv2:CompressorPlugin to the class of the plug-in's own
// statement, and it puts mailto: in front of the maintainer's mailbox.
TEST (Lv2Metadata, ThePlugInIsACompressorWithAMailtoMaintainer)
{
    const auto amended = Lv2Metadata::amendDsp (kDsp, kUri);
    // The expected text starts at the plug-in URI and covers the ui:ui line, so the class must be
    // added inside that statement and stay in its place.
    EXPECT_TRUE (amended.contains ("<" + kUri + ">\n\tui:ui <" + kUri +
                                   ":UI> ;\n\ta lv2:Plugin , lv2:CompressorPlugin ;\n"));
    // The old class line must be gone, not left in place beside the amended one.
    EXPECT_FALSE (amended.contains ("\ta lv2:Plugin ;"));
    EXPECT_TRUE (amended.contains ("foaf:mbox <mailto:support@example.com> ;"));
    // Removing both insertions must give back kDsp exactly. That proves the input group, the
    // prefixes and the maintainer's name come through untouched.
    EXPECT_EQ (amended.replace (" , lv2:CompressorPlugin", "").replace ("mailto:", ""), kDsp)
        << "nothing else changes";
}

// Each input differs from JUCE's text in one way, and amendDsp must refuse it with
// std::runtime_error rather than write a partial correction.
TEST (Lv2Metadata, DspTextThatIsNotJucesStopsTheBuild)
{
    // The first string is the case name that EXPECT_THROW prints. "already a compressor" feeds
    // amendDsp its own output, so a second run throws instead of adding the class twice. "two
    // mailboxes" shows that exactly one foaf:mbox must be present.
    const std::pair<const char*, juce::String> cases[]{
        {"another plug-in's URI", kDsp.replace (kUri + ">\n", kUri + "-other>\n")},
        {"no class", kDsp.replace ("\ta lv2:Plugin ;\n", "")},
        {"already a compressor", Lv2Metadata::amendDsp (kDsp, kUri)},
        {"no mailbox", kDsp.replace ("\t\tfoaf:mbox <support@example.com> ;\n", "")},
        {"two mailboxes", kDsp + "[ foaf:mbox <other@example.com> ] .\n"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_THROW (Lv2Metadata::amendDsp (text, kUri), std::runtime_error) << name;
}

// The parameters' part of dsp.ttl as JUCE writes it: prefixes, then a statement per parameter.
juce::String parametersDsp (const juce::StringArray& ids)
{
    // The units: prefix comes before any statement. The "no units prefix" case shows that addUnits
    // needs this exact spelling to be declared.
    juce::String ttl =
        "@prefix plug:  <" + kUri + ":> .\n@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n";
    // Each statement opens with a blank line and "plug:<id>". It ends in ".\n", and the next blank
    // line follows it, so unitOf can cut out one statement between those two markers.
    for (const auto& id : ids)
        ttl << "\nplug:" << id << "\n\ta lv2:Parameter ;\n\trdfs:label \"" << id
            << "\" ;\n\trdfs:range atom:Float ;\n\tlv2:default 0 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 1 .\n";
    // For kParameterIds the result is two prefix lines followed by eight parameter statements, all
    // with the same range, default and bounds.
    return ttl;
}

// These eight ids are the parameters addUnits expects. "a parameter missing" drops the last three
// and is refused.
const juce::StringArray kParameterIds{"threshold", "ratio", "attack",     "release",
                                      "makeup",    "mix",   "normalMode", "bypass"};

TEST (Lv2Metadata, ParametersCarryTheirUnits)
{
    // The URI is passed along, presumably to match the plug: prefix that parametersDsp declares
    // from it.
    const auto amended = Lv2Metadata::addUnits (parametersDsp (kParameterIds), kUri);
    // unitOf isolates one statement, then takes the text between "\tunits:unit " and "
    // ;\n\tlv2:default". This only works if addUnits puts the unit just before lv2:default. When
    // either marker is absent, fromFirstOccurrenceOf gives an empty string, so a parameter with no
    // unit yields "".
    const auto unitOf = [&amended] (const juce::String& id)
    {
        const auto statement = amended.fromFirstOccurrenceOf ("\nplug:" + id + "\n", false, false)
                                   .upToFirstOccurrenceOf ("\n\n", false, false);
        return statement.fromFirstOccurrenceOf ("\tunits:unit ", false, false)
            .upToFirstOccurrenceOf (" ;\n\tlv2:default", false, false);
    };
    EXPECT_EQ (unitOf ("threshold"), "units:db");
    EXPECT_EQ (unitOf ("makeup"), "units:db");
    EXPECT_EQ (unitOf ("attack"), "units:ms");
    EXPECT_EQ (unitOf ("release"), "units:ms");
    EXPECT_EQ (unitOf ("mix"), "units:coef");
    // Ratio has no standard unit. Its unit is a described node carrying the symbol ":1", so only
    // containment is checked.
    EXPECT_TRUE (unitOf ("ratio").contains ("units:symbol \":1\"")) << amended;
    // bypass yields "" because its statement has no "\tunits:unit " line at all.
    EXPECT_EQ (unitOf ("bypass"), "") << "a switch has no unit";
    EXPECT_EQ (unitOf ("normalMode"), "");
}

// addUnits throws std::runtime_error for each of these inputs. "units already there" feeds it its
// own output, so a second run is refused.
TEST (Lv2Metadata, ParametersThatAreNotAsJuceWritesThemStopTheBuild)
{
    const auto dsp = parametersDsp (kParameterIds);
    const std::pair<const char*, juce::String> cases[]{
        {"a parameter missing", parametersDsp ({"threshold", "ratio", "attack", "release", "makeup"})},
        {"no range", dsp.replace ("\trdfs:range atom:Float ;\n", "")},
        {"no units prefix", dsp.replace ("@prefix units:", "@prefix unit:")},
        {"units already there", Lv2Metadata::addUnits (dsp, kUri)},
    };
    for (const auto& [name, text] : cases)
        EXPECT_THROW (Lv2Metadata::addUnits (text, kUri), std::runtime_error) << name;
}

TEST (Lv2Metadata, TheManifestLosesTheNamelessProgramAndListsThePresets)
{
    // The third argument is the block of preset entries to append, passed through as text.
    const auto amended = Lv2Metadata::amendManifest (kManifest, kUri, "<urn:preset>\n\ta pset:Preset .\n");
    // The program with the empty label is removed along with its whole statement.
    EXPECT_FALSE (amended.contains (":preset1>")) << amended;
    EXPECT_FALSE (amended.contains ("rdfs:label \"\""));
    EXPECT_TRUE (amended.contains ("<" + kUri + ":preset2>\n")) << "a named program stays";
    // The plug-in and UI statements keep one blank line between them after the removal.
    EXPECT_TRUE (amended.contains ("<" + kUri + ">\n\ta lv2:Plugin ;\n\trdfs:seeAlso <dsp.ttl> .\n\n<" +
                                   kUri + ":UI>\n"));
    // The kept text still ends with a statement's ".\n". Exactly one blank line separates it from
    // the appended entries, which are added verbatim.
    EXPECT_TRUE (amended.endsWith (".\n\n<urn:preset>\n\ta pset:Preset .\n"));
    // A manifest without the plug-in's own statement is refused, even with an empty block of
    // entries.
    EXPECT_THROW (Lv2Metadata::amendManifest ("<urn:x> a lv2:Plugin .\n", kUri, {}), std::runtime_error);
}

TEST (Lv2Presets, EachPresetCarriesItsDocumentInJucesStateFormat)
{
    // This document is the one the test later decodes back out of presets.ttl.
    const std::string document = "<PARAMETERS currentOsMode=\"0\" uiScale=\"1.0\"/>";
    // The second name contains quotes, to check how labels are escaped.
    const std::vector<FactoryPresets::Preset> presets{{"Drum Bus", document},
                                                      {"Say \"Hi\"", "<PARAMETERS/>"}};

    // The name is lowercased and its spaces become dashes after ":preset-". "Drum Bus" becomes
    // ":preset-drum-bus".
    EXPECT_EQ (Lv2Presets::presetUri (kUri, "Drum Bus"), kUri + ":preset-drum-bus");

    const auto manifest = Lv2Presets::manifestEntries (kUri, presets);
    // Each entry links to presets.ttl through rdfs:seeAlso instead of holding its state inline.
    EXPECT_TRUE (manifest.contains ("<" + kUri + ":preset-drum-bus>\n\ta pset:Preset ;\n\tlv2:appliesTo <" +
                                    kUri +
                                    "> ;\n\trdfs:label \"Drum Bus\" ;\n\trdfs:seeAlso <presets.ttl> .\n"));
    // Quotes in a name are written with backslashes inside the Turtle string literal.
    EXPECT_TRUE (manifest.contains ("rdfs:label \"Say \\\"Hi\\\"\" ;"));
    // The entries open with a statement that points the plug-in itself at presets.ttl.
    EXPECT_TRUE (manifest.startsWith ("<" + kUri + ">\n\trdfs:seeAlso <presets.ttl> .\n\n")) << manifest;

    const auto ttl = Lv2Presets::presetsTtl (kUri, presets);
    // The state is stored as base64 text in a StateString property, indented two tabs inside the
    // state node.
    const auto key = "\t\t<" + kUri + ":StateString> \"";
    // If the key is absent, indexOf gives -1, so start is key.length() - 1 and the ASSERT_GT below
    // fails. Running on would read from the wrong place.
    const auto start = ttl.indexOf (key) + key.length();
    ASSERT_GT (start, key.length());
    juce::MemoryBlock decoded;
    // The encoded text runs from start to the next quote. Decoding it must give the first preset's
    // document byte for byte.
    ASSERT_TRUE (decoded.fromBase64Encoding (ttl.substring (start, ttl.indexOf (start, "\""))));
    EXPECT_EQ (decoded.toString(), juce::String (document));
}
} // namespace

namespace
{
// The input groups and audio ports of a sidechain edition's dsp.ttl as JUCE writes them: a main
// input, a key input (optional, as a bus disabled by default), an output.
juce::String sidechainDsp()
{
    // Group 1 is the main input and group 2 the key. markSidechain must link the two groups.
    juce::String ttl = "\nplug:input_group_1\n\ta pg:InputGroup ;\n\tlv2:name \"Input\" ;\n"
                       "\tlv2:symbol \"input_group_1\" .\n\n"
                       "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n"
                       "\tlv2:symbol \"input_group_2\" .\n\n<" +
                       kUri + ">\n\tlv2:port [\n";
    // Appends one port and leaves "] , [" open for the next one. The index is zero-based but the
    // names use index + 1, so the output at index 2 is "audio_out_3". Group 0 stands for
    // output_group_1.
    const auto port = [&ttl] (const char* kind, int index, int group, bool optional)
    {
        const auto number = juce::String (index + 1);
        ttl << "\t\ta lv2:" << kind << " , lv2:AudioPort ;\n\t\tlv2:index " << index << " ;\n"
            << "\t\tlv2:symbol \"audio_" << (juce::String (kind) == "InputPort" ? "in_" : "out_") << number
            << "\" ;\n\t\tlv2:name \"Audio " << (juce::String (kind) == "InputPort" ? "In " : "Out ")
            << number << "\" ;\n\t\tpg:group plug:"
            << (group == 0 ? "output_group_1" : "input_group_" + juce::String (group)) << " ;\n"
            << (optional ? "\t\tlv2:portProperty lv2:connectionOptional ;\n" : "") << "\t] , [\n";
    };
    // The main input is port 0, in group 1, and is required.
    port ("InputPort", 0, 1, false);
    // The key is port 1, in group 2, and is the only port marked connectionOptional.
    port ("InputPort", 1, 2, true);
    // The output is port 2.
    port ("OutputPort", 2, 0, false);
    // A control port closes the last open bracket, so the port list ends as one statement.
    return ttl + "\t\ta lv2:InputPort , lv2:ControlPort ;\n\t] .\n";
}
} // namespace

TEST (Lv2Metadata, KeyPortsBecomeASidechainOfTheMainInput)
{
    // markSidechain takes no URI and finds the groups by their plug: names.
    const auto marked = Lv2Metadata::markSidechain (sidechainDsp());
    EXPECT_TRUE (marked.contains ("plug:input_group_2\n\ta pg:InputGroup ;\n"
                                  "\tpg:sideChainOf plug:input_group_1 ;\n"));
    // The key port is renamed "sidechain_in_1". It keeps its group and connectionOptional, and
    // lv2:isSideChain is added right after connectionOptional.
    EXPECT_TRUE (marked.contains ("\t\tlv2:symbol \"sidechain_in_1\" ;\n\t\tlv2:name \"Sidechain In 1\" ;\n"
                                  "\t\tpg:group plug:input_group_2 ;\n"
                                  "\t\tlv2:portProperty lv2:connectionOptional ;\n"
                                  "\t\tlv2:portProperty lv2:isSideChain ;\n"));
    // The main input and the output keep their names and get no sidechain property.
    EXPECT_TRUE (marked.contains ("lv2:symbol \"audio_in_1\" ;\n\t\tlv2:name \"Audio In 1\""));
    EXPECT_TRUE (marked.contains ("lv2:symbol \"audio_out_3\" ;\n\t\tlv2:name \"Audio Out 3\""));
    EXPECT_EQ (marked.indexOf ("isSideChain"), marked.lastIndexOf ("isSideChain"));

    // markSidechain throws in three cases: input_group_2 is absent, no port belongs to that group,
    // or a key port is not optional. The third case deletes the only connectionOptional line.
    const std::pair<const char*, juce::String> refused[]{
        {"no key group",
         sidechainDsp().replace ("plug:input_group_2\n\ta pg:InputGroup", "plug:other\n\ta pg:InputGroup")},
        {"no key ports",
         sidechainDsp().replace ("pg:group plug:input_group_2", "pg:group plug:input_group_1")},
        {"a key port that is not optional",
         sidechainDsp().replace ("\t\tlv2:portProperty lv2:connectionOptional ;\n", "")},
    };
    for (const auto& [name, text] : refused)
        EXPECT_THROW (Lv2Metadata::markSidechain (text), std::runtime_error) << name;
}
