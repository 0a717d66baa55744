// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginIds.h"

#include <cstring>

namespace AaxRegistration
{
namespace
{
constexpr char kIdAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr auto kIdAlphabetLength = static_cast<std::ptrdiff_t> (sizeof (kIdAlphabet) - 1);

// Replaces the byte at `shift` with the alphabet character `steps` places after it and keeps the
// other three bytes; for example, with "jcaa", shift 8 and steps 2, the 'a' at place 0 becomes
// 'c', giving "jcca".
FourCharCode advanceCharacter (FourCharCode code, int shift, int steps)
{
    const auto character = static_cast<char> ((code >> shift) & 0xffu);
    const auto* start = std::strchr (kIdAlphabet, character);
    jassert (start != nullptr && character != 0);

    const auto position = (start - kIdAlphabet) + steps;
    // Only these assertions check that the stepped place stays within the 62-character alphabet.
    jassert (position >= 0 && position < kIdAlphabetLength);

    const auto advanced = static_cast<FourCharCode> (static_cast<unsigned char> (kIdAlphabet[position]));
    return (code & ~(FourCharCode{0xffu} << shift)) | (advanced << shift);
}
} // namespace

FourCharCode derivePluginId (FourCharCode base, int inputStemIndex, int outputStemIndex)
{
    // The input index moves bits 8-15 and the output index moves bits 0-7; input 2 and output 1
    // turn "jcaa" into "jccb".
    return advanceCharacter (advanceCharacter (base, 8, inputStemIndex), 0, outputStemIndex);
}
} // namespace AaxRegistration
