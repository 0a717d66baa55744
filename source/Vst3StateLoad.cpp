// SPDX-License-Identifier: GPL-3.0-or-later
// The VST3's component and controller, with the restart requests made during a state load in Ardour
// held back until the load has returned.
//
// JUCE's VST3 wrapper asks the host to restart the plug-in (IComponentHandler::restartComponent)
// from inside a state load: the edit controller's setComponentState always asks for
// kParamValuesChanged on the caller's thread before it returns, and the component's setState asks
// for kLatencyChanged when the restored mode has another latency, on the caller's thread when that
// thread is JUCE's message thread (a host that has shown a plug-in window lends JUCE its UI
// thread). Ardour 7.3 holds a lock of its own across the load and takes the same lock in
// restartComponent, so the load never returns: loading a preset or a session hangs the host for good.
//
// So, in Ardour, a request made on a thread that is inside setState or setComponentState is not
// passed on there and then. Its flags are gathered and handed to the host from JUCE's message
// thread, through JUCE's message queue, which delivers nothing before the current message has been
// handled. Why that is safe:
// - nothing is lost: the flags of every held request reach the host, in one call, with the latency
//   the processor has by then, which is the restored state's (it is set before setState returns);
// - the host hears of the restart only once the load has returned: on the host's own UI thread,
//   when JUCE runs on it, the queued call waits for the host to get back to its run loop; on JUCE's
//   own message thread, a host that still holds its lock makes that thread wait for the load to end
//   (as it always did for the restarts JUCE sends from there), and the load waits for nothing on
//   that thread;
// - requests outside a load, and the calls a host makes from its own restartComponent back into the
//   plug-in, go straight through as before;
// - a held request never reaches a handler the controller has been told to forget (another handler,
//   or terminate): forgetting it waits for a delivery under way.
// Every other host is given to JUCE's controller as it is, and gets every request at once, as JUCE
// makes it: there a later restart would only add a race (JUCE's own VST3 host answers kParamValuesChanged by
// reading the controller's values into its parameters, so a value the host had set just before could go back
// to the older one). A host tells a plug-in its name, not its version, so every Ardour gets the held path;
// one that does not hold its lock across a load hears of the restart a moment later, as from any other
// thread. Everything here runs on the host's UI thread or JUCE's message thread, never on the audio thread.
#include "Vst3StateLoad.h"

#include "Vst3RefCounted.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <atomic>
#include <mutex>

namespace
{
using namespace Steinberg;
using Vst3Objects::RefCounted;

// How many state loads the calling thread is inside.
thread_local int stateLoadDepth = 0;

class StateLoadScope
{
public:
    StateLoadScope() noexcept { ++stateLoadDepth; }
    ~StateLoadScope() { --stateLoadDepth; }
    StateLoadScope (const StateLoadScope&) = delete;
    StateLoadScope& operator= (const StateLoadScope&) = delete;
};

// The component handler JUCE's controller is given in place of Ardour's.
class HeldRestarts final : public RefCounted<Vst::IComponentHandler>
{
public:
    explicit HeldRestarts (Vst::IComponentHandler* hostHandler)
        : host (hostHandler)
    {
    }

    // From here on no held request reaches the host's handler; waits for a delivery under way.
    void detach()
    {
        const std::lock_guard<std::recursive_mutex> guard (hostLock);
        host = nullptr;
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if (stateLoadDepth == 0)
            return passOn ([flags] (Vst::IComponentHandler& handler)
                           { return handler.restartComponent (flags); });

        if (held.fetch_or (flags) == 0)
            deliverLater();
        return kResultOk;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override
    {
        return passOn ([id] (Vst::IComponentHandler& handler) { return handler.beginEdit (id); });
    }

    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        return passOn ([id, value] (Vst::IComponentHandler& handler)
                       { return handler.performEdit (id, value); });
    }

    tresult PLUGIN_API endEdit (Vst::ParamID id) override
    {
        return passOn ([id] (Vst::IComponentHandler& handler) { return handler.endEdit (id); });
    }

    // The host's other handler interfaces (IComponentHandler2 and later) are the host's own objects.
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        const std::lock_guard<std::recursive_mutex> guard (hostLock);
        return answerQuery<Vst::IComponentHandler> (host.get(), iid, object);
    }

private:
    // As JUCE's controller calls the host's handler itself: at once, holding nothing.
    template <typename Call>
    tresult passOn (Call&& call)
    {
        const auto handler = [this]
        {
            const std::lock_guard<std::recursive_mutex> guard (hostLock);
            return host;
        }();
        return handler != nullptr ? call (*handler) : kResultFalse;
    }

    void deliverLater()
    {
        addRef();
        const auto queued = juce::MessageManager::callAsync (
            [this]
            {
                deliver();
                release();
            });
        if (!queued)
            release();
    }

    // Holds the lock across the call, so that detach() waits for it. Recursive: Ardour may answer the
    // restart with calls that make JUCE's wrapper ask for another, on this thread.
    void deliver()
    {
        const std::lock_guard<std::recursive_mutex> guard (hostLock);
        if (const auto flags = held.exchange (0); flags != 0 && host != nullptr)
            host->restartComponent (flags);
    }

    std::recursive_mutex hostLock;
    IPtr<Vst::IComponentHandler> host;
    std::atomic<int32> held{0};
};

// Whether the host that gives this context is Ardour, whose restartComponent waits for a lock its
// state loads hold.
bool isArdour (FUnknown* context)
{
    FUnknownPtr<Vst::IHostApplication> application (context);
    Vst::String128 name{};
    if (application == nullptr || application->getName (name) != kResultOk)
        return false;
    static_assert (sizeof (Vst::TChar) == sizeof (juce::CharPointer_UTF16::CharType));
    const juce::String text (
        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
    return text.startsWithIgnoreCase ("Ardour");
}

class Controller final : public RefCounted<Vst::IEditController>
{
public:
    explicit Controller (Vst::IEditController* juceController)
        : wrapped (juceController)
    {
    }

    ~Controller() override
    {
        detachHandler();
        wrapped->release();
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answerQuery<IPluginBase, Vst::IEditController> (wrapped, iid, object);
    }

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* hostHandler) override
    {
        detachHandler();
        if (hostHandler == nullptr || !hostIsArdour)
            return wrapped->setComponentHandler (hostHandler);

        handler = owned (new HeldRestarts (hostHandler));
        return wrapped->setComponentHandler (handler.get());
    }

    tresult PLUGIN_API setComponentState (IBStream* state) override
    {
        const StateLoadScope load;
        return wrapped->setComponentState (state);
    }

    tresult PLUGIN_API setState (IBStream* state) override
    {
        const StateLoadScope load;
        return wrapped->setState (state);
    }

    tresult PLUGIN_API terminate() override
    {
        detachHandler();
        return wrapped->terminate();
    }

    tresult PLUGIN_API initialize (FUnknown* context) override
    {
        hostIsArdour = isArdour (context);
        return wrapped->initialize (context);
    }

    tresult PLUGIN_API getState (IBStream* state) override { return wrapped->getState (state); }
    int32 PLUGIN_API getParameterCount() override { return wrapped->getParameterCount(); }

    tresult PLUGIN_API getParameterInfo (int32 index, Vst::ParameterInfo& info) override
    {
        return wrapped->getParameterInfo (index, info);
    }

    tresult PLUGIN_API getParamStringByValue (Vst::ParamID id, Vst::ParamValue value,
                                              Vst::String128 text) override
    {
        return wrapped->getParamStringByValue (id, value, text);
    }

    tresult PLUGIN_API getParamValueByString (Vst::ParamID id, Vst::TChar* text,
                                              Vst::ParamValue& value) override
    {
        return wrapped->getParamValueByString (id, text, value);
    }

    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue value) override
    {
        return wrapped->normalizedParamToPlain (id, value);
    }

    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID id, Vst::ParamValue value) override
    {
        return wrapped->plainParamToNormalized (id, value);
    }

    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override
    {
        return wrapped->getParamNormalized (id);
    }

    tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue value) override
    {
        return wrapped->setParamNormalized (id, value);
    }

    IPlugView* PLUGIN_API createView (FIDString name) override { return wrapped->createView (name); }

private:
    void detachHandler()
    {
        if (handler != nullptr)
            handler->detach();
        handler = nullptr;
    }

    Vst::IEditController* const wrapped;
    bool hostIsArdour = false;
    IPtr<HeldRestarts> handler;
};

class Component final : public RefCounted<Vst::IComponent>
{
public:
    explicit Component (Vst::IComponent* juceComponent)
        : wrapped (juceComponent)
    {
    }

    ~Component() override { wrapped->release(); }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answerQuery<IPluginBase, Vst::IComponent> (wrapped, iid, object);
    }

    tresult PLUGIN_API setState (IBStream* state) override
    {
        const StateLoadScope load;
        return wrapped->setState (state);
    }

    tresult PLUGIN_API initialize (FUnknown* context) override { return wrapped->initialize (context); }
    tresult PLUGIN_API terminate() override { return wrapped->terminate(); }
    tresult PLUGIN_API getControllerClassId (TUID classId) override
    {
        return wrapped->getControllerClassId (classId);
    }
    tresult PLUGIN_API setIoMode (Vst::IoMode mode) override { return wrapped->setIoMode (mode); }

    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection direction) override
    {
        return wrapped->getBusCount (type, direction);
    }

    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                   Vst::BusInfo& bus) override
    {
        return wrapped->getBusInfo (type, direction, index, bus);
    }

    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out) override
    {
        return wrapped->getRoutingInfo (in, out);
    }

    tresult PLUGIN_API activateBus (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                    TBool state) override
    {
        return wrapped->activateBus (type, direction, index, state);
    }

    tresult PLUGIN_API setActive (TBool state) override { return wrapped->setActive (state); }
    tresult PLUGIN_API getState (IBStream* state) override { return wrapped->getState (state); }

private:
    Vst::IComponent* const wrapped;
};
} // namespace

namespace Vst3StateLoad
{
Vst::IComponent* wrapComponent (Vst::IComponent* juceComponent)
{
    return new Component (juceComponent);
}

Vst::IEditController* wrapController (Vst::IEditController* juceController)
{
    return new Controller (juceController);
}
} // namespace Vst3StateLoad
