// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestHelpers.h"
#include "EmbeddedImages.h"

#include <gtest/gtest.h>

using namespace editor_testing;

namespace
{
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int worst = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({worst, std::abs (p.getRed() - q.getRed()),
                               std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue())});
        }
    return worst;
}

// The window keeps pre-scaled copies of the panel and the meter housing so that a repaint is cheap;
// what reaches the screen must be what drawing the artwork itself would give.
TEST (EditorPaint, CachedArtworkLooksLikeTheArtworkDrawnDirectly)
{
    for (const auto scale : {1.0, 1.25, 1.5, 1.75, 2.0})
    {
        NorrowAudioProcessor processor;
        processor.uiScale = scale;
        NorrowAudioProcessorEditor editor (processor);
        const auto drawn = render (editor);
        const auto s = static_cast<float> (scale);

        auto expected = panelArtwork (editor.getWidth(), editor.getHeight());
        {
            juce::Graphics g (expected);
            g.drawImage (EmbeddedImages::decode (EmbeddedImages::meterFrame),
                         child (editor, Ids::meterFrame).getBounds().toFloat(),
                         juce::RectanglePlacement::centred);
        }

        SCOPED_TRACE (scale);
        const auto scaled = [s] (int x, int y, int w, int h)
        {
            return juce::Rectangle<int> (x, y, w, h)
                .toFloat()
                .transformedBy (juce::AffineTransform::scale (s))
                .toNearestInt();
        };
        EXPECT_LE (largestDifference (drawn, expected, scaled (20, 232, 120, 60)), 1)
            << "panel print, bottom left";
        EXPECT_LE (largestDifference (drawn, expected, scaled (340, 180, 215, 80)), 1)
            << "meter housing's lower plate";

        // The captions under the knobs are the panel's own print: nothing is drawn over them.
        const std::pair<juce::Rectangle<int>, const char*> captions[] = {
            {scaled (92, 86, 40, 24), "RATIO"},
            {scaled (145, 207, 110, 24), "GAIN"},
            {scaled (640, 207, 110, 24), "THRESHOLD"},
            {scaled (768, 86, 40, 24), "DRY / WET"}};
        for (const auto& [area, caption] : captions)
            EXPECT_LE (largestDifference (drawn, expected, area), 1) << caption;
    }
}

} // namespace

namespace
{
// The meter timer repaints only the needle's old and new places, and nothing once it rests; what
// reaches the screen must be what a full repaint would show.
TEST (EditorPaint, NeedleRepaintCoversItsMoveAndStopsAtRest)
{
    for (const auto scale : {1.0, 1.5, 2.0})
    {
        SCOPED_TRACE (scale);
        NorrowAudioProcessor processor;
        processor.uiScale = scale;
        NorrowAudioProcessorEditor editor (processor);
        const auto windowArea = editor.getWidth() * editor.getHeight();

        processor.meterGainReductionDb.store (12.0f);
        editor.timerCallback();
        auto screen = render (editor);

        for (int frame = 0; frame < 5; ++frame)
        {
            editor.timerCallback();
            const auto area = editor.getNeedleRepaintArea();
            ASSERT_FALSE (area.isEmpty()) << "the needle moved in frame " << frame;
            EXPECT_LT (area.getWidth() * area.getHeight(), windowArea / 10);

            {
                juce::Graphics g (screen);
                g.reduceClipRegion (area);
                editor.paintEntireComponent (g, true);
            }
            EXPECT_EQ (largestDifference (screen, render (editor), editor.getLocalBounds()), 0)
                << "frame " << frame;
        }

        processor.meterGainReductionDb.store (0.0f);
        for (int frame = 0; frame < 300; ++frame)
            editor.timerCallback();
        render (editor); // the needle is drawn at rest once
        editor.timerCallback();
        EXPECT_TRUE (editor.getNeedleRepaintArea().isEmpty());
        EXPECT_EQ (MeterNeedle::angleFor (editor.getNeedleValue()), MeterNeedle::angleFor (0.0f));
    }
}
} // namespace
