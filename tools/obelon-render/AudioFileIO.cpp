// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFileIO.h"

#include "AiffChunks.h"
#include "FlacIntegrity.h"
#include "HiddenChunksStream.h"
#include "JuceCompat.h"
#include "OutputPaths.h"
#include "ShortReadCounter.h"
#include "ToolError.h"
#include "WavChunks.h"

namespace
{
bool isReadableSampleSize (unsigned int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

// JUCE's writers own their stream and complete the file only as they are deleted, the stream with
// them; the rendered file's stream stays ours, so that its status can be read after the writer has
// gone.
class StreamForWriter final : public juce::OutputStream
{
public:
    explicit StreamForWriter (juce::OutputStream& target)
        : stream (target)
    {
    }

    void flush() override { stream.flush(); }
    bool setPosition (juce::int64 newPosition) override { return stream.setPosition (newPosition); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return stream.write (data, numBytes); }

private:
    juce::OutputStream& stream;
};
} // namespace

juce::String AudioFileIO::readableFormats()
{
    return "WAV, AIFF or FLAC";
}

AudioInput::AudioInput (const juce::File& fileToRead, Role role, Checks checks)
    : file (fileToRead)
    , name ((role == Role::key ? "the key " : "") + quoted (fileToRead))
{
    if (!file.exists())
        throw ToolError::file ("cannot read " + name + ": no such file");
    if (file.isDirectory())
        throw ToolError::file ("cannot read " + name + ": it is a folder");
    // A pipe or a device would block the open until a writer comes, or never end.
    if (!OutputPaths::isRegularFile (file))
        throw ToolError::file ("cannot read " + name + ": it is not a regular file");

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        throw ToolError::file ("cannot read " + name + ": " + stream->getStatus().getErrorMessage());

    auto chunks = WavChunks::inspect (*stream);
    if (!chunks.recognised)
    {
        stream->setPosition (0);
        chunks = AiffChunks::inspect (*stream);
    }
    if (chunks.damage.isNotEmpty())
        throw ToolError::file ("cannot read " + name + ": " + chunks.damage);
    stream->setPosition (0);

    auto hidden = std::make_unique<HiddenChunksStream> (std::move (stream), std::move (chunks.hiddenIds));
    auto counted = std::make_unique<ShortReadCounter> (std::move (hidden));
    counter = counted.get();

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    // By content rather than by name: a FLAC file called .wav still opens.
    reader.reset (formats.createReaderFor (std::move (counted)));
    if (reader == nullptr)
        throw ToolError::file ("cannot read " + name + ": it is not a " + AudioFileIO::readableFormats() +
                               " file, the formats supported");

    // A FLAC decoder reads ahead in large pieces and meets the end of the file early by design.
    const auto formatName = reader->getFormatName();
    countsBytes = formatName == juce::WavAudioFormat().getFormatName() ||
                  formatName == juce::AiffAudioFormat().getFormatName();

    if (reader->numChannels != 1 && reader->numChannels != 2)
    {
        // Which two of a key's channels the detector should hear, the file does not say.
        if (role == Role::key)
            throw ToolError::usage (name + " has " + juce::String (reader->numChannels) +
                                    " channels: a key is mono or stereo (mix it down to one or two first)");
        throw ToolError::file (name + " has " + juce::String (reader->numChannels) +
                               " channels: only mono and stereo files are supported");
    }

    // JUCE's WAV and AIFF readers take any sample size from the header; with one they cannot
    // convert they hand out silence, and with one larger than their read buffer they never finish.
    if (countsBytes && !isReadableSampleSize (reader->bitsPerSample))
        throw ToolError::file ("cannot read " + name + ": its samples have " +
                               juce::String (reader->bitsPerSample) +
                               " bits: only 8, 16, 24 and 32-bit WAV and AIFF files are supported");

    if (!(reader->sampleRate > 0.0))
        throw ToolError::file ("cannot read " + name + ": it gives no sample rate");

    if (checks == Checks::headerOnly)
        return;

    if (const auto missing = countMissingSamplesAtEnd(); missing > 0)
        throw ToolError::file ("cannot read " + name + ": " + cutShortMessage (missing));

    if (formatName == juce::FlacAudioFormat().getFormatName())
        checkFlacAudio();
}

void AudioInput::checkFlacAudio() const
{
    const auto flac = FlacIntegrity::check (file, reader->lengthInSamples);
    if (!flac.opened)
        throw ToolError::file ("cannot read " + name + ": libFLAC cannot open it");
    if (const auto missing = reader->lengthInSamples - flac.decodedSamples; missing > 0)
        throw ToolError::file ("cannot read " + name + ": " + cutShortMessage (missing));
    if (flac.holdsMore)
        throw ToolError::file ("cannot read " + name + ": its header says it holds " +
                               juce::String (reader->lengthInSamples) +
                               " samples, but it holds more; the file is damaged");
    if (flac.damage.isNotEmpty())
        throw ToolError::file ("cannot read " + name + ": it is damaged: " + flac.damage);
    if (!flac.checksumMatches)
        throw ToolError::file (
            "cannot read " + name +
            ": its audio does not match the MD5 checksum in its header; the file is damaged");
}

void AudioInput::read (juce::AudioBuffer<float>& destination, juce::int64 position, int numSamples)
{
    const auto missingBefore = counter->getMissingBytes();
    if (!reader->read (&destination, 0, numSamples, position, true, true))
        throw ToolError::file ("cannot read " + name + " at sample " + juce::String (position));

    if (countsBytes && counter->getMissingBytes() != missingBefore)
        throw ToolError::file ("cannot read " + name + ": it ended or failed at sample " +
                               juce::String (position) + " of " + juce::String (reader->lengthInSamples));
}

// Reads the last sample frame: in a WAV or AIFF file cut short it lies beyond the end of the file,
// and how far beyond says how much is missing.
juce::int64 AudioInput::countMissingSamplesAtEnd()
{
    const auto length = reader->lengthInSamples;
    const auto bytesPerFrame = static_cast<juce::int64> (reader->numChannels * reader->bitsPerSample / 8);
    if (!countsBytes || length <= 0 || bytesPerFrame <= 0)
        return 0;

    juce::AudioBuffer<float> lastFrame (static_cast<int> (reader->numChannels), 1);
    const auto missingBefore = counter->getMissingBytes();
    reader->read (&lastFrame, 0, 1, length - 1, true, true);
    if (counter->getMissingBytes() == missingBefore)
        return 0;

    const auto bytesBeyondTheEnd = counter->getLastReadStart() + bytesPerFrame - counter->getTotalLength();
    return juce::jlimit<juce::int64> (1, length, (bytesBeyondTheEnd + bytesPerFrame - 1) / bytesPerFrame);
}

juce::String AudioInput::cutShortMessage (juce::int64 missingSamples) const
{
    const auto seconds = [this] (juce::int64 samples)
    { return juce::String (static_cast<double> (samples) / reader->sampleRate, 2) + " s"; };

    return "the file is cut short: " + juce::String (missingSamples) + " of its " +
           juce::String (reader->lengthInSamples) + " samples (" + seconds (missingSamples) + " of " +
           seconds (reader->lengthInSamples) + ") are missing";
}

PendingAudioFile::PendingAudioFile (const juce::File& destination, double sampleRate, int numChannels,
                                    OutputFormat format)
    : file (destination)
    , outputFormat (std::move (format))
    , stream (std::make_unique<juce::FileOutputStream> (file.getTemporaryFile()))
{
    if (stream->failedToOpen())
        fail (stream->getStatus().getErrorMessage());

    writer = juce_compat::createWriterFor (*outputFormat.format, std::make_unique<StreamForWriter> (*stream),
                                           sampleRate, numChannels, outputFormat.bitsPerSample);
    if (writer == nullptr)
        fail ("a " + outputFormat.describe() + " file cannot hold " + juce::String (numChannels) +
              " channels at " + juce::String (sampleRate) + " Hz");
}

// The writer completes its file as it closes, so it goes before the stream, and both before
// PendingFile removes the file.
PendingAudioFile::~PendingAudioFile()
{
    writer.reset();
    stream.reset();
}

void PendingAudioFile::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (!writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples) || stream->getStatus().failed())
        fail (stream->getStatus().getErrorMessage());
}

void PendingAudioFile::commit()
{
    // Closing the writer writes the final header (and FLAC's STREAMINFO); the stream's status tells
    // whether the disk took it all.
    writer.reset();
    stream->flush();
    if (stream->getStatus().failed())
        fail (stream->getStatus().getErrorMessage());

    stream.reset();
    file.commit();
}

void PendingAudioFile::fail (const juce::String& what) const
{
    throw ToolError::file ("cannot write '" + getDestination().getFullPathName() + "': " + what);
}
