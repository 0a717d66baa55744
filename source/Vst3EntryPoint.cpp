// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3 plug-in's entry point: JUCE's factory, with the component and the edit controller it
// makes handed out behind the objects of Vst3StateLoad, which keep a state load in Ardour from asking
// the host to restart the plug-in before the load has returned (Vst3StateLoad.cpp says why).
//
// JUCE's GetPluginFactory is compiled under another name (the top-level CMakeLists.txt); this one
// forwards every call to JUCE's factory and wraps only what createInstance returns for the two
// classes JUCE registers. Any other interface a host asks of the objects is JUCE's own, so audio
// processing, connection points, views and units reach JUCE's objects directly.
#include "Vst3RefCounted.h"
#include "Vst3StateLoad.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

namespace
{
using namespace Steinberg;

class Factory;
Factory* currentFactory = nullptr;

// The host's last release deletes it, and with it our reference to JUCE's.
class Factory final : public Vst3Objects::RefCounted<IPluginFactory3>
{
public:
    explicit Factory (IPtr<IPluginFactory3> juceFactory)
        : juceReference (std::move (juceFactory))
        , juce (*juceReference)
    {
    }

    ~Factory() override
    {
        if (currentFactory == this)
            currentFactory = nullptr;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answerQuery<IPluginFactory, IPluginFactory2, IPluginFactory3> (nullptr, iid, object);
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return juce.getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override { return juce.countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return juce.getClassInfo (index, info);
    }
    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return juce.getClassInfo2 (index, info);
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return juce.getClassInfoUnicode (index, info);
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override { return juce.setHostContext (context); }

    tresult PLUGIN_API createInstance (FIDString classId, FIDString iid, void** object) override
    {
        if (object == nullptr)
            return kInvalidArgument;
        *object = nullptr;

        const auto category = categoryOf (classId);
        if (category == kVstAudioEffectClass)
            return createWrapped<Vst::IComponent> (classId, iid, object, Vst3StateLoad::wrapComponent);
        if (category == kVstComponentControllerClass)
            return createWrapped<Vst::IEditController> (classId, iid, object, Vst3StateLoad::wrapController);
        return juce.createInstance (classId, iid, object);
    }

private:
    std::string categoryOf (FIDString classId)
    {
        if (classId == nullptr)
            return {};
        for (int32 index = 0; index < juce.countClasses(); ++index)
            if (PClassInfo info{}; juce.getClassInfo (index, &info) == kResultOk &&
                                   FUnknownPrivate::iidEqual (info.cid, classId))
                return std::string (info.category,
                                    std::find (std::begin (info.category), std::end (info.category), 0));
        return {};
    }

    template <typename Interface, typename Wrap>
    tresult createWrapped (FIDString classId, FIDString iid, void** object, Wrap wrap)
    {
        void* created = nullptr;
        if (const auto result = juce.createInstance (classId, Interface::iid, &created); result != kResultOk)
            return result;

        auto* const wrapped = wrap (static_cast<Interface*> (created));
        const auto result = wrapped->queryInterface (iid, object);
        wrapped->release();
        return result;
    }

    const IPtr<IPluginFactory3> juceReference;
    IPluginFactory3& juce;
};
} // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (currentFactory != nullptr)
    {
        currentFactory->addRef();
        return currentFactory;
    }

    const auto juceFactory = owned (juceGetPluginFactory());
    if (juceFactory == nullptr)
        return nullptr;
    void* third = nullptr;
    if (juceFactory->queryInterface (IPluginFactory3::iid, &third) != kResultOk)
        return nullptr;

    currentFactory = new Factory (owned (static_cast<IPluginFactory3*> (third)));
    return currentFactory;
}
