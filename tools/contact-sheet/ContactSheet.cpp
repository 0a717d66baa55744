// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a contact sheet of the panel artwork for a person to look at: every embedded image on a
// checkerboard (so transparency shows), and the assembled window at each size with the needle
// deflected. Usage: obelon-contact-sheet <output folder>

#include "EmbeddedImages.h"
#include "JuceCompat.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <iostream>

namespace
{
// Each cell has a square picture area of kCell pixels with a caption strip of kCaption pixels
// below it.
constexpr int kCell = 260;
constexpr int kCaption = 22;
constexpr int kColumns = 5;
constexpr float kDemoGainReductionDb = 4.0f;

// Draws 10-pixel squares whose shade alternates with the parity of their column plus row. Squares
// at the right and bottom edges are clipped to the area.
void drawCheckerboard (juce::Graphics& g, juce::Rectangle<int> area)
{
    constexpr int square = 10;
    for (int y = area.getY(); y < area.getBottom(); y += square)
        for (int x = area.getX(); x < area.getRight(); x += square)
        {
            g.setColour (((x / square + y / square) % 2) == 0 ? juce::Colour (0xff8a8a8a)
                                                              : juce::Colour (0xff5a5a5a));
            g.fillRect (juce::Rectangle<int> (x, y, square, square).getIntersection (area));
        }
}

// A processor prepared at 48 kHz with 512-sample blocks is given a fixed gain reduction reading.
// Calling the editor's timer 60 times by hand then lets the display catch up without a message
// loop.
juce::Image renderWindow (float scale)
{
    NorrowAudioProcessor processor;
    processor.uiScale = scale;
    processor.prepareToPlay (48000.0, 512);
    processor.meterGainReductionDb.store (kDemoGainReductionDb);

    NorrowAudioProcessorEditor editor (processor);
    for (int tick = 0; tick < 60; ++tick)
        editor.timerCallback();

    // Snapshots the whole editor at a scale factor of 1.
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 marks a usage error; 1 marks a failed write.
    if (argc != 2)
    {
        std::cerr << "usage: obelon-contact-sheet <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory, while an absolute one is used
    // as given.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    const auto small = renderWindow (1.0f);
    const auto large = renderWindow (2.0f);

    // Rounds up, so 12 images in 5 columns take 3 rows, and the grid is then 3 x 282 = 846 pixels
    // tall.
    const int rows = (EmbeddedImages::count + kColumns - 1) / kColumns;
    const int gridHeight = rows * (kCell + kCaption);
    // The sheet is at least as wide as the five columns (1300 pixels) and also fits the 1x window,
    // which sits below the grid.
    juce::Image sheet (juce::Image::RGB, juce::jmax (kColumns * kCell, small.getWidth()),
                       gridHeight + small.getHeight(), true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202020));
        g.setFont (juce_compat::makeFont (14.0f));

        for (int index = 0; index < EmbeddedImages::count; ++index)
        {
            const auto id = static_cast<EmbeddedImages::Index> (index);
            const auto image = EmbeddedImages::decode (id);
            const auto cell = juce::Rectangle<int> (
                (index % kColumns) * kCell, (index / kColumns) * (kCell + kCaption), kCell, kCell + kCaption);
            // The picture area is the cell without its caption, inset by 6 pixels on each side.
            const auto picture = cell.withTrimmedBottom (kCaption).reduced (6);
            drawCheckerboard (g, picture);
            g.drawImageWithin (image, picture.getX(), picture.getY(), picture.getWidth(), picture.getHeight(),
                               juce::RectanglePlacement::centred);
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (index) + " " + EmbeddedImages::get (id).name + " " +
                            juce::String (image.getWidth()) + "x" + juce::String (image.getHeight()),
                        cell.withTrimmedTop (kCell), juce::Justification::centred);
        }

        // Only the 1x window goes on the sheet; the 2x window is written only as its own file.
        g.drawImageAt (small, 0, gridHeight);
    }

    // `&&` stops at the first failed write, so the later files are then not written.
    const auto ok = writePng (sheet, folder.getChildFile ("contact-sheet.png")) &&
                    writePng (small, folder.getChildFile ("window-1.00x.png")) &&
                    writePng (large, folder.getChildFile ("window-2.00x.png"));

    std::cout << (ok ? "wrote " : "could not write ")
              << folder.getChildFile ("contact-sheet.png").getFullPathName()
              << " and window-1.00x.png, window-2.00x.png\n";
    return ok ? 0 : 1;
}
