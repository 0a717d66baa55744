// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProcessorFactory.h"
#include "Registration.h"

namespace AaxRegistration
{
// What a host learns when it scans the module: one processor is created, questioned and deleted
// again before this returns. No editor is opened and nothing is prepared.
Effect scanEffect (const ProcessorFactory& createProcessor = createPluginProcessor);
} // namespace AaxRegistration
