// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderTestFiles.h"
#include "RenderToolRunner.h"
#include "ToolError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 2400;
// Masks st_mode down to the permission, setuid, setgid and sticky bits, dropping the file-type
// bits. For example, 0100640 & 07777 = 0640.
constexpr mode_t kPermissionBits = 07777;

// Each test gets its own scratch folder holding a one-channel in.wav of kLength frames and an
// empty "takes" folder.
class OutputPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeAudioFile (scratch.file ("in.wav"), makeProgramme (1, kLength, kRate), kRate,
                        AudioFileKind::wav16);
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        ASSERT_TRUE (scratch.file ("takes").createDirectory().wasOk());
    }

    // Checks only the frame count against the input's kLength. The placeholder text the tests
    // write is not a kLength-frame file, so a match shows the render reached this file.
    void expectRenderedInto (const juce::File& file) const
    {
        EXPECT_EQ (readAudioFile (file).samples.getNumSamples(), kLength) << file.getFullPathName();
    }

    ScratchFolder scratch;
};

struct LinkCase
{
    const char* name;
    // Passed to symlink unchanged, so the link in the scratch root resolves it from there.
    // scratch.file (linkTarget) therefore names the same file.
    const char* linkTarget; // relative to the link's folder
    bool targetExists;
};

void PrintTo (const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutputLink : public OutputPath, public ::testing::WithParamInterface<LinkCase>
{
};

// -o through a symbolic link writes the file the link names, and the link stays a link.
TEST_P (OutputLink, WritesTheFileTheLinkNames)
{
    const auto& c = GetParam();
    const auto target = scratch.file (c.linkTarget);
    // With no target, the link dangles, and the tool must create the file through it.
    if (c.targetExists)
        target.replaceWithText ("an earlier render");
    // The link is made in the scratch root. symlink returns 0 on success.
    ASSERT_EQ (symlink (c.linkTarget, scratch.file ("link.wav").getFullPathName().toRawUTF8()), 0);

    const auto run = runTool ({"in.wav", "-o", "link.wav"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    // The tool must write through the link and must not replace the link with a regular file.
    EXPECT_TRUE (scratch.file ("link.wav").isSymbolicLink());
    expectRenderedInto (target);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, OutputLink, ::testing::Values (
    LinkCase { "ToAnExistingFile", "takes/out.wav", true },
    LinkCase { "ToAFileNotYetThere", "takes/new.wav", false },
    LinkCase { "ToAFileBesideIt", "out.wav", true }));
// clang-format on

// A chain of links: the last one names the file.
TEST_F (OutputPath, FollowsAChainOfLinks)
{
    scratch.file ("takes/out.wav").replaceWithText ("an earlier render");
    ASSERT_EQ (symlink ("takes/out.wav", scratch.file ("second.wav").getFullPathName().toRawUTF8()), 0);
    // The chain is first.wav to second.wav to takes/out.wav, each target resolved from the scratch
    // root.
    ASSERT_EQ (symlink ("second.wav", scratch.file ("first.wav").getFullPathName().toRawUTF8()), 0);

    const auto run = runTool ({"in.wav", "-o", "first.wav"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    EXPECT_TRUE (scratch.file ("first.wav").isSymbolicLink());
    EXPECT_TRUE (scratch.file ("second.wav").isSymbolicLink());
    expectRenderedInto (scratch.file ("takes/out.wav"));
}

class OutputPermissions : public OutputPath, public ::testing::WithParamInterface<mode_t>
{
};

// Replacing an output keeps who may read and write it.
TEST_P (OutputPermissions, AreKeptWhenTheOutputIsReplaced)
{
    const auto output = scratch.file ("out.wav");
    output.replaceWithText ("an earlier render");
    // chmod sets the mode exactly, without the umask, so the earlier output holds exactly the
    // case's bits before the run.
    ASSERT_EQ (chmod (output.getFullPathName().toRawUTF8(), GetParam()), 0);

    const auto run = runTool ({"in.wav", "-o", "out.wav", "--save-state", "out.xml"}, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    // Zero-initialised, so an ASSERT failure on stat leaves no uninitialised fields behind.
    struct stat status
    {
    };
    ASSERT_EQ (stat (output.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & kPermissionBits, GetParam());
    expectRenderedInto (output);
}

// Each mode is applied to the earlier output, and the replaced output must carry the same bits.
INSTANTIATE_TEST_SUITE_P (RenderTool, OutputPermissions, ::testing::Values (0600, 0640, 0755));
} // namespace

namespace
{
struct FolderCase
{
    const char* name;
    std::vector<const char*> arguments;
    // written[0] must be the audio output, because the "Wrote" line must name it. Further entries,
    // such as the picture, need only exist. With no input, as in "DemoIntoAFolder", the audio is
    // named obelon-demo.wav.
    std::vector<const char*> written; // relative to the scratch folder
};

void PrintTo (const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutputFolder : public OutputPath, public ::testing::WithParamInterface<FolderCase>
{
};

// A trailing slash or an existing folder means a folder with one input as with many (and for the
// demo): the output takes the input's name there, with the picture beside it.
TEST_P (OutputFolder, ReceivesTheOutputUnderTheInputsName)
{
    const auto& c = GetParam();
    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    const auto run = runTool (arguments, scratch.getFolder());
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;

    for (const auto* name : c.written)
        EXPECT_TRUE (scratch.file (name).existsAsFile())
            << name << " missing; the folder holds " << scratch.listing().joinIntoString (", ");
    // The spaces after "Wrote" must match the tool's report exactly. The path is the absolute one.
    EXPECT_TRUE (run.output.contains ("Wrote           " + scratch.file (c.written[0]).getFullPathName()))
        << run.output;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, OutputFolder, ::testing::Values (
    FolderCase { "NewFolderWithASlash", { "in.wav", "-o", "rendered/" }, { "rendered/in.wav" } },
    FolderCase { "NewFolderWithAPicture", { "in.wav", "-o", "rendered/", "--plot" }, { "rendered/in.wav", "rendered/in.png" } },
    FolderCase { "ExistingFolder", { "in.wav", "-o", "takes" }, { "takes/in.wav" } },
    FolderCase { "ExistingFolderWithASlash", { "in.wav", "--output=takes/" }, { "takes/in.wav" } },
    FolderCase { "DemoIntoAFolder", { "-o", "rendered/" }, { "rendered/obelon-demo.wav" } }));
// clang-format on
} // namespace

namespace
{
struct LinkClashCase
{
    const char* name;
    // Each target is relative to the link's folder. In "BatchOutputsThroughADanglingLink",
    // out/a.wav names out/b.wav, which is b's own output. In "ThroughALinkedFolder", out/a.wav
    // names ../elsewhere/b.wav; elsewhere links to out, so this is out/b.wav as well.
    std::vector<std::pair<const char*, const char*>> links; // link, what it names
    std::vector<const char*> arguments;
    // Matched as a substring ending before the path, so the resolved path itself is not pinned.
    const char* said;
};

void PrintTo (const LinkClashCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkClash : public OutputPath, public ::testing::WithParamInterface<LinkClashCase>
{
};

// Two things a run writes that land in one file through a link, even one whose file is not there
// yet, are refused before anything is written: otherwise one render is silently lost.
TEST_P (LinkClash, IsRefusedBeforeAnythingIsWritten)
{
    const auto& c = GetParam();
    // The out folder is made here, while a.wav and b.wav go into the "takes" folder that SetUp
    // made.
    ASSERT_TRUE (scratch.file ("out").createDirectory().wasOk());
    writeAudioFile (scratch.file ("takes/a.wav"), makeProgramme (1, kLength, kRate), kRate,
                    AudioFileKind::wav16);
    writeAudioFile (scratch.file ("takes/b.wav"), makeProgramme (1, kLength, kRate), kRate,
                    AudioFileKind::wav16);
    for (const auto& [link, target] : c.links)
        ASSERT_EQ (symlink (target, scratch.file (link).getFullPathName().toRawUTF8()), 0) << link;
    // An equal listing after the run shows that nothing was written or left behind in out, not
    // even the file a dangling link names.
    const auto before = listFolder (scratch.file ("out"));

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    const auto run = runTool (arguments, scratch.getFolder());
    // The clash is a usage error, reported before any render starts.
    EXPECT_EQ (run.exitCode, ExitCodes::usage) << run.output << run.errors;
    EXPECT_TRUE (run.errors.contains (c.said)) << run.errors;
    EXPECT_EQ (listFolder (scratch.file ("out")), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, LinkClash, ::testing::Values (
    LinkClashCase { "BatchOutputsThroughADanglingLink", { { "out/a.wav", "b.wav" } },
                    { "takes/a.wav", "takes/b.wav", "-o", "out", "--jobs", "2" },
                    "the output of 'takes/a.wav' and the output of 'takes/b.wav' would both be written to '" },
    LinkClashCase { "ThroughALinkedFolder", { { "elsewhere", "out" }, { "out/a.wav", "../elsewhere/b.wav" } },
                    { "takes/a.wav", "takes/b.wav", "-o", "out" },
                    "the output of 'takes/a.wav' and the output of 'takes/b.wav' would both be written to '" },
    LinkClashCase { "PictureOntoTheOutput", { { "out/picture.png", "render.wav" } },
                    { "takes/a.wav", "-o", "out/render.wav", "--plot", "out/picture.png" },
                    "the output of 'takes/a.wav' and the picture of 'takes/a.wav' would both be written to '" },
    LinkClashCase { "SavedStateOntoTheOutput", { { "out/state.xml", "render.wav" } },
                    { "takes/a.wav", "-o", "out/render.wav", "--save-state", "out/state.xml" },
                    "the output of 'takes/a.wav' and the saved state would both be written to '" }));
// clang-format on
} // namespace

namespace
{
struct LandingCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> links; // link, what it names
    std::vector<const char*> arguments;
    // In "LinkInALinkedFolder", alias/out.wav is real/sub/out.wav, and its ../in.wav resolves from
    // real/sub to real/in.wav. Reading alias/.. as the scratch root instead would land on the
    // input itself.
    const char* rendered; // where the render must land; nullptr: refused, nothing written
    const char* said;     // when refused
};

void PrintTo (const LandingCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutputLanding : public OutputPath, public ::testing::WithParamInterface<LandingCase>
{
};

// A link's target and a typed ".." are taken from the folder the kernel is in by then, after the
// links before them: a link inside a linked folder once sent the render onto its own input. And the
// --state document, whatever its name, is read, so no output may replace it.
TEST_P (OutputLanding, IsWhereTheKernelPutsItAndNeverAnInput)
{
    const auto& c = GetParam();
    ASSERT_TRUE (scratch.file ("real/sub").createDirectory().wasOk());
    // A minimal state document. Every case must leave it starting with "<?xml", whether the run
    // was refused or not.
    const juce::String state (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS currentOsMode=\"0\"/>\n");
    ASSERT_TRUE (scratch.file ("mystate").replaceWithText (state));
    for (const auto& [link, target] : c.links)
        ASSERT_EQ (symlink (target, scratch.file (link).getFullPathName().toRawUTF8()), 0) << link;
    const auto input = scratch.file ("in.wav").loadFileAsString();
    const auto stateBytes = scratch.file ("mystate").loadFileAsString();
    // The input bytes, the state bytes and the whole scratch listing are all taken after the links
    // are made, so the links count as "before".
    const auto before = scratch.listing();

    juce::StringArray arguments;
    for (const auto* argument : c.arguments)
        arguments.add (argument);
    const auto run = runTool (arguments, scratch.getFolder());

    // The input must be byte-for-byte unchanged in every case, refused or rendered.
    EXPECT_EQ (scratch.file ("in.wav").loadFileAsString(), input);
    EXPECT_TRUE (scratch.file ("mystate").loadFileAsString().startsWith ("<?xml"));
    if (c.rendered == nullptr)
    {
        EXPECT_EQ (run.exitCode, ExitCodes::usage) << run.output << run.errors;
        EXPECT_TRUE (run.errors.contains (c.said)) << run.errors;
        // The whole scratch listing must be unchanged, so a refusal creates no file anywhere, not
        // only none at the clashing path.
        EXPECT_EQ (scratch.listing(), before);
        // Exact state bytes are compared only on refusal, since
        // "SavedStateBackIntoTheStateDocument" is allowed to rewrite mystate through --save-state.
        EXPECT_EQ (scratch.file ("mystate").loadFileAsString(), stateBytes);
        return;
    }
    ASSERT_EQ (run.exitCode, ExitCodes::success) << run.errors;
    // "DotDotAfterALinkedFolder" lands in real/new.wav: the kernel follows alias to real/sub
    // before taking "..", and so never reaches the scratch root.
    expectRenderedInto (scratch.file (c.rendered));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (RenderTool, OutputLanding, ::testing::Values (
    LandingCase { "LinkInALinkedFolder", { { "alias", "real/sub" }, { "alias/out.wav", "../in.wav" } },
                  { "in.wav", "-o", "alias/out.wav" }, "real/in.wav", nullptr },
    LandingCase { "LinkInALinkedFolderOntoTheInput", { { "alias", "real/sub" }, { "alias/out.wav", "../../in.wav" } },
                  { "in.wav", "-o", "alias/out.wav" }, nullptr, "would overwrite the input 'in.wav'" },
    LandingCase { "DotDotAfterALinkedFolder", { { "alias", "real/sub" } },
                  { "in.wav", "-o", "alias/../new.wav" }, "real/new.wav", nullptr },
    LandingCase { "OntoTheStateDocument", {},
                  { "in.wav", "--state", "mystate", "-o", "mystate" }, nullptr, "would overwrite the state document 'mystate'" },
    LandingCase { "ThroughALinkOntoTheStateDocument", { { "alias", "real/sub" }, { "real/sub/out.wav", "../../mystate" } },
                  { "in.wav", "--state", "mystate", "-o", "alias/out.wav" }, nullptr, "would overwrite the state document 'mystate'" },
    LandingCase { "SavedStateBackIntoTheStateDocument", {},
                  { "in.wav", "--state", "mystate", "--save-state", "mystate", "-o", "out.wav" }, "out.wav", nullptr }));
// clang-format on
} // namespace
