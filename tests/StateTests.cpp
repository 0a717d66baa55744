// SPDX-License-Identifier: GPL-3.0-or-later
#include "LenientStateDocuments.h"
#include "ProcessorTestHelpers.h"
#include "StateDocumentLimits.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <pthread.h>
#include <string>

using namespace testing_helpers;

namespace
{
const auto saveState = processor_state::save;
const auto loadState = processor_state::load;
const auto valueOf = processor_state::valueOf;

// Saved sessions depend on these bytes staying the same.
const char* const kNewInstanceDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                         "\r\n"
                                         "<PARAMETERS currentOsMode=\"-1\" uiScale=\"1.0\">\r\n"
                                         "  <PARAM id=\"attack\" value=\"1.200000047683716\"/>\r\n"
                                         "  <PARAM id=\"bypass\" value=\"0.0\"/>\r\n"
                                         "  <PARAM id=\"makeup\" value=\"0.0\"/>\r\n"
                                         "  <PARAM id=\"mix\" value=\"1.0\"/>\r\n"
                                         "  <PARAM id=\"normalMode\" value=\"1.0\"/>\r\n"
                                         "  <PARAM id=\"ratio\" value=\"2.099999904632568\"/>\r\n"
                                         "  <PARAM id=\"release\" value=\"175.0\"/>\r\n"
                                         "  <PARAM id=\"threshold\" value=\"-12.0\"/>\r\n"
                                         "</PARAMETERS>\r\n";

TEST (State, NewInstanceWritesTheExactDocument)
{
    NorrowAudioProcessor processor;
    const auto block = saveState (processor);
    EXPECT_EQ (block.toString(), kNewInstanceDocument);
    EXPECT_EQ (std::memchr (block.getData(), 0, block.getSize()), nullptr);
}

TEST (State, AppendsToExistingBytes)
{
    NorrowAudioProcessor processor;
    juce::MemoryBlock block ("head", 4);
    processor.getStateInformation (block);
    EXPECT_EQ (block.toString(), juce::String ("head") + kNewInstanceDocument);
}

TEST (State, EveryValueRoundTrips)
{
    for (const auto scale : {1.0, 1.25, 1.5, 1.75, 2.0})
    {
        NorrowAudioProcessor source;
        setParameter (source, "threshold", -33.3f);
        setParameter (source, "ratio", 7.35f);
        setParameter (source, "attack", 42.7f);
        setParameter (source, "release", 333.0f);
        setParameter (source, "makeup", -7.9f);
        setParameter (source, "mix", 0.37f);
        setParameter (source, "normalMode", 0.0f);
        setParameter (source, "bypass", 1.0f);
        source.currentOsMode = 1;
        source.uiScale = scale;
        const auto block = saveState (source);

        NorrowAudioProcessor restored;
        restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        for (const auto* parameter : source.getParameters())
        {
            const auto id = dynamic_cast<const juce::RangedAudioParameter*> (parameter)->getParameterID();
            EXPECT_EQ (valueOf (restored, id.toRawUTF8()), valueOf (source, id.toRawUTF8())) << id;
        }
        EXPECT_EQ (restored.currentOsMode.load(), 1);
        EXPECT_EQ (restored.uiScale.load(), scale);
        EXPECT_EQ (saveState (restored), block) << "a restored state saves the same bytes";
    }
}

using LenientCase = lenient_state_documents::Case;

class LenientLoading : public ::testing::TestWithParam<LenientCase>
{
};

TEST_P (LenientLoading, RestoresWhatItCanAndRebuilds)
{
    const auto& c = GetParam();
    auto processor = makeProcessor (2, 1);
    processor->uiScale = 1.75;
    setParameter (*processor, "threshold", -40.0f);
    setParameter (*processor, "mix", 0.5f);
    ASSERT_EQ (processor->getLatencySamples(), 6);

    loadState (*processor, c.document);

    EXPECT_EQ (processor->currentOsMode.load(), c.expectedMode);
    EXPECT_EQ (processor->uiScale.load(), c.expectedScale);
    EXPECT_EQ (valueOf (*processor, "threshold"), c.parametersReset ? -12.0f : -40.0f);
    EXPECT_EQ (valueOf (*processor, "mix"), c.parametersReset ? 1.0f : 0.5f);
    // Each of these documents changes the mode, which rebuilds: a 2x mode reports the 2x latency.
    if (c.expectedMode != 0 && c.expectedMode != 1)
    {
        EXPECT_EQ (processor->getLatencySamples(), 4);
    }
}

INSTANTIATE_TEST_SUITE_P (Documents, LenientLoading, ::testing::ValuesIn (lenient_state_documents::cases),
                          [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST (State, ValuesAreClampedAndMissingOnesReturnToDefault)
{
    NorrowAudioProcessor processor;
    setParameter (processor, "release", 400.0f);
    setParameter (processor, "makeup", 10.0f);
    loadState (processor, "<PARAMETERS><PARAM id=\"ratio\" value=\"99\"/><PARAM id=\"attack\" value=\"-5\"/>"
                          "<OTHER id=\"threshold\" value=\"-20\"/><PARAM id=\"makeup\"/></PARAMETERS>");

    EXPECT_EQ (valueOf (processor, "ratio"), 20.0f);
    EXPECT_EQ (valueOf (processor, "attack"), 0.1f);
    EXPECT_EQ (valueOf (processor, "threshold"), -20.0f) << "matched by id whatever the element's tag";
    EXPECT_EQ (valueOf (processor, "release"), 175.0f);
    EXPECT_EQ (valueOf (processor, "makeup"), 0.0f);
}

// JUCE writes a parameter's value into its tree only when it has changed since: after a restore the
// tree kept the loaded text, and the next save wrote a value other than the one in use.
TEST (State, ARestoredStateSavesTheValuesInUse)
{
    NorrowAudioProcessor processor;
    loadState (processor,
               "<PARAMETERS><PARAM id=\"ratio\" value=\"99\"/><PARAM id=\"attack\" value=\"0.0x\"/>"
               "<PARAM id=\"mix\"/></PARAMETERS>");
    const auto saved = saveState (processor);

    for (const auto* expected :
         {"<PARAM id=\"ratio\" value=\"20.0\"/>", "<PARAM id=\"attack\" value=\"0.1000000014901161\"/>",
          "<PARAM id=\"mix\" value=\"1.0\"/>"})
        EXPECT_TRUE (saved.toString().contains (expected)) << expected << " in\n" << saved.toString();

    NorrowAudioProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (saveState (restored), saved);
}

// JUCE keeps both of two equal attributes in the tree: the parameter took the first, and the saved
// document the last.
TEST (State, OfTwoEqualAttributesTheFirstCounts)
{
    NorrowAudioProcessor processor;
    loadState (processor, "<PARAMETERS><PARAM id=\"makeup\" value=\"-3\" value=\"7\"/></PARAMETERS>");
    EXPECT_EQ (valueOf (processor, "makeup"), -3.0f);
    EXPECT_TRUE (saveState (processor).toString().contains ("<PARAM id=\"makeup\" value=\"-3.0\"/>"))
        << saveState (processor).toString();
}

TEST (State, ForeignRootAndExtraContentAreWrittenBack)
{
    NorrowAudioProcessor processor;
    loadState (processor, "<SESSION extra=\"keep\" uiScale=\"2\"><NOTE text=\"hi\"/></SESSION>");
    processor.uiScale = 1.25;
    const auto saved = saveState (processor).toString();

    EXPECT_TRUE (saved.contains ("<SESSION extra=\"keep\" uiScale=\"1.25\" currentOsMode=\"-1\">")) << saved;
    EXPECT_TRUE (saved.contains ("<NOTE text=\"hi\"/>")) << saved;
    EXPECT_EQ (saved.indexOf ("uiScale"), saved.lastIndexOf ("uiScale"));
}

TEST (State, NegativeOrNullSizeReadsNothing)
{
    NorrowAudioProcessor processor;
    setParameter (processor, "threshold", -40.0f);
    const juce::String document ("<PARAMETERS currentOsMode=\"1\" uiScale=\"2\"/>");

    processor.setStateInformation (document.toRawUTF8(), -1);
    EXPECT_EQ (processor.currentOsMode.load(), -1);
    EXPECT_EQ (processor.uiScale.load(), 1.0);
    EXPECT_EQ (valueOf (processor, "threshold"), -40.0f);

    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (processor.currentOsMode.load(), -1);

    // Only the caller's bytes are read: a document cut short is not XML.
    processor.setStateInformation (document.toRawUTF8(), document.length() - 3);
    EXPECT_EQ (processor.currentOsMode.load(), -1);
    EXPECT_EQ (valueOf (processor, "threshold"), -40.0f);
}

// JUCE's parser recurses once per nesting level: 100 000 levels (about 700 KB) overflowed the stack,
// and so did 21 000 levels in 64 KB. A real document is about 500 bytes and two levels deep;
// anything above 64 KiB or deeper than the limit is treated as unreadable data.
TEST (State, DocumentsTooLargeOrTooDeepAreRefusedUnparsed)
{
    constexpr int limit = 64 * 1024;
    const juce::String root ("<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\">"
                             "<PARAM id=\"threshold\" value=\"-20\"/>");
    const auto padded = [&] (int size)
    {
        const auto document = root + "</PARAMETERS>";
        return document + juce::String::repeatedString (" ", size - document.length());
    };

    struct Case
    {
        const char* name;
        juce::String document;
        bool accepted;
    };
    // The root is one level; the nesting limit is counted from it.
    const auto nested = [&] (int levelsBelowTheRoot)
    {
        return root + juce::String::repeatedString ("<a>", levelsBelowTheRoot) +
               juce::String::repeatedString ("</a>", levelsBelowTheRoot) + "</PARAMETERS>";
    };
    constexpr auto depthLimit = StateDocumentLimits::maxNestingDepth;
    const Case cases[] = {
        {"one byte too many", padded (limit + 1), false},
        {"exactly at the size limit", padded (limit), true},
        // Far below the size limit; thousands of levels this small crashed the plug-in's parser.
        {"one level deeper than the limit", nested (depthLimit), false},
        {"as deep as the limit", nested (depthLimit - 1), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NorrowAudioProcessor processor;
        setParameter (processor, "threshold", -40.0f);
        processor.uiScale = 1.75;
        loadState (processor, c.document);

        EXPECT_EQ (processor.currentOsMode.load(), c.accepted ? 1 : -1);
        EXPECT_EQ (processor.uiScale.load(), c.accepted ? 1.5 : 1.0);
        EXPECT_EQ (valueOf (processor, "threshold"), c.accepted ? -20.0f : -40.0f);
    }
}

// Runs `work` on a thread with a stack as small as some hosts give the threads they restore on.
void onSmallStack (const std::function<void()>& work)
{
    constexpr std::size_t stackBytes = 512 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, stackBytes), 0);
    pthread_t thread;
    auto run = [] (void* argument) -> void*
    {
        (*static_cast<const std::function<void()>*> (argument))();
        return nullptr;
    };
    const auto* argument = &work;
    ASSERT_EQ (pthread_create (&thread, &attributes, run, const_cast<std::function<void()>*> (argument)), 0);
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
}

// Where JUCE's parser meets a quote it does not expect, or an entity it does not know, it reads on
// as markup what looks quoted: 20 000 levels in 60 KB overflowed a host's restore thread.
TEST (State, DocumentsThatNestDeepBehindStrayQuotesAreRefused)
{
    const auto deep = juce::String::repeatedString ("<a>", 20000);
    const juce::String cases[] = {
        "<PARAMETERS currentOsMode=\"1\"><x '>" + deep + "'></PARAMETERS>",
        "<PARAMETERS currentOsMode=\"1\"><s></x '>" + deep + "'></PARAMETERS>",
        "<PARAMETERS currentOsMode=\"1\">&" + deep + ";</PARAMETERS>",
    };
    const juce::String good (
        "<PARAMETERS currentOsMode=\"2\"><PARAM id=\"threshold\" value=\"-20\"/></PARAMETERS>");

    for (const auto& document : cases)
    {
        SCOPED_TRACE (document.substring (0, 48));
        NorrowAudioProcessor processor;
        setParameter (processor, "threshold", -40.0f);
        onSmallStack (
            [&]
            {
                loadState (processor, document);
                EXPECT_EQ (processor.currentOsMode.load(), -1);
                EXPECT_EQ (valueOf (processor, "threshold"), -40.0f);
                loadState (processor, good);
            });
        EXPECT_EQ (processor.currentOsMode.load(), 2);
        EXPECT_EQ (valueOf (processor, "threshold"), -20.0f);
    }
}

// JUCE's parser reads past the end of text with a broken UTF-8 sequence, or never finishes; it reads
// an overlong form as another character than a save writes back.
TEST (State, DocumentsThatAreNotUtf8AreUnreadable)
{
    const juce::String valid ("<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\">"
                              "<PARAM id=\"threshold\" value=\"-20\"/></PARAMETERS>");
    const auto brokenAt = valid.indexOf ("-20");

    // A lead byte with no continuation, a continuation with no lead, a lead cut off at the end; an
    // overlong '-' (two and three bytes), an overlong two-byte form, a surrogate, a code point above
    // U+10FFFF, and a lead byte that never starts a sequence.
    for (const auto* broken : {"\xf3", "\x80", "\xe2\x82", "\xc0\xad", "\xe0\x80\xad", "\xc1\xbf",
                               "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80"})
    {
        SCOPED_TRACE (juce::String::toHexString (broken, static_cast<int> (std::strlen (broken))));
        std::string document = valid.toStdString();
        document.insert (static_cast<size_t> (brokenAt), broken);

        NorrowAudioProcessor processor;
        setParameter (processor, "threshold", -40.0f);
        processor.setStateInformation (document.data(), static_cast<int> (document.size()));

        EXPECT_EQ (processor.currentOsMode.load(), -1);
        EXPECT_EQ (processor.uiScale.load(), 1.0);
        EXPECT_EQ (valueOf (processor, "threshold"), -40.0f);
    }

    // Control: well-formed characters of two, three and four bytes, at the edges of their ranges.
    for (const auto* text :
         {"\xc2\x80\xdf\xbf", "\xe0\xa0\x80\xe1\x80\x80\xec\xbf\xbf\xed\x9f\xbf", "\xee\x80\x80\xef\xbf\xbf",
          "\xf0\x90\x80\x80\xf1\x80\x80\x80\xf3\xbf\xbf\xbf", "\xf4\x8f\xbf\xbf"})
    {
        const auto document = "<PARAMETERS currentOsMode=\"1\" note=\"" + std::string (text) + "\"/>";
        NorrowAudioProcessor processor;
        processor.setStateInformation (document.data(), static_cast<int> (document.size()));
        EXPECT_EQ (processor.currentOsMode.load(), 1) << "well-formed UTF-8 must load";
    }
}

// Text after a processing instruction inside an element sent JUCE's parser into an endless loop.
TEST (State, InstructionsAfterTheRootAreUnreadable)
{
    for (const auto* document : {"<PARAMETERS currentOsMode=\"1\"><?x?>text</PARAMETERS>",
                                 "<PARAMETERS currentOsMode=\"1\"><P\" v=<?\"?>\"/></PARAMETERS>"})
    {
        NorrowAudioProcessor processor;
        loadState (processor, document);
        EXPECT_EQ (processor.currentOsMode.load(), -1) << document;
    }
}

// A preset passed between users, or a corrupted session, must not take the host down: JUCE's parser
// recursed without end on the first document and would read a file for the last.
TEST (State, DocumentsWithDeclarationsAreUnreadable)
{
    for (const auto* document :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE PARAMETERS [<!ENTITY b \"&&b;\">]>\n"
          "<PARAMETERS>&b;</PARAMETERS>\n",
          "<!DOCTYPE PARAMETERS [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
          "<PARAMETERS currentOsMode=\"1\" uiScale=\"1.5\" note=\"&d;&d;&d;&d;&d;&d;\"/>",
          "<!DOCTYPE PARAMETERS SYSTEM \"/dev/zero\"><PARAMETERS currentOsMode=\"1\">&x;</PARAMETERS>",
          "<PARAMETERS currentOsMode=\"1\"><!ENTITY x \"y\"></PARAMETERS>"})
    {
        NorrowAudioProcessor processor;
        setParameter (processor, "threshold", -40.0f);
        processor.currentOsMode = 0;
        processor.uiScale = 1.75;
        loadState (processor, document);

        EXPECT_EQ (processor.currentOsMode.load(), -1) << document;
        EXPECT_EQ (processor.uiScale.load(), 1.0) << document;
        EXPECT_EQ (valueOf (processor, "threshold"), -40.0f) << document;
    }
}

TEST (State, NormalModeIsSavedButChangesNoSound)
{
    auto on = makeProcessor (2, -1);
    auto off = makeProcessor (2, -1);
    setParameter (*off, "normalMode", 0.0f);
    setParameter (*on, "mix", 0.0f);
    setParameter (*off, "mix", 0.0f);

    const auto input = makeSine (2, 2048, 300.0, 48000.0, 0.5f);
    EXPECT_EQ (maxAbsDifference (processInBlocks (*on, input, 256), processInBlocks (*off, input, 256)),
               0.0f);
    EXPECT_TRUE (saveState (*off).toString().contains ("<PARAM id=\"normalMode\" value=\"0.0\"/>"));
}
} // namespace

namespace
{
struct NonFiniteCase
{
    const char* id;
    const char* text;
};

void PrintTo (const NonFiniteCase& c, std::ostream* os)
{
    *os << c.id << "=" << c.text;
}

class NonFiniteValue : public ::testing::TestWithParam<NonFiniteCase>
{
protected:
    // Loud enough to compress, then quieter, so every setting changes the sound.
    static juce::AudioBuffer<float> input()
    {
        auto signal = makeSine (2, 19200, 180.0, 48000.0, 0.8f);
        signal.applyGain (9600, 9600, 0.1f);
        return signal;
    }

    static void expectDefaultSound (NorrowAudioProcessor& processor)
    {
        auto defaults = makeProcessor (2, -1);
        const auto out = processInBlocks (processor, input(), 480);
        const auto expected = processInBlocks (*defaults, input(), 480);

        ASSERT_TRUE (allFinite (out));
        // The instances' noise differs, far below this.
        EXPECT_LT (maxAbsDifference (out, expected), 1.0e-5f);
        EXPECT_TRUE (std::isfinite (processor.meterGainReductionDb.load()));
    }
};

TEST_P (NonFiniteValue, InAStateDocumentLoadsAsTheDefault)
{
    const auto& c = GetParam();
    auto processor = makeProcessor (2, -1);
    loadState (*processor, juce::String ("<PARAMETERS><PARAM id=\"") + c.id + "\" value=\"" + c.text +
                               "\"/></PARAMETERS>");

    const auto* parameter = processor->parameters.getParameter (c.id);
    EXPECT_EQ (valueOf (*processor, c.id), parameter->convertFrom0to1 (parameter->getDefaultValue()));
    expectDefaultSound (*processor);
}

TEST_P (NonFiniteValue, WrittenStraightIntoTheParameterNeverReachesTheModel)
{
    const auto& c = GetParam();
    auto processor = makeProcessor (2, -1);
    processor->parameters.getRawParameterValue (c.id)->store (std::strtof (c.text, nullptr));
    expectDefaultSound (*processor);
}

std::vector<NonFiniteCase> nonFiniteCases()
{
    std::vector<NonFiniteCase> cases;
    for (const auto* id : {"threshold", "ratio", "attack", "release", "makeup", "mix"})
        for (const auto* text : {"nan", "inf", "-inf"})
            cases.push_back ({id, text});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (AudioParameters, NonFiniteValue, ::testing::ValuesIn (nonFiniteCases()),
                          [] (const auto& paramInfo)
                          {
                              return std::string (paramInfo.param.id) + "_" +
                                     (paramInfo.param.text[0] == '-' ? "minus_" : "") +
                                     (paramInfo.param.text + (paramInfo.param.text[0] == '-' ? 1 : 0));
                          });
} // namespace
