// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedImages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One row per embedded image: the index it is fetched by, the resource name it must carry, and its
// pixel width and height.
struct ExpectedImage
{
    EmbeddedImages::Index index;
    const char* name;
    int width;
    int height;
};

// Rows must follow the order of EmbeddedImages::Index, because the test below reads row i for
// resource i and checks that its index equals i.
const ExpectedImage kExpected[] = {
    {EmbeddedImages::knobThreshold, "knob_threshold_png", 449, 449},
    {EmbeddedImages::knobMix, "knob_mix_png", 450, 449},
    {EmbeddedImages::knobRatio, "knob_ratio_png", 450, 449},
    {EmbeddedImages::meterFrame, "meter_frame_png", 986, 989},
    {EmbeddedImages::panelBackground, "panel_background_png", 1800, 600},
    {EmbeddedImages::lampHd, "lamp_hd_png", 106, 107},
    {EmbeddedImages::knobMakeup, "knob_makeup_png", 450, 449},
    {EmbeddedImages::lampNormal, "lamp_normal_png", 106, 106},
    {EmbeddedImages::needle, "needle_png", 17, 321},
    {EmbeddedImages::lampHyper, "lamp_hyper_png", 106, 106},
    {EmbeddedImages::lampPower, "lamp_power_png", 106, 106},
    {EmbeddedImages::switchOff, "switch_off_png", 47, 107},
    {EmbeddedImages::switchOn, "switch_on_png", 46, 118},
};

// Reads a PNG integer, which is stored most significant byte first: the bytes 00 00 07 08 give 7 ×
// 256 + 8 = 1800.
std::uint32_t bigEndian (const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

TEST (EmbeddedImages, EveryResourceIsAnRgbaPngOfItsSize)
{
    // Equal counts mean every resource has a row and kExpected[i] never runs past its end.
    ASSERT_EQ (std::size (kExpected), static_cast<size_t> (EmbeddedImages::count));

    for (int i = 0; i < EmbeddedImages::count; ++i)
    {
        const auto& expected = kExpected[i];
        ASSERT_EQ (expected.index, i) << "table order";
        const auto resource = EmbeddedImages::get (expected.index);
        SCOPED_TRACE (expected.name);

        EXPECT_STREQ (resource.name, expected.name);
        // The 8-byte signature plus the IHDR chunk's length, type, 13 data bytes and CRC make 33
        // bytes, so every header read below lies inside the data.
        ASSERT_GT (resource.size, 33);
        const auto* bytes = static_cast<const unsigned char*> (resource.data);
        EXPECT_EQ (std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8), 0);
        // IHDR follows its 4-byte length at offset 12; its width and height start at 16 and 20,
        // then bit depth and colour type at 24 and 25.
        EXPECT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ (bigEndian (bytes + 16), static_cast<std::uint32_t> (expected.width));
        EXPECT_EQ (bigEndian (bytes + 20), static_cast<std::uint32_t> (expected.height));
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type RGBA";

        // Decoding proves the bytes after the header form an image that JUCE can read, with the
        // size the header claims.
        const auto decoded = EmbeddedImages::decode (expected.index);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getWidth(), expected.width);
        EXPECT_EQ (decoded.getHeight(), expected.height);
        EXPECT_TRUE (decoded.hasAlphaChannel());
    }
}

TEST (EmbeddedImages, ThreeKnobResourcesShareOneDrawingButStaySeparate)
{
    const auto mix = EmbeddedImages::get (EmbeddedImages::knobMix);
    for (const auto index : {EmbeddedImages::knobRatio, EmbeddedImages::knobMakeup})
    {
        const auto other = EmbeddedImages::get (index);
        // Sizes are asserted first because memcmp then reads mix.size bytes from both.
        ASSERT_EQ (other.size, mix.size);
        EXPECT_EQ (std::memcmp (other.data, mix.data, static_cast<size_t> (mix.size)), 0);
        // Identical bytes at different addresses: the data matches, but each resource has its own
        // copy.
        EXPECT_NE (other.data, mix.data) << "separate resources, separate cache entries";
    }
}

TEST (EmbeddedImages, CachedImagesAreSharedAndDirectDecodesAreNot)
{
    // Two cached loads must share one pixel buffer, while two direct decodes must each build their
    // own.
    EXPECT_EQ (EmbeddedImages::loadCached (EmbeddedImages::lampHd).getPixelData(),
               EmbeddedImages::loadCached (EmbeddedImages::lampHd).getPixelData());
    EXPECT_NE (EmbeddedImages::decode (EmbeddedImages::needle).getPixelData(),
               EmbeddedImages::decode (EmbeddedImages::needle).getPixelData());
}

// Transparency where the controls and the needle must show through.
TEST (EmbeddedImages, TransparentWhereTheDesignNeedsIt)
{
    const auto housing = EmbeddedImages::decode (EmbeddedImages::meterFrame);
    EXPECT_EQ (housing.getPixelAt (491, 300).getAlpha(), 0) << "window over the meter face";
    EXPECT_EQ (housing.getPixelAt (0, 0).getAlpha(), 0) << "outer corner";
    EXPECT_EQ (housing.getPixelAt (491, 800).getAlpha(), 255) << "lower plate hides the pivot";

    for (const auto index :
         {EmbeddedImages::knobThreshold, EmbeddedImages::lampPower, EmbeddedImages::needle})
    {
        const auto image = EmbeddedImages::decode (index);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << EmbeddedImages::get (index).name;
        // Besides the transparent corner, a point two rows below the centre must be fully opaque.
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2 + 2).getAlpha(), 255)
            << EmbeddedImages::get (index).name;
    }

    const auto panel = EmbeddedImages::decode (EmbeddedImages::panelBackground);
    // The 1800 × 600 panel must be opaque at its middle pixel.
    EXPECT_EQ (panel.getPixelAt (900, 300).getAlpha(), 255);
}
} // namespace
