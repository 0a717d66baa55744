// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OfflineRenderer.h"

// Throws ToolError (file) when the output holds NaN or infinite samples, which a host's mix bus
// would spread to everything after it. The message says where the first one is, and whether the
// input already held such samples.
void checkFiniteOutput (const RenderResult& result, double sampleRate);
