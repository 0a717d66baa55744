// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lv2Instances.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace
{
constexpr int kMaxChannels = 2;

// A list that only grows: an entry freed by remove() waits for the next add(), so connectPort() can
// walk it while another instance comes or goes. Entries live as long as the module, as many as
// instances were alive at once.
struct Instance
{
    std::atomic<LV2_Handle> handle{nullptr};
    NorrowAudioProcessor* processor = nullptr;
    int numMainInputs = 0;
    int numKeyInputs = 0;
    // What the host connected the ports to; only its own instance's connectPort() touches them.
    std::array<void*, kMaxChannels> mainPorts{};
    std::array<void*, kMaxChannels> keyPorts{};
    Instance* next = nullptr;
};

std::atomic<Instance*> firstInstance{nullptr};
std::mutex addingOrRemoving;

Instance* find (LV2_Handle handle) noexcept
{
    for (auto* entry = firstInstance.load (std::memory_order_acquire); entry != nullptr; entry = entry->next)
        if (entry->handle.load (std::memory_order_acquire) == handle)
            return entry;
    return nullptr;
}

// The main input that stands in for a key channel: its own side, or the one side of a mono input.
int mainChannelFor (const Instance& instance, int keyChannel) noexcept
{
    return std::min (keyChannel, instance.numMainInputs - 1);
}
} // namespace

namespace Lv2Instances
{
void add (LV2_Handle instance, NorrowAudioProcessor& processor, int numMainInputs, int numKeyInputs)
{
    if (instance == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (addingOrRemoving);
    auto* entry = find (nullptr);
    if (entry == nullptr)
    {
        entry = new Instance();
        entry->next = firstInstance.load (std::memory_order_relaxed);
        firstInstance.store (entry, std::memory_order_release);
    }
    entry->processor = &processor;
    entry->numMainInputs = std::clamp (numMainInputs, 0, kMaxChannels);
    // A key stands in for nothing without a main input to stand in with.
    entry->numKeyInputs = entry->numMainInputs > 0 ? std::clamp (numKeyInputs, 0, kMaxChannels) : 0;
    entry->mainPorts = {};
    entry->keyPorts = {};
    entry->handle.store (instance, std::memory_order_release);
}

void remove (LV2_Handle instance)
{
    if (instance == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (addingOrRemoving);
    if (auto* entry = find (instance))
        entry->handle.store (nullptr, std::memory_order_release);
}

NorrowAudioProcessor* processorOf (LV2_Handle instance) noexcept
{
    auto* entry = instance != nullptr ? find (instance) : nullptr;
    return entry != nullptr ? entry->processor : nullptr;
}

void connectPort (LV2_Handle handle, uint32_t port, void* data, ConnectPort juceConnect) noexcept
{
    auto* instance = handle != nullptr ? find (handle) : nullptr;
    if (instance == nullptr || instance->numKeyInputs == 0)
    {
        juceConnect (handle, port, data);
        return;
    }

    const auto mainInputs = static_cast<uint32_t> (instance->numMainInputs);
    const auto keyInputs = static_cast<uint32_t> (instance->numKeyInputs);

    if (port < mainInputs)
    {
        instance->mainPorts[port] = data;
        juceConnect (handle, port, data);
        for (int key = 0; key < instance->numKeyInputs; ++key)
            if (instance->keyPorts[static_cast<size_t> (key)] == nullptr &&
                mainChannelFor (*instance, key) == static_cast<int> (port))
                juceConnect (handle, mainInputs + static_cast<uint32_t> (key), data);
        return;
    }

    if (port < mainInputs + keyInputs)
    {
        const auto key = static_cast<int> (port - mainInputs);
        instance->keyPorts[static_cast<size_t> (key)] = data;
        juceConnect (handle, port,
                     data != nullptr
                         ? data
                         : instance->mainPorts[static_cast<size_t> (mainChannelFor (*instance, key))]);
        return;
    }

    juceConnect (handle, port, data);
}
} // namespace Lv2Instances
