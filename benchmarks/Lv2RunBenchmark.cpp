// SPDX-License-Identifier: GPL-3.0-or-later
// How much an LV2 plug-in costs per frame as a host runs it: plain lilv (as Ardour and other lilv
// hosts do), stereo pink noise at -12 dBFS, 48 kHz, blocks of 512, each plug-in set to compress
// (threshold -24 dB, 4:1, attack 10 ms, release 100 ms where it has those controls). The plug-ins
// take turns, repetition after repetition, so that the machine's load moves them alike; the
// median CPU time per frame of each is printed.
//
// Usage: obelon-lv2-run-benchmark [seconds per repetition] [repetitions] [URI[#mode]...]
//   With no URI: this product in each mode, then LSP Compressor, x42 darc, Calf Compressor and
//   ZamCompX2 where they are installed. LV2_PATH decides where lilv looks.
#include "hosts/Lv2HostSupport.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlockSize = 512;
// Entries starting with this URI carry a mode after '#', which becomes the currentOsMode value
// written into the plug-in's state.
const std::string kOurUri = "https://quenmar-audio.example/plugins/vek-obelon-tube-compressor";

// Control port values by symbol, for the plug-ins whose controls name them so.
const std::map<std::string, float> kControlSettings{
    {"th", -24.0f},        {"cr", 4.0f},    {"at", 10.0f},     {"rt", 100.0f},      // LSP Compressor (dB)
    {"threshold", -24.0f}, {"ratio", 4.0f}, {"attack", 10.0f}, {"release", 100.0f}, // x42 darc, ZamCompX2
};

using Lv2HostSupport::juceBase64;
using Lv2HostSupport::UridMap;

// Stereo pink noise (Paul Kellett's filter on seeded white noise) at -12 dBFS RMS.
std::vector<std::vector<float>> pinkNoise (size_t numFrames)
{
    std::vector<std::vector<float>> channels (2, std::vector<float> (numFrames));
    // Fixed seed, so every call draws the same sequence; the generator runs on into the second
    // channel, so the two channels differ.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);
    for (auto& channel : channels)
    {
        // The filter state restarts at zero for each channel; only the random sequence carries
        // over.
        float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        double sumOfSquares = 0.0;
        for (auto& sample : channel)
        {
            const auto w = white (random);
            b0 = 0.99886f * b0 + w * 0.0555179f;
            b1 = 0.99332f * b1 + w * 0.0750759f;
            b2 = 0.96900f * b2 + w * 0.1538520f;
            b3 = 0.86650f * b3 + w * 0.3104856f;
            b4 = 0.55000f * b4 + w * 0.5329522f;
            b5 = -0.7616f * b5 - w * 0.0168980f;
            // b6 is added before it is updated, so it contributes the previous sample's white
            // value.
            sample = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
            b6 = w * 0.115926f;
            sumOfSquares += static_cast<double> (sample) * sample;
        }
        // Scales the measured RMS to the target: 10^(-12/20) ≈ 0.251, so a channel measuring 0.5
        // RMS gets a gain of about 0.502.
        const auto gain = static_cast<float> (std::pow (10.0, -12.0 / 20.0) /
                                              std::sqrt (sumOfSquares / static_cast<double> (numFrames)));
        for (auto& sample : channel)
            sample *= gain;
    }
    return channels;
}

// Owns one instantiated plug-in together with every buffer, option and feature that its ports and
// features point into; because those pointers refer to members, each Subject stays put behind a
// unique_ptr.
class Subject
{
public:
    Subject (LilvWorld* world, const LilvPlugin* plugin, int mode, UridMap& urids)
        : name (lilv_node_as_string (lilv_plugin_get_name (plugin)))
    {
        // These locals only supply sizeof; the option entries point at the member copies, which
        // stay valid after the constructor returns.
        const std::int32_t maxBlock = kBlockSize, minBlock = 1;
        const float rate = static_cast<float> (kSampleRate);
        // The nominal block length reuses maxBlockValue, 512, matching the full blocks run feeds;
        // the all-zero entry ends the list.
        options = {{LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlock),
                    urids.map (LV2_ATOM__Int), &maxBlockValue},
                   {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (minBlock),
                    urids.map (LV2_ATOM__Int), &minBlockValue},
                   {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (maxBlock),
                    urids.map (LV2_ATOM__Int), &maxBlockValue},
                   {LV2_OPTIONS_INSTANCE, 0, urids.map ("http://lv2plug.in/ns/ext/parameters#sampleRate"),
                    sizeof (rate), urids.map (LV2_ATOM__Float), &sampleRateValue},
                   {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        // boundedBlockLength carries no data; listing it declares that blocks stay between the
        // minimum and maximum given in the options.
        features = {{LV2_URID__map, &urids.mapFeature},
                    {LV2_URID__unmap, &urids.unmapFeature},
                    {LV2_BUF_SIZE__boundedBlockLength, nullptr},
                    {LV2_OPTIONS__options, options.data()}};
        for (auto& feature : features)
            featurePointers.push_back (&feature);
        featurePointers.push_back (nullptr);

        // A null instance makes isValid false, and main then drops this Subject with a message.
        instance = lilv_plugin_instantiate (plugin, kSampleRate, featurePointers.data());
        if (instance == nullptr)
            return;

        connect (world, plugin, urids);
        // Ports are connected before the state restore and activation; only this product, with
        // mode -1, 0 or 1, gets a state and a mode suffix.
        if (mode != notOurs)
        {
            name += mode == -1 ? " NORMAL" : mode == 0 ? " HD" : " HYPER";
            restore (plugin, mode, urids);
        }
        lilv_instance_activate (instance);
    }

    ~Subject()
    {
        // Activation happened only for a non-null instance, so the same check guards deactivation
        // and freeing.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool isValid() const { return instance != nullptr; }
    const std::string& getName() const { return name; }

    // CPU seconds of this thread to run the signal through.
    double run (const std::vector<std::vector<float>>& signal, UridMap& urids)
    {
        timespec start{}, end{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &start);
        // Only whole blocks run and a trailing remainder is skipped, so 4 s at 48 kHz, 192000
        // frames, gives exactly 375 blocks.
        for (size_t frame = 0; frame + kBlockSize <= signal[0].size(); frame += kBlockSize)
        {
            // Copies as many channels as both the plug-in and the signal have; any extra input
            // ports keep their zeros.
            for (size_t ch = 0; ch < inputs.size() && ch < signal.size(); ++ch)
                std::memcpy (inputs[ch].data(), signal[ch].data() + frame, kBlockSize * sizeof (float));
            for (auto& sequence : inputSequences)
            {
                // Each block, every input sequence is reset to an empty sequence whose size is
                // just the body header, so the plug-in sees no events.
                auto* atom = reinterpret_cast<LV2_Atom_Sequence*> (sequence.data());
                atom->atom = {sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence)};
                atom->body = {0, 0};
            }
            // Output sequences get a Chunk header whose size is the room left, 65536 − 8 = 65528
            // bytes, renewed every block because the plug-in writes its own header over it.
            for (auto& sequence : outputSequences)
                reinterpret_cast<LV2_Atom*> (sequence.data())[0] = {
                    static_cast<uint32_t> (sequence.size() - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk)};
            lilv_instance_run (instance, kBlockSize);
        }
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &end);
        // The nanosecond difference may be negative, and the seconds term absorbs it: 1.9 s to 2.1
        // s gives 1 − 0.8 = 0.2 s.
        return static_cast<double> (end.tv_sec - start.tv_sec) +
               1.0e-9 * static_cast<double> (end.tv_nsec - start.tv_nsec);
    }

    // A mode value outside -1 to 1 that marks plug-ins which get no state and no name suffix.
    static constexpr int notOurs = 99;

private:
    void connect (LilvWorld* world, const LilvPlugin* plugin, UridMap&)
    {
        auto* audio = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
        auto* control = lilv_new_uri (world, LILV_URI_CONTROL_PORT);
        auto* input = lilv_new_uri (world, LILV_URI_INPUT_PORT);
        auto* atom = lilv_new_uri (world, LV2_ATOM__AtomPort);
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        // controls is sized once here, before any port takes the address of its slot, so those
        // addresses stay valid.
        controls.resize (numPorts, 0.0f);
        // Fills each slot with the port's default; ports without one come back as NaN, which the
        // control branch below turns into 0.
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());
        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const auto isInput = lilv_port_is_a (plugin, port, input);
            void* data = nullptr;
            if (lilv_port_is_a (plugin, port, audio))
            {
                // Each audio port gets its own zeroed 512-sample buffer, kept in port order within
                // inputs or outputs.
                auto& buffers = isInput ? inputs : outputs;
                buffers.emplace_back (kBlockSize, 0.0f);
                data = buffers.back().data();
            }
            else if (lilv_port_is_a (plugin, port, atom))
            {
                // Moving the outer vector as it grows leaves each inner buffer where it is.
                auto& buffers = isInput ? inputSequences : outputSequences;
                buffers.emplace_back (65536, 0);
                data = buffers.back().data();
            }
            else
            {
                // Every port that is neither audio nor atom, control outputs included, is
                // connected to its own float slot.
                if (std::isnan (controls[index]))
                    controls[index] = 0.0f;
                const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
                // Only input controls whose symbol is in kControlSettings change; all the rest
                // keep their default.
                if (isInput && lilv_port_is_a (plugin, port, control))
                    if (const auto setting = kControlSettings.find (symbol);
                        setting != kControlSettings.end())
                        controls[index] = setting->second;
                data = &controls[index];
            }
            lilv_instance_connect_port (instance, index, data);
        }
        for (auto* node : {audio, control, input, atom})
            lilv_node_free (node);
    }

    // This product keeps its settings in its state, not in control ports.
    void restore (const LilvPlugin* plugin, int mode, UridMap& urids)
    {
        // The mode and the compression settings go into one document, base64-encoded and handed
        // over under the key formed by the plug-in URI plus ":StateString".
        const std::string document =
            "<PARAMETERS currentOsMode=\"" + std::to_string (mode) +
            "\" uiScale=\"1.0\"><PARAM id=\"threshold\" value=\"-24.0\"/>"
            "<PARAM id=\"ratio\" value=\"4.0\"/><PARAM id=\"attack\" value=\"10.0\"/>"
            "<PARAM id=\"release\" value=\"100.0\"/></PARAMETERS>";
        stateText = juceBase64 (document);
        stateKey = urids.map (
            (std::string (lilv_node_as_uri (lilv_plugin_get_uri (plugin))) + ":StateString").c_str());
        stringType = urids.map (LV2_ATOM__String);
        const auto* interface = static_cast<const LV2_State_Interface*> (
            lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        // The retrieve callback is a lambda without captures, so it converts to a plain function
        // pointer; this object travels as the handle and is cast back inside.
        interface->restore (
            lilv_instance_get_handle (instance),
            [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                uint32_t* flags) -> const void*
            {
                auto& self = *static_cast<Subject*> (handle);
                if (key != self.stateKey)
                    return nullptr;
                *size = self.stateText.size() + 1;
                *type = self.stringType;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                // The text lives in stateText, a member, and the size reported above counts its
                // terminating null.
                return self.stateText.c_str();
            },
            this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    }

    std::string name;
    // Stays null when instantiation fails; main keeps only Subjects whose instance is non-null.
    LilvInstance* instance = nullptr;
    // Pointed to by the options entries, so these must live as long as the instance.
    const std::int32_t maxBlockValue = kBlockSize, minBlockValue = 1;
    const float sampleRateValue = static_cast<float> (kSampleRate);
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featurePointers;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<std::vector<std::uint8_t>> inputSequences, outputSequences;
    std::vector<float> controls;
    std::string stateText;
    LV2_URID stateKey = 0, stringType = 0;
};
} // namespace

int main (int argc, char* argv[])
{
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 4.0;
    const auto repetitions = argc > 2 ? std::atoi (argv[2]) : 9;
    std::vector<std::string> wanted;
    for (int i = 3; i < argc; ++i)
        wanted.emplace_back (argv[i]);
    // With no URI given, the list is this product in its three modes, then four other compressors,
    // each skipped if it is not installed.
    if (wanted.empty())
        wanted = {kOurUri + "#-1",
                  kOurUri + "#0",
                  kOurUri + "#1",
                  "http://lsp-plug.in/plugins/lv2/compressor_stereo",
                  "http://gareus.org/oss/lv2/darc#stereo",
                  "http://calf.sourceforge.net/plugins/Compressor",
                  "urn:zamaudio:ZamCompX2"};

    auto* world = lilv_world_new();
    // Loads every bundle lilv finds, from LV2_PATH when it is set.
    lilv_world_load_all (world);
    UridMap urids;
    std::vector<std::unique_ptr<Subject>> subjects;
    for (const auto& entry : wanted)
    {
        // Only entries beginning with this product's URI are split at the last '#'; any other
        // entry keeps a '#' as part of its URI.
        const auto hash = entry.rfind ('#');
        const auto uri = entry.compare (0, kOurUri.size(), kOurUri) == 0 && hash != std::string::npos
                             ? entry.substr (0, hash)
                             : entry;
        // For this product's URI with no '#', hash is npos, npos + 1 wraps to 0, and atoi of the
        // whole URI reads 0, which selects HD.
        const auto mode = uri == kOurUri ? std::atoi (entry.substr (hash + 1).c_str()) : Subject::notOurs;
        auto* node = lilv_new_uri (world, uri.c_str());
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
        lilv_node_free (node);
        if (plugin == nullptr)
        {
            std::printf ("not installed: %s\n", uri.c_str());
            continue;
        }
        // Heap allocation keeps each Subject at one address, which its feature pointers and its
        // state handle need.
        auto subject = std::make_unique<Subject> (world, plugin, mode, urids);
        if (subject->isValid())
            subjects.push_back (std::move (subject));
        else
            std::printf ("cannot instantiate: %s\n", uri.c_str());
    }

    const auto signal = pinkNoise (static_cast<size_t> (seconds * kSampleRate));
    std::vector<std::vector<double>> times (subjects.size());
    for (auto& subject : subjects)
        subject->run (pinkNoise (kBlockSize * 64), urids); // warm up
    for (int repetition = 0; repetition < repetitions; ++repetition)
        for (size_t i = 0; i < subjects.size(); ++i)
            times[i].push_back (subjects[i]->run (signal, urids));

    std::printf ("%-44s %14s %14s\n", "plug-in (stereo, 48 kHz, blocks of 512)", "median ns/frame",
                 "fastest ns/frame");
    for (size_t i = 0; i < subjects.size(); ++i)
    {
        auto sorted = times[i];
        std::sort (sorted.begin(), sorted.end());
        // Counts only whole blocks, as run does: 192480 frames become 375 × 512 = 192000.
        const auto frames = static_cast<double> (signal[0].size() / kBlockSize * kBlockSize);
        // Index size / 2 is the middle for an odd count, 4 of 9, and the upper middle for an even
        // one.
        std::printf ("%-44s %14.1f %14.1f\n", subjects[i]->getName().c_str(),
                     1.0e9 * sorted[sorted.size() / 2] / frames, 1.0e9 * sorted.front() / frames);
    }
    // Instances are freed before the world that owns their plug-in descriptions.
    subjects.clear();
    lilv_world_free (world);
    return 0;
}
