// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlacIntegrity.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace
{
juce::String describe (FLAC__StreamDecoderErrorStatus status)
{
    switch (status)
    {
        case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
            return "the decoder lost the frames' sync";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
            return "a frame's header is damaged";
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            return "a frame's audio does not match its CRC";
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_METADATA:
            return "a metadata block is damaged";
        case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
        default:
            return "the data cannot be decoded";
    }
}

struct Decoding
{
    FlacIntegrity::Result result;
    juce::int64 expectedSamples = 0;
};

// Decoding stops past the expected length: what lies beyond it is never rendered, and a small
// file can expand into far more samples than its size suggests.
FLAC__StreamDecoderWriteStatus countSamples (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const[], void* client)
{
    auto& decoding = *static_cast<Decoding*> (client);
    decoding.result.decodedSamples += frame->header.blocksize;
    if (decoding.result.decodedSamples <= decoding.expectedSamples)
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    decoding.result.holdsMore = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void noteError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client)
{
    auto& decoding = *static_cast<Decoding*> (client);
    auto& result = decoding.result;
    // Bytes after the last frame (an ID3v1 tag that a tagger appended, say) cost the decoder its
    // sync once every sample is decoded: the audio is whole, and its MD5 is still checked.
    if (status == FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC &&
        result.decodedSamples >= decoding.expectedSamples)
        return;
    if (result.damage.isEmpty())
        result.damage = describe (status) + " at sample " + juce::String (result.decodedSamples);
}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};
} // namespace

FlacIntegrity::Result FlacIntegrity::check (const juce::File& file, juce::int64 expectedSamples)
{
    Decoding decoding;
    decoding.expectedSamples = expectedSamples;
    auto& result = decoding.result;
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return result;

    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), countSamples,
                                        nullptr, noteError, &decoding) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return result;

    result.opened = true;
    FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    // finish() compares the MD5 of what was decoded with STREAMINFO's, when the file has one.
    result.checksumMatches = FLAC__stream_decoder_finish (decoder.get()) != 0;
    return result;
}
