// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reference counting and interface queries of the objects our VST3 entry point hands out in
// front of JUCE's (Vst3EntryPoint.cpp, Vst3StateLoad.cpp).
#include <pluginterfaces/base/funknown.h>

#include <atomic>

namespace Vst3Objects
{
using namespace Steinberg;

template <typename Interface>
bool isInterface (const TUID iid) noexcept
{
    return FUnknownPrivate::iidEqual (iid, Interface::iid);
}

// COM reference counting: the last release deletes the object.
template <typename Interface>
class RefCounted : public Interface
{
public:
    uint32 PLUGIN_API addRef() override { return ++references; }

    uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

    // This object for FUnknown and the interfaces listed, the wrapped object's answer otherwise.
    template <typename... Own>
    tresult answerQuery (FUnknown* wrapped, const TUID iid, void** object)
    {
        if (object == nullptr)
            return kInvalidArgument;
        if (isInterface<FUnknown> (iid) || (isInterface<Own> (iid) || ...))
        {
            addRef();
            *object = static_cast<Interface*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return wrapped != nullptr ? wrapped->queryInterface (iid, object) : kNoInterface;
    }

private:
    std::atomic<uint32> references{1};
};

} // namespace Vst3Objects
