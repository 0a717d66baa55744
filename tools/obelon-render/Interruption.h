#pragma once

// Ctrl-C (SIGINT) and SIGTERM only raise a flag: the render loop polls it between blocks and
// unwinds normally, so the temporary output file is removed on the way out.
namespace Interruption
{
void installHandlers();
bool requested() noexcept;
} // namespace Interruption
