#include "AudioFileIO.h"

#include "JuceCompat.h"
#include "ToolError.h"

namespace
{
constexpr int kIntegerBits = 24;
constexpr int kFloatBits = 32; // JUCE's WAV writer stores 32-bit samples as IEEE floats

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace

juce::String AudioFileIO::readableFormats()
{
    return "WAV, AIFF or FLAC";
}

std::unique_ptr<juce::AudioFormatReader> AudioFileIO::openInput (const juce::File& file)
{
    if (!file.exists())
        throw ToolError::file ("cannot read " + quoted (file) + ": no such file");
    if (file.isDirectory())
        throw ToolError::file ("cannot read " + quoted (file) + ": it is a folder");

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
        throw ToolError::file ("cannot read " + quoted (file) + ": " + stream->getStatus().getErrorMessage());

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    // By content rather than by name: a FLAC file called .wav still opens.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        throw ToolError::file ("cannot read " + quoted (file) + ": it is not a " + readableFormats() +
                               " file, the formats supported");

    if (reader->numChannels != 1 && reader->numChannels != 2)
        throw ToolError::file (quoted (file) + " has " + juce::String (reader->numChannels) +
                               " channels: only mono and stereo files are supported");

    if (!(reader->sampleRate > 0.0))
        throw ToolError::file ("cannot read " + quoted (file) + ": it gives no sample rate");

    return reader;
}

PendingWavFile::PendingWavFile (const juce::File& destination, double sampleRate, int numChannels,
                                bool floatSamples)
    : file (destination)
    , writesFloat (floatSamples)
{
    auto output = std::make_unique<juce::FileOutputStream> (file.getTemporaryFile());
    if (output->failedToOpen())
        fail (output->getStatus().getErrorMessage());

    auto* const opened = output.get();
    juce::WavAudioFormat wav;
    writer = juce_compat::createWriterFor (wav, std::move (output), sampleRate, numChannels,
                                           floatSamples ? kFloatBits : kIntegerBits);
    if (writer == nullptr)
        fail ("a WAV file cannot hold " + juce::String (numChannels) + " channels at " +
              juce::String (sampleRate) + " Hz");

    stream = opened;
}

// The writer (and with it the stream) must be closed before PendingFile removes the file.
PendingWavFile::~PendingWavFile()
{
    writer.reset();
}

void PendingWavFile::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (!writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples) || stream->getStatus().failed())
        fail (stream->getStatus().getErrorMessage());
}

void PendingWavFile::commit()
{
    // flush() writes the final header; the stream's status tells whether the disk took it all.
    if (!writer->flush())
        fail ("the header cannot be written");
    stream->flush();
    if (stream->getStatus().failed())
        fail (stream->getStatus().getErrorMessage());

    writer.reset();
    stream = nullptr;
    file.commit();
}

juce::String PendingWavFile::describeFormat() const
{
    return writesFloat ? juce::String (kFloatBits) + "-bit float WAV"
                       : juce::String (kIntegerBits) + "-bit WAV";
}

void PendingWavFile::fail (const juce::String& what) const
{
    throw ToolError::file ("cannot write '" + getDestination().getFullPathName() + "': " + what);
}
