// SPDX-License-Identifier: GPL-3.0-or-later
// The built LV2 in lilv, switched off and on the way an LV2 host does it: instantiate, restore a
// state, activate, run, deactivate, activate, run. Whatever ran before, the run after activate()
// must be what a new instance given the same state plays, bit for bit (the plug-in reseeds its noise
// when it starts afresh), and the state and the mode set before the deactivation stay in force.
// Plain C++ on lilv, without JUCE: the host side is exactly what Ardour and other lilv hosts do.
// The stereo and the mono LV2 alike: the channels are the plug-in's audio ports.
//
// Usage: obelon-lv2-reactivation-check <bundle folder> <plug-in URI>
// Exit status 0 when every case holds; otherwise the first difference is printed.
#include "Lv2HostSupport.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Bit for bit: nothing less counts as starting clean.
bool exactlyEqual (float a, float b)
{
    return std::equal_to<float>() (a, b);
}

constexpr int kBlockSize = 512;

using Lv2HostSupport::UridMap;

// The processor's own state document: settings that compress hard, and a mode.
std::string stateDocument (int mode, double thresholdDb)
{
    return "<PARAMETERS currentOsMode=\"" + std::to_string (mode) +
           "\" uiScale=\"1.0\"><PARAM id=\"threshold\" value=\"" + std::to_string (thresholdDb) +
           "\"/><PARAM id=\"ratio\" value=\"6.0\"/><PARAM id=\"attack\" value=\"3.0\"/>"
           "<PARAM id=\"release\" value=\"80.0\"/><PARAM id=\"makeup\" value=\"-3.0\"/>"
           "<PARAM id=\"mix\" value=\"0.8\"/></PARAMETERS>";
}

// A low and a high tone, with a swell that drives the compressor hard.
std::vector<float> makeSignal (int channel, int numSamples, double sampleRate)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto swell = std::sin (3.14159265358979 * i / numSamples);
        samples[static_cast<size_t> (i)] =
            static_cast<float> (swell * (0.6 * std::sin (2.0 * 3.14159265358979 * 110.0 * t + channel) +
                                         0.3 * std::sin (2.0 * 3.14159265358979 * 5100.0 * t)));
    }
    return samples;
}

class Host
{
public:
    Host (const char* bundle, const char* uri)
    {
        world.reset (lilv_world_new());
        // A bundle's URI ends with a slash.
        auto* bundleUri = lilv_new_file_uri (world.get(), nullptr, (std::string (bundle) + "/").c_str());
        lilv_world_load_bundle (world.get(), bundleUri);
        lilv_node_free (bundleUri);
        auto* pluginUri = lilv_new_uri (world.get(), uri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri);
        lilv_node_free (pluginUri);
        if (plugin != nullptr)
        {
            auto* audio = lilv_new_uri (world.get(), LILV_URI_AUDIO_PORT);
            auto* input = lilv_new_uri (world.get(), LILV_URI_INPUT_PORT);
            channels = lilv_plugin_get_num_ports_of_class (plugin, audio, input, nullptr);
            lilv_node_free (audio);
            lilv_node_free (input);
        }
    }

    bool found() const { return plugin != nullptr; }
    size_t numChannels() const { return channels; }

    struct Instance
    {
        std::unique_ptr<LilvInstance, decltype (&lilv_instance_free)> lv2{nullptr, &lilv_instance_free};
        std::vector<std::vector<float>> inputs, outputs;
        std::vector<std::uint8_t> atomIn, atomOut;
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    };

    std::unique_ptr<Instance> instantiate (double sampleRate)
    {
        auto instance = std::make_unique<Instance>();
        const Lv2HostSupport::WrapperFeatures features (urids, kBlockSize);
        instance->lv2.reset (lilv_plugin_instantiate (plugin, sampleRate, features.get()));
        if (instance->lv2 == nullptr)
            return nullptr;

        instance->inputs.assign (channels, std::vector<float> (kBlockSize));
        instance->outputs.assign (channels, std::vector<float> (kBlockSize));
        instance->atomIn.assign (8192, 0);
        instance->atomOut.assign (8192, 0);
        connect (*instance);
        return instance;
    }

    void restore (Instance& instance, const std::string& document)
    {
        const auto* interface = static_cast<const LV2_State_Interface*> (
            lilv_instance_get_extension_data (instance.lv2.get(), LV2_STATE__interface));
        Lv2HostSupport::restoreJuceState (*interface, lilv_instance_get_handle (instance.lv2.get()), urids,
                                          pluginUri(), document);
    }

    std::vector<std::vector<float>> run (Instance& instance, const std::vector<std::vector<float>>& signal)
    {
        std::vector<std::vector<float>> result (channels);
        for (size_t start = 0; start < signal[0].size(); start += kBlockSize)
        {
            for (size_t ch = 0; ch < channels; ++ch)
                std::memcpy (instance.inputs[ch].data(), signal[ch].data() + start,
                             kBlockSize * sizeof (float));
            Lv2HostSupport::emptySequences (urids, instance.atomIn, instance.atomOut);
            lilv_instance_run (instance.lv2.get(), kBlockSize);
            for (size_t ch = 0; ch < channels; ++ch)
                result[ch].insert (result[ch].end(), instance.outputs[ch].begin(),
                                   instance.outputs[ch].end());
        }
        return result;
    }

private:
    void connect (Instance& instance)
    {
        auto* audio = lilv_new_uri (world.get(), LILV_URI_AUDIO_PORT);
        auto* input = lilv_new_uri (world.get(), LILV_URI_INPUT_PORT);
        auto* atom = lilv_new_uri (world.get(), LV2_ATOM__AtomPort);
        size_t audioIn = 0, audioOut = 0;
        for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const auto isInput = lilv_port_is_a (plugin, port, input);
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            void* data = nullptr;
            if (lilv_port_is_a (plugin, port, audio))
                data = isInput ? instance.inputs[audioIn++].data() : instance.outputs[audioOut++].data();
            else if (lilv_port_is_a (plugin, port, atom))
                data = isInput ? instance.atomIn.data() : instance.atomOut.data();
            else
                data = symbol == "latency"   ? &instance.latency
                       : symbol == "enabled" ? &instance.enabled
                                             : &instance.freeWheeling;
            lilv_instance_connect_port (instance.lv2.get(), index, data);
        }
        lilv_node_free (audio);
        lilv_node_free (input);
        lilv_node_free (atom);
    }

    const char* pluginUri() const { return lilv_node_as_uri (lilv_plugin_get_uri (plugin)); }

    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world{nullptr, &lilv_world_free};
    const LilvPlugin* plugin = nullptr;
    size_t channels = 0;
    UridMap urids;
};

// The largest difference between two renders, and where it is.
struct Difference
{
    float largest = 0.0f;
    size_t at = 0;
};

Difference compare (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    Difference difference;
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            if (const auto d = std::abs (a[ch][i] - b[ch][i]); d > difference.largest || std::isnan (d))
                difference = {std::isnan (d) ? INFINITY : d, i};
    return difference;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <bundle folder> <plug-in URI>\n", argv[0]);
        return 2;
    }

    Host host (argv[1], argv[2]);
    if (!host.found())
    {
        std::fprintf (stderr, "FAILED: lilv finds no plug-in %s in %s\n", argv[2], argv[1]);
        return 1;
    }
    if (host.numChannels() == 0)
    {
        std::fprintf (stderr, "FAILED: %s has no audio input\n", argv[2]);
        return 1;
    }

    int failures = 0;
    for (const auto sampleRate : {44100.0, 96000.0})
        for (const auto mode : {-1, 0, 1})
        {
            const auto numSamples = static_cast<int> (sampleRate) / kBlockSize * kBlockSize;
            std::vector<std::vector<float>> signal;
            for (size_t channel = 0; channel < host.numChannels(); ++channel)
                signal.push_back (makeSignal (static_cast<int> (channel), numSamples, sampleRate));
            // Runs first with other settings and in another mode, then gets this case's state while
            // active, and is switched off and on.
            const auto state = stateDocument (mode, -30.0);
            auto reused = host.instantiate (sampleRate);
            host.restore (*reused, stateDocument (mode == 1 ? -1 : 1, -20.0));
            lilv_instance_activate (reused->lv2.get());
            host.run (*reused, signal);
            host.restore (*reused, state);
            host.run (*reused, signal);
            lilv_instance_deactivate (reused->lv2.get());
            lilv_instance_activate (reused->lv2.get());
            const auto again = host.run (*reused, signal);

            auto fresh = host.instantiate (sampleRate);
            host.restore (*fresh, state);
            lilv_instance_activate (fresh->lv2.get());
            const auto expected = host.run (*fresh, signal);

            const auto difference = compare (again, expected);
            const auto ok =
                exactlyEqual (difference.largest, 0.0f) && exactlyEqual (reused->latency, fresh->latency);
            failures += ok ? 0 : 1;
            std::printf ("%s: %zu channel(s), %.0f Hz, mode %d: after deactivate and activate, largest "
                         "difference to a new "
                         "instance %g "
                         "(at sample %zu), latency %g and %g\n",
                         ok ? "ok" : "FAILED", host.numChannels(), sampleRate, mode,
                         static_cast<double> (difference.largest), difference.at,
                         static_cast<double> (reused->latency), static_cast<double> (fresh->latency));
        }

    return failures == 0 ? 0 : 1;
}
