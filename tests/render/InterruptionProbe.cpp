// Stands for a run of obelon-render that is stuck where no render loop polls for Ctrl-C (a hung
// disk, say): it holds a pending output file, as a render does, and then only waits.
#include "Interruption.h"
#include "PendingFile.h"

#include <iostream>
#include <unistd.h>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: obelon-interruption-probe OUTPUT\n";
        return 2;
    }

    Interruption::installHandlers();
    const PendingFile output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    std::cout << output.getTemporaryFile().getFullPathName() << std::endl;

    for (;;)
        pause();
}
