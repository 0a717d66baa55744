#include "Interruption.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void raiseFlag (int)
{
    interruptRequested = 1;
}
} // namespace

void Interruption::installHandlers()
{
    std::signal (SIGINT, raiseFlag);
    std::signal (SIGTERM, raiseFlag);
}

bool Interruption::requested() noexcept
{
    return interruptRequested != 0;
}
