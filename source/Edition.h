// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The product comes in two editions built from the same sources: the plain compressor, and the
// sidechain edition, which adds a key input bus and the Key parameter. Each edition is a plug-in of
// its own (its own name, codes and URIs), so that a session saved with one never loads the other.
enum class Edition
{
    plain,
    sidechain
};
