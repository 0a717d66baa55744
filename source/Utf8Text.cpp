#include "Utf8Text.h"

bool Utf8Text::isWellFormed (const char* data, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    const auto inRange = [] (unsigned char byte, unsigned char low, unsigned char high)
    { return byte >= low && byte <= high; };

    for (std::size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lead byte decides the length and the range of the first continuation byte, which is
        // where overlong forms, surrogates and code points above U+10FFFF are excluded.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (inRange (lead, 0xc2, 0xdf))
            length = 2;
        else if (lead == 0xe0)
            length = 3, low = 0xa0;
        else if (lead == 0xed)
            length = 3, high = 0x9f;
        else if (inRange (lead, 0xe1, 0xef))
            length = 3;
        else if (lead == 0xf0)
            length = 4, low = 0x90;
        else if (lead == 0xf4)
            length = 4, high = 0x8f;
        else if (inRange (lead, 0xf1, 0xf3))
            length = 4;
        else
            return false;

        if (size - i < length || !inRange (bytes[i + 1], low, high))
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!inRange (bytes[i + k], 0x80, 0xbf))
                return false;
        i += length;
    }

    return true;
}
