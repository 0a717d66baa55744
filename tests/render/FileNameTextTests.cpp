// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
struct IllFormedCase
{
    const char* name;
    std::vector<std::string> arguments; // raw bytes
    const char* said;
};

void PrintTo (const IllFormedCase& c, std::ostream* os)
{
    *os << c.name;
}

class IllFormedArgument : public ::testing::TestWithParam<IllFormedCase>
{
};

// Bytes that are not UTF-8 never reach JUCE's decoder, which reads past the end of such text: the
// tool names the argument, shows its bytes, and stops before touching any file.
TEST_P (IllFormedArgument, IsRefusedAsAWrongCommandLine)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, kLength, kRate), kRate, AudioFileKind::wav16);
    const auto before = scratch.listing();

    const auto run = runTool (c.arguments, scratch.getFolder().getFullPathName().toStdString());
    EXPECT_EQ (run.exitCode, ExitCodes::usage) << run.errors;
    EXPECT_TRUE (run.errors.contains (c.said)) << run.errors;
    EXPECT_EQ (scratch.listing(), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, IllFormedArgument, ::testing::Values (
    IllFormedCase { "Latin1Input", { "caf\xe9.wav" }, "argument 1 ('caf\\xe9.wav') is not UTF-8 text" },
    IllFormedCase { "OverlongSlashInTheOutput", { "in.wav", "-o", "a\xc0\xaf" "b.wav" }, "argument 3 ('a\\xc0\\xafb.wav')" },
    IllFormedCase { "SurrogateInTheState", { "in.wav", "--state", "\xed\xa0\x80.xml" }, "argument 3 ('\\xed\\xa0\\x80.xml')" },
    IllFormedCase { "BeyondUnicodeInAValue", { "in.wav", "--threshold=-1\xf4\x90\x80\x80" }, "argument 2 ('--threshold=-1\\xf4\\x90\\x80\\x80')" },
    IllFormedCase { "SequenceCutShort", { "in.wav", "--plot", "plot\xe2\x82" }, "argument 3 ('plot\\xe2\\x82')" }));
// clang-format on

// A link's text comes from the file system as bytes: one that is not UTF-8 is named, not decoded.
// (The test itself keeps JUCE away from the link, and removes it before JUCE lists the folder.)
TEST (RenderTool, OutputLinkThatIsNotUtf8IsRefused)
{
    ScratchFolder scratch;
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, kLength, kRate), kRate, AudioFileKind::wav16);
    const auto before = scratch.listing();
    const auto link = scratch.file ("out.wav").getFullPathName();
    ASSERT_EQ (symlink ("caf\xe9.wav", link.toRawUTF8()), 0);

    const auto run = runTool ({"in.wav", "-o", "out.wav"}, scratch.getFolder());
    EXPECT_EQ (run.exitCode, ExitCodes::fileProblem) << run.errors;
    EXPECT_TRUE (run.errors.contains ("cannot write '" + link + "': the symbolic link '" + link +
                                      "' names a file that is not UTF-8 text ('caf\\xe9.wav')"))
        << run.errors;
    ASSERT_EQ (unlink (link.toRawUTF8()), 0);
    EXPECT_EQ (scratch.listing(), before);
}

// So does the current folder's path, which every relative name is taken from.
TEST (RenderTool, CurrentFolderThatIsNotUtf8IsNamed)
{
    ScratchFolder scratch;
    const auto folder = scratch.getFolder().getFullPathName().toStdString() + "/caf\xe9";
    ASSERT_EQ (mkdir (folder.c_str(), 0755), 0);
    writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, kLength, kRate), kRate, AudioFileKind::wav16);
    ASSERT_EQ (rename (scratch.file ("in.wav").getFullPathName().toRawUTF8(), (folder + "/in.wav").c_str()),
               0);

    const auto run = runTool (std::vector<std::string>{"in.wav"}, folder);
    EXPECT_EQ (run.exitCode, ExitCodes::fileProblem) << run.errors;
    EXPECT_TRUE (run.errors.contains ("the current folder's path is not UTF-8 text ('" +
                                      scratch.getFolder().getFullPathName() + "/caf\\xe9')"))
        << run.errors;
    ASSERT_EQ (unlink ((folder + "/in.wav").c_str()), 0);
    ASSERT_EQ (rmdir (folder.c_str()), 0);
}
} // namespace
