// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <string>
#include <string_view>

namespace
{
// An exponent with more significant digits than this is replaced before JUCE reads it.
constexpr std::size_t kMaxExponentDigits = 4;
const char* const kLargestExponent = "9999";

bool isDigit (const std::string& bytes, std::size_t i)
{
    return i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9';
}

bool isOneOf (const std::string& bytes, std::size_t i, std::string_view characters)
{
    return i < bytes.size() && characters.find (bytes[i]) != std::string_view::npos;
}
} // namespace

double NumberText::leadingDouble (const juce::String& text)
{
    // Bytes, not characters: the number is ASCII, and indexing a juce::String costs a scan each time.
    const auto bytes = text.trimStart().toStdString();
    // Scans the mantissa: an optional sign, digits, an optional point, then more digits.
    std::size_t i = isOneOf (bytes, 0, "+-") ? 1 : 0;
    while (isDigit (bytes, i))
        ++i;
    if (isOneOf (bytes, i, "."))
        ++i;
    while (isDigit (bytes, i))
        ++i;

    // Without an exponent marker right after the mantissa there is no exponent to overflow, so
    // JUCE reads the text as it is.
    if (!isOneOf (bytes, i, "eE"))
        return text.getDoubleValue();

    auto exponentStart = i + 1;
    if (isOneOf (bytes, exponentStart, "+-"))
        ++exponentStart;
    // Leading zeros are skipped, so "1e00005" counts one digit and goes to JUCE unchanged.
    auto firstSignificant = exponentStart;
    while (firstSignificant < bytes.size() && bytes[firstSignificant] == '0')
        ++firstSignificant;
    auto end = firstSignificant;
    while (isDigit (bytes, end))
        ++end;

    if (end - firstSignificant <= kMaxExponentDigits)
        return text.getDoubleValue();
    // Keeps everything up to the exponent's sign and puts 9999 in place of its digits, dropping
    // whatever follows: "2e-123456x" is read as "2e-9999", which is 0.
    return juce::String (bytes.substr (0, exponentStart) + kLargestExponent).getDoubleValue();
}
