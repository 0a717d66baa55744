// SPDX-License-Identifier: GPL-3.0-or-later
// The sidechain edition's LV2 in plain lilv, as Ardour and other lilv hosts see it: its key ports,
// found by symbol, are marked as an optional sidechain in a group of their own that is the main
// input's sidechain; left unconnected (NULL) they change nothing, whatever Key says; fed and with
// Key on External, they drive the gain.
//
// Usage: obelon-lv2-sidechain-check <bundle folder> <plug-in URI>
// Exit status 0 when everything holds; otherwise what did not is printed.
#include "Lv2HostSupport.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every render runs in blocks of this size, and the same size is passed to WrapperFeatures.
constexpr int kBlockSize = 512;
constexpr double kRate = 48000.0;
// 94 blocks of 512 make 48128 samples. That is just over one second at 48 kHz, long enough to hold
// both kicks and the 4800-sample window that ends at sample 48000 before a third kick would start.
constexpr int kBlocks = 94;
// A kick starts every half second at 48 kHz, at samples 0 and 24000 within the render.
constexpr int kKickPeriod = 24000;
// Each kick lasts 2400 samples, which is 50 ms.
constexpr int kKickLength = 2400;
// Not in every lv2 release's headers (Debian 12's lack it).
constexpr const char* kIsSideChain = "http://lv2plug.in/ns/lv2core#isSideChain";

using Lv2HostSupport::UridMap;

std::string stateDocument (bool external)
{
    return std::string (
               "<PARAMETERS currentOsMode=\"0\" uiScale=\"1.0\"><PARAM id=\"threshold\" value=\"-30.0\"/>"
               "<PARAM id=\"ratio\" value=\"8.0\"/><PARAM id=\"key\" value=\"") +
           (external ? "1.0" : "0.0") + "\"/></PARAMETERS>";
}

// This is a 110 Hz sine with a peak of 0.02, about -34 dBFS, which is under the -30 dB threshold
// the state document sets.
float mainSample (int i)
{
    return 0.02f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 110.0 * i / kRate));
}

// This is a 60 Hz burst at 0.9 for the first 2400 samples of each 24000-sample period and silence
// after it. For example, i = 24100 gives 100, which is inside a burst, and i = 3000 gives silence.
// The phase comes from the absolute index, so the burst at 24000 starts at phase 0 again, as the
// one at 0 does.
float kickSample (int i)
{
    return i % kKickPeriod >= kKickLength
               ? 0.0f
               : 0.9f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 60.0 * i / kRate));
}

// This counts the checks that failed, and `main` turns it into the exit status.
int failures = 0;

void check (bool holds, const std::string& what)
{
    std::printf ("%s: %s\n", holds ? "ok" : "FAILED", what.c_str());
    failures += holds ? 0 : 1;
}

// The LilvWorld loads the bundle, and `plugin` is looked up in it, so `plugin` is only used while
// `world` is alive. When the URI is not found, `plugin` stays null and `found()` reports it.
class Host
{
public:
    Host (const char* bundle, const char* uri)
    {
        world.reset (lilv_world_new());
        // lilv_world_load_bundle is given the folder as a file URI with a trailing slash.
        auto* bundleUri = lilv_new_file_uri (world.get(), nullptr, (std::string (bundle) + "/").c_str());
        lilv_world_load_bundle (world.get(), bundleUri);
        lilv_node_free (bundleUri);
        auto* pluginUri = lilv_new_uri (world.get(), uri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri);
        lilv_node_free (pluginUri);
    }

    bool found() const { return plugin != nullptr; }

    // The caller owns the returned node and must free it with lilv_node_free.
    LilvNode* uri (const char* text) const { return lilv_new_uri (world.get(), text); }

    // Port indices of the audio ports whose symbols start with `prefix`.
    std::vector<uint32_t> portsNamed (const std::string& prefix) const
    {
        // The starts-with test covers every port, whatever its class, so the prefix alone decides
        // which ports match.
        std::vector<uint32_t> found;
        for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
        {
            const std::string symbol = lilv_node_as_string (
                lilv_port_get_symbol (plugin, lilv_plugin_get_port_by_index (plugin, index)));
            if (symbol.rfind (prefix, 0) == 0)
                found.push_back (index);
        }
        return found;
    }

    // The temporary URI node is freed before returning, so repeated checks leak nothing.
    bool hasProperty (uint32_t index, const char* property) const
    {
        auto* node = uri (property);
        const auto has = lilv_port_has_property (plugin, lilv_plugin_get_port_by_index (plugin, index), node);
        lilv_node_free (node);
        return has;
    }

    // The port's pg:group, and what that group says it is the sidechain of (empty when nothing).
    std::pair<std::string, std::string> groupOf (uint32_t index) const
    {
        // The port takes the first pg:group value found. That group's sideChainOf object is then
        // looked up in the whole world with a null object pattern. Both returned nodes belong to
        // this function and are freed here.
        auto* groupPredicate = uri (LV2_PORT_GROUPS__group);
        auto* sideChainOf = uri (LV2_PORT_GROUPS__sideChainOf);
        auto* group = lilv_port_get (plugin, lilv_plugin_get_port_by_index (plugin, index), groupPredicate);
        std::pair<std::string, std::string> result;
        if (group != nullptr)
        {
            result.first = lilv_node_as_string (group);
            if (auto* main = lilv_world_get (world.get(), group, sideChainOf, nullptr))
            {
                result.second = lilv_node_as_string (main);
                lilv_node_free (main);
            }
            lilv_node_free (group);
        }
        lilv_node_free (groupPredicate);
        lilv_node_free (sideChainOf);
        return result;
    }

    // Renders the whole signal with `document` restored; the key ports get the kicks, or NULL.
    std::vector<std::vector<float>> render (const std::string& document, bool connectKey)
    {
        // A new instance is made on each call, so no state or envelope carries over from one
        // render to the next. `instance` is declared after `features`, so it is freed first.
        const Lv2HostSupport::WrapperFeatures features (urids, kBlockSize);
        std::unique_ptr<LilvInstance, decltype (&lilv_instance_free)> instance{
            lilv_plugin_instantiate (plugin, kRate, features.get()), &lilv_instance_free};
        // An empty result is what `main` tests with `!internal.empty()`.
        if (instance == nullptr)
            return {};

        const auto mainPorts = portsNamed ("audio_in_");
        const auto keyPorts = portsNamed ("sidechain_in_");
        const auto outPorts = portsNamed ("audio_out_");
        std::vector<std::vector<float>> mainIn (mainPorts.size(), std::vector<float> (kBlockSize));
        // One mono key buffer is shared by every key port, so all of them get the same kicks.
        std::vector<float> keyIn (kBlockSize);
        std::vector<std::vector<float>> outs (outPorts.size(), std::vector<float> (kBlockSize));
        std::vector<std::uint8_t> atomIn (8192), atomOut (8192);
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

        auto* atom = uri (LV2_ATOM__AtomPort);
        auto* input = uri (LILV_URI_INPUT_PORT);
        for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            void* data = nullptr;
            // The numbers in the symbols start at 1. substr(9) skips "audio_in_", so "audio_in_1"
            // fills mainIn[0]. Likewise substr(10) skips "audio_out_".
            if (symbol.rfind ("audio_in_", 0) == 0)
                data = mainIn[std::stoul (symbol.substr (9)) - 1].data();
            else if (symbol.rfind ("sidechain_in_", 0) == 0)
                data = connectKey ? keyIn.data() : nullptr;
            else if (symbol.rfind ("audio_out_", 0) == 0)
                data = outs[std::stoul (symbol.substr (10)) - 1].data();
            else if (lilv_port_is_a (plugin, port, atom))
                data = lilv_port_is_a (plugin, port, input) ? atomIn.data() : atomOut.data();
            else
                data = symbol == "latency" ? &latency : symbol == "enabled" ? &enabled : &freeWheeling;
            // A key port is connected to nullptr when `connectKey` is false. Every other port gets
            // a buffer that lives until the end of this function.
            lilv_instance_connect_port (instance.get(), index, data);
        }
        lilv_node_free (atom);
        lilv_node_free (input);

        // The state is restored after the ports are connected and before activation, so the first
        // run already uses the Key setting under test.
        const auto* state = static_cast<const LV2_State_Interface*> (
            lilv_instance_get_extension_data (instance.get(), LV2_STATE__interface));
        Lv2HostSupport::restoreJuceState (*state, lilv_instance_get_handle (instance.get()), urids,
                                          lilv_node_as_uri (lilv_plugin_get_uri (plugin)), document);
        lilv_instance_activate (instance.get());

        std::vector<std::vector<float>> result (outs.size());
        // The sample index counts from the start of the render rather than the block, so both
        // signals continue unbroken across blocks.
        for (int block = 0; block < kBlocks; ++block)
        {
            for (int i = 0; i < kBlockSize; ++i)
            {
                for (auto& channel : mainIn)
                    channel[static_cast<size_t> (i)] = mainSample (block * kBlockSize + i);
                keyIn[static_cast<size_t> (i)] = kickSample (block * kBlockSize + i);
            }
            Lv2HostSupport::emptySequences (urids, atomIn, atomOut);
            lilv_instance_run (instance.get(), kBlockSize);
            for (size_t channel = 0; channel < outs.size(); ++channel)
                result[channel].insert (result[channel].end(), outs[channel].begin(), outs[channel].end());
        }
        // The instance is deactivated here, before the unique_ptr frees it on return.
        lilv_instance_deactivate (instance.get());
        return result;
    }

private:
    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world{nullptr, &lilv_world_free};
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
};

// This is the mean square over every channel in the window, in dB of power. A 0.02-peak sine gives
// 0.0002, which is about -37 dB. The 1e-30 term makes all-zero audio read as -300 dB instead of
// negative infinity.
double rmsDb (const std::vector<std::vector<float>>& audio, int start, int length)
{
    double sum = 0.0;
    for (const auto& channel : audio)
        for (int i = start; i < start + length; ++i)
            sum += channel[static_cast<size_t> (i)] * channel[static_cast<size_t> (i)];
    return 10.0 * std::log10 (sum / (static_cast<double> (audio.size()) * length) + 1.0e-30);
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

    const auto mainPorts = host.portsNamed ("audio_in_");
    const auto keyPorts = host.portsNamed ("sidechain_in_");
    // Each main input must have one key input.
    check (!mainPorts.empty() && keyPorts.size() == mainPorts.size(),
           std::to_string (mainPorts.size()) + " main and " + std::to_string (keyPorts.size()) +
               " key input ports");
    if (mainPorts.empty() || keyPorts.empty())
        return 1;

    // The key ports' groups are compared with the group of the first main port.
    const auto mainGroup = host.groupOf (mainPorts[0]).first;
    for (const auto port : keyPorts)
    {
        const auto [group, sideChainOf] = host.groupOf (port);
        check (host.hasProperty (port, kIsSideChain) && host.hasProperty (port, LV2_CORE__connectionOptional),
               "key port " + std::to_string (port) + " is an optional sidechain");
        check (!group.empty() && group != mainGroup && sideChainOf == mainGroup,
               "key port " + std::to_string (port) + " is in " + group + ", the sidechain of " + sideChainOf);
    }
    for (const auto port : mainPorts)
        check (!host.hasProperty (port, kIsSideChain),
               "main port " + std::to_string (port) + " is no sidechain");

    // There are three separate renders. `internal` has Key on Internal with kicks fed,
    // `unconnected` has Key on External with NULL key ports, and `keyed` has Key on External with
    // kicks fed.
    const auto internal = host.render (stateDocument (false), true);
    const auto unconnected = host.render (stateDocument (true), false);
    const auto keyed = host.render (stateDocument (true), true);
    // Comparing the vectors of float vectors with == means every sample must be exactly equal.
    check (!internal.empty() && internal == unconnected,
           "key ports left NULL with Key on External: the output of Key on Internal, bit for bit");

    // The window "during" is the second half of the kick, samples kick+1200 to kick+2400. The
    // window "between" is the last 100 ms before the next kick, for example 19200 to 24000 for the
    // kick at 0. A negative figure means the keyed render is quieter than the internal one. The
    // check wants 15 to 28 dB less during the kick and less than 1 dB away once it has passed.
    for (const auto kick : {0, kKickPeriod})
    {
        const auto during = rmsDb (keyed, kick + kKickLength / 2, kKickLength / 2) -
                            rmsDb (internal, kick + kKickLength / 2, kKickLength / 2);
        const auto between = rmsDb (keyed, kick + kKickPeriod - 4800, 4800) -
                             rmsDb (internal, kick + kKickPeriod - 4800, 4800);
        char line[160];
        std::snprintf (line, sizeof line,
                       "keyed by the kick at sample %d: %.1f dB during it, %.2f dB before the next", kick,
                       during, between);
        check (during < -15.0 && during > -28.0 && std::abs (between) < 1.0, line);
    }
    return failures == 0 ? 0 : 1;
}
