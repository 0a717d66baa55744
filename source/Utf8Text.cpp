// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8Text.h"

namespace
{
// The well-formed sequences of RFC 3629: the lead bytes of multi-byte sequences, the length, and
// the range of the first continuation byte, which is where overlong forms, surrogates and code
// points above U+10FFFF are excluded. Later continuation bytes are always 0x80 to 0xbf.
struct LeadBytes
{
    unsigned char first, last;
    std::size_t length;
    unsigned char low, high;
};

constexpr LeadBytes kLeadBytes[]{
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

bool inRange (unsigned char byte, unsigned char low, unsigned char high) noexcept
{
    return byte >= low && byte <= high;
}

const LeadBytes* findLead (unsigned char lead) noexcept
{
    for (const auto& row : kLeadBytes)
        if (inRange (lead, row.first, row.last))
            return &row;
    return nullptr;
}
} // namespace

bool Utf8Text::isWellFormed (const char* data, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    for (std::size_t i = 0; i < size;)
    {
        if (bytes[i] < 0x80)
        {
            ++i;
            continue;
        }

        const auto* lead = findLead (bytes[i]);
        if (lead == nullptr || size - i < lead->length || !inRange (bytes[i + 1], lead->low, lead->high))
            return false;
        for (std::size_t k = 2; k < lead->length; ++k)
            if (!inRange (bytes[i + k], 0x80, 0xbf))
                return false;
        i += lead->length;
    }
    return true;
}
