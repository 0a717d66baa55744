#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 960;

// Names as a user types them: UTF-8, as Linux passes every argument.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

struct NameCase
{
    const char* name;
    std::vector<const char*> inputs; // made before the run
    std::vector<const char*> arguments;
    int exitCode;
    std::vector<const char*> written; // relative to the scratch folder, each a file the run makes
    const char* said;                 // on standard output or error; "@" stands for the scratch folder
};

void PrintTo (const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class NonAsciiName : public ::testing::TestWithParam<NameCase>
{
};

// Accents and other scripts in every name a run reads, writes or prints: the file system gets the
// bytes the user typed, and the screen shows the name as typed.
TEST_P (NonAsciiName, ReachesTheFileSystemAndTheScreenAsTyped)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    for (const auto* input : c.inputs)
        writeAudioFile (scratch.file (utf8 (input)), makeProgramme (1, kLength, kRate), kRate,
                        AudioFileKind::wav16);

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (utf8 (argument));
    const auto run = runTool (arguments, scratch.getFolder());

    EXPECT_EQ (run.exitCode, c.exitCode) << run.errors;
    for (const auto* written : c.written)
        EXPECT_TRUE (scratch.file (utf8 (written)).existsAsFile())
            << utf8 (written) << " missing; the folder holds " << scratch.listing().joinIntoString (", ");
    const auto said = utf8 (c.said).replace ("@", scratch.getFolder().getFullPathName());
    EXPECT_TRUE (run.output.contains (said) || run.errors.contains (said)) << run.output << run.errors;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, NonAsciiName, ::testing::Values (
    NameCase { "InputAndOutput", { "Café.wav" }, { "Café.wav", "-o", "Ausgabe-ü.wav" }, ExitCodes::success,
               { "Ausgabe-ü.wav" }, "Wrote           @/Ausgabe-ü.wav (24-bit WAV)" },
    NameCase { "OutputBesideTheInput", { "Ölfass-日本.wav" }, { "Ölfass-日本.wav" }, ExitCodes::success,
               { "Ölfass-日本-obelon.wav" }, "Rendered        @/Ölfass-日本.wav (WAV file, mono)" },
    NameCase { "MissingInput", {}, { "Caffè.wav", "-o", "out.wav" }, ExitCodes::fileProblem,
               {}, "cannot read '@/Caffè.wav': no such file" },
    NameCase { "PictureAndState", { "Café.wav" },
               { "Café.wav", "-o", "out.wav", "--plot", "Bild-ñ.png", "--save-state", "Zustand-ß.xml" },
               ExitCodes::success, { "out.wav", "Bild-ñ.png", "Zustand-ß.xml" }, "Wrote           @/out.wav" },
    NameCase { "Batch", { "Café.wav", "Ölfass.wav" }, { "Café.wav", "Ölfass.wav", "-o", "Gerendert-ä", "--plot" },
               ExitCodes::success, { "Gerendert-ä/Café.wav", "Gerendert-ä/Café.png", "Gerendert-ä/Ölfass.wav" },
               "Ölfass.wav -> @/Gerendert-ä/Ölfass.wav" },
    NameCase { "BatchWithAFailure", { "Café.wav" }, { "Café.wav", "Ölfass.wav", "-o", "Gerendert" },
               ExitCodes::fileProblem, { "Gerendert/Café.wav" },
               "Ölfass.wav: cannot read '@/Ölfass.wav': no such file" }));
// clang-format on
} // namespace
