// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessorSetup.h"

#include "OutputPaths.h"
#include "ProcessorCreation.h"
#include "ToolError.h"

namespace
{
// What the user reads when StateDocumentLimits refuses a document: the rule, and that a real
// document keeps it.
juce::String describeRefusal (StateDocumentLimits::Verdict verdict, juce::int64 sizeInBytes)
{
    using Verdict = StateDocumentLimits::Verdict;
    // Each refusal becomes a phrase that completes "cannot load the state '...': ". The acceptable
    // verdict has nothing to describe and falls through to an empty string.
    switch (verdict)
    {
        case Verdict::tooLarge:
            // Both sizes go through JUCE's readable size description, so the file's size and the
            // limit are shown in the same form.
            return "it is " + juce::File::descriptionOfSizeInBytes (sizeInBytes) +
                   ", more than a saved state document can be (" +
                   juce::File::descriptionOfSizeInBytes (maxStateFileBytes) + ")";
        case Verdict::notUtf8:
            return "it is not well-formed UTF-8 text, which a saved state document is";
        case Verdict::nestsTooDeeply:
            return "its elements nest more than " + juce::String (StateDocumentLimits::maxNestingDepth) +
                   " levels deep, far more than a saved state document does";
        case Verdict::markupOutsideAscii:
            return "a tag in it holds a character outside ASCII where a name or a space must stand, which a "
                   "saved state document never has";
        case Verdict::instructionAfterTheRoot:
            return "it holds a processing instruction (<?...?>) after the root element starts, which a "
                   "saved state document never does";
        case Verdict::declaration:
            return "it declares a document type or an entity (<!...>), which a saved state document "
                   "never does";
        case Verdict::acceptable:
            break;
    }
    return {};
}

juce::AudioChannelSet monoOrStereo (int numChannels)
{
    // Any count other than 1 becomes stereo.
    return numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
} // namespace

// The factory returns a plain AudioProcessor. Ownership moves to the typed pointer only after the
// cast succeeds, so on a failed cast `plugin` still owns the object and deletes it as the
// exception leaves.
std::unique_ptr<NorrowAudioProcessor> createProcessor (int numChannels, int keyChannels)
{
    const auto keyed = keyChannels > 0;
    std::unique_ptr<juce::AudioProcessor> plugin (keyed ? createSidechainPluginFilter()
                                                        : createPluginFilter());
    auto* processor = dynamic_cast<NorrowAudioProcessor*> (plugin.get());
    if (processor == nullptr)
        throw ToolError::file ("the plug-in's factory made an unexpected processor");
    // Released before it is re-wrapped, so that only one smart pointer owns the object and it is
    // not deleted twice.
    plugin.release();
    std::unique_ptr<NorrowAudioProcessor> owned (processor);

    // The key bus is added only when keyed, so an unkeyed layout has exactly one input bus.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (monoOrStereo (numChannels));
    if (keyed)
        layout.inputBuses.add (monoOrStereo (keyChannels));
    layout.outputBuses.add (monoOrStereo (numChannels));
    // A refused layout throws, so any processor returned here has accepted the layout built above.
    if (!owned->setBusesLayout (layout))
        throw ToolError::file ("the processor refuses " + juce::String (numChannels) + " channels" +
                               (keyed ? " with a key of " + juce::String (keyChannels) : juce::String()));

    return owned;
}

void listenToTheKey (NorrowAudioProcessor& processor)
{
    auto* key = processor.parameters.getParameter (ParameterDefinitions::key.id);
    if (key == nullptr)
        throw ToolError::file ("the processor has no Key parameter: it is not the sidechain edition");
    // Sets the plain value 1 through the parameter's own normalisation and notifies listeners, as
    // a host edit would.
    key->setValueNotifyingHost (key->convertTo0to1 (1.0f));
}

juce::MemoryBlock readStateFile (NorrowAudioProcessor& processor, const juce::File& file)
{
    const auto where = "cannot load the state '" + file.getFullPathName() + "': ";
    // The checks run from cheapest to costliest: existence, kind and size from the file system,
    // then reading and scanning the bytes, then parsing.
    if (!file.exists())
        throw ToolError::file (where + "no such file");
    if (file.isDirectory())
        throw ToolError::file (where + "it is a folder");
    if (!OutputPaths::isRegularFile (file))
        throw ToolError::file (where + "it is not a regular file");
    // Before loading it: a file of gigabytes is not read only to be refused.
    if (file.getSize() > maxStateFileBytes)
        throw ToolError::file (where +
                               describeRefusal (StateDocumentLimits::Verdict::tooLarge, file.getSize()));

    juce::MemoryBlock document;
    if (!file.loadFileAsData (document))
        throw ToolError::file (where + "it cannot be read");
    // The limit check runs on the raw bytes, and the message uses the size of the data actually
    // loaded.
    if (const auto verdict =
            StateDocumentLimits::check (static_cast<const char*> (document.getData()), document.getSize());
        verdict != StateDocumentLimits::Verdict::acceptable)
        throw ToolError::file (where +
                               describeRefusal (verdict, static_cast<juce::int64> (document.getSize())));

    // The processor itself quietly falls back to defaults on a bad document; a user asking for
    // one by name wants to hear that it is not what they think.
    const auto xml = juce::parseXML (document.toString());
    // The expected root tag is the type of the processor's own state tree, so the check follows
    // whatever name the processor gives its state.
    const auto expectedRoot = processor.parameters.state.getType().toString();
    if (xml == nullptr || !xml->hasTagName (expectedRoot))
        throw ToolError::file (where + "it is not a saved state document (an XML document whose root is <" +
                               expectedRoot + ">)");
    // The raw bytes are returned unchanged. The parsed XML only serves the root check and is
    // discarded.
    return document;
}

void writeStateFile (NorrowAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock document;
    // FileOutputStream writes at the end of an existing file, which is why the file must be new
    // and empty.
    processor.getStateInformation (document);
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
    {
        stream.write (document.getData(), document.getSize());
        stream.flush();
    }

    // A stream that failed to open also reports a failed status, so this one check covers opening,
    // writing and flushing.
    if (stream.getStatus().failed())
        throw ToolError::file ("cannot write the state '" + file.getFullPathName() +
                               "': " + stream.getStatus().getErrorMessage());
}
