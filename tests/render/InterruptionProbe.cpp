// SPDX-License-Identifier: GPL-3.0-or-later
// Stands for a run of obelon-render that is stuck where no render loop polls for Ctrl-C (a hung
// disk, say): it holds pending output files, as a render does (as many as a batch can hold with
// COUNT), and then only waits.
#include "Interruption.h"
#include "PendingFile.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: obelon-interruption-probe OUTPUT [COUNT]\n";
        return 2;
    }

    Interruption::installHandlers();
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto count = argc == 3 ? std::atoi (argv[2]) : 1;
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (int i = 0; i < count; ++i)
        pending.push_back (std::make_unique<PendingFile> (
            count == 1 ? output : output.getSiblingFile (juce::String (i) + "-" + output.getFileName())));
    std::cout << "holding " << pending.size() << " files" << std::endl;

    for (;;)
        pause();
}
