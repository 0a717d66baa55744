// SPDX-License-Identifier: GPL-3.0-or-later
// A JACK client of the test's own. It finds the Standalone application's ports on the server,
// connects its outputs to the Standalone's inputs and the Standalone's outputs to its inputs, waits
// until sound goes through the Standalone, plays the take of JackTake.h and records what comes back,
// and writes both into the output folder for ObelonStandaloneJackCheck to compare with the processor.
//
// JUCE's JACK device learns of new connections on its message thread, some time after they are
// made, and restarts its audio callback (preparing the processor again) whenever the set of
// connected ports changes. So the probe first plays a quiet tone until it comes back on every
// channel: from then on every port is connected and the Standalone runs as it will for the take.
// The tone stays far below the compressor's threshold, and the take follows after a rest.
//
// A take during which the server reports an xrun (some client missed its deadline, so a period may
// have been lost or repeated) is thrown away: the probe lets the compressor come back to rest and
// plays the take again, up to kMaxTakes times, and fails if no take got through.
//
// Usage: ObelonJackProbe <the Standalone's client name> <sample rate> <period> <output folder>
// The server is the one JACK_DEFAULT_SERVER names (or the default one).
#include "JackTake.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr const char* kClientName = "obelon-jack-probe";
constexpr auto kChannels = static_cast<size_t> (JackTake::channels);

// Polling with deadlines, never waiting a fixed time in the hope that something has happened. The
// Standalone in a Debug build on a busy machine takes seconds to open its device.
constexpr auto kPollInterval = std::chrono::milliseconds (10);
constexpr auto kPortsDeadline = std::chrono::seconds (60);
constexpr auto kTakesDeadline = std::chrono::seconds (90);

// The recording runs this many periods beyond the take: the graph's delay from the probe through
// the Standalone and back is a period or two (the two clients form a cycle), the processor's a few
// samples.
constexpr int kRoundTripRoomPeriods = 4;
// JACK tells the clients of an xrun through their notification threads, a little after the cycle it
// happened in: a take is judged this many periods after its last one.
constexpr int kSettlePeriods = 8;
// The quiet tone: the take's sine at -40 dBFS, below the compressor's knee (the test's threshold is
// -30 dB), so it never reduces the gain. It counts as come back once every input carries a sample
// above -80 dBFS, far above the Standalone's noise floor (near -110 dBFS) and far below the tone.
constexpr float kToneGain = 0.01f;
constexpr float kToneHeard = 1.0e-4f;
// Silence before each take, after the tone or an interrupted take: the processor must start the take
// from the state of a new instance. In 2 s the test's release (80 ms) lowers the envelope by more
// than 200 dB, and the oversampling filters empty within milliseconds, which leaves nothing of what
// came before above the noise floor.
constexpr double kRestSeconds = 2.0;
// Without realtime scheduling, a busy machine (a build beside the test) makes a client miss a
// deadline every few seconds; each take lasts 1.3 s.
constexpr int kMaxTakes = 10;

enum class Phase
{
    connecting, // outputs silent, inputs ignored
    toning,     // the quiet tone, until it comes back on every input
    resting,    // silent, before a take
    playing,    // the take out, the recording in
    settling,   // silent, waiting for late xrun notifications
    recorded,   // a take without an xrun is in `recording`
    interrupted // every take had an xrun
};

class Probe
{
public:
    Probe (jack_client_t* clientToUse, const JackTake::Audio& take, int period, double sampleRate)
        : client (clientToUse)
        , played (take)
        , recording (kChannels, std::vector<float> (take[0].size() +
                                                    static_cast<size_t> (kRoundTripRoomPeriods * period)))
        , sineLength (static_cast<size_t> (JackTake::sineSamples (sampleRate)))
        , restPeriods (static_cast<int> (std::ceil (kRestSeconds * sampleRate / period)))
    {
    }

    bool registerPorts()
    {
        for (size_t c = 0; c < kChannels; ++c)
        {
            const auto number = std::to_string (c + 1);
            outputs[c] = jack_port_register (client, ("out_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                             JackPortIsOutput, 0);
            inputs[c] = jack_port_register (client, ("in_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsInput, 0);
            if (outputs[c] == nullptr || inputs[c] == nullptr)
                return false;
        }
        jack_set_process_callback (client, processCallback, this);
        jack_set_xrun_callback (client, xrunCallback, this);
        jack_on_shutdown (client, shutdownCallback, this);
        return true;
    }

    // Ours out_n to the Standalone's n-th input, its n-th output to ours in_n. The server refuses
    // while the Standalone's client is not active yet (JUCE registers the ports first): false then,
    // and a later call makes the connections that are still missing.
    bool connectTo (const std::vector<std::string>& standaloneInputs,
                    const std::vector<std::string>& standaloneOutputs)
    {
        const auto connect = [this] (const char* source, const char* destination)
        {
            const auto result = jack_connect (client, source, destination);
            return result == 0 || result == EEXIST;
        };
        for (size_t c = 0; c < kChannels; ++c)
            if (!connect (jack_port_name (outputs[c]), standaloneInputs[c].c_str()) ||
                !connect (standaloneOutputs[c].c_str(), jack_port_name (inputs[c])))
                return false;
        phase = Phase::toning;
        return true;
    }

    Phase getPhase() const noexcept { return phase; }
    bool serverHasGone() const noexcept { return serverGone; }
    int getTakes() const noexcept { return takes; }
    int getXruns() const noexcept { return xruns; }
    int getTonePeriods() const noexcept { return tonePeriods; }
    const JackTake::Audio& getRecording() const noexcept { return recording; }

private:
    static int processCallback (jack_nframes_t frames, void* probe)
    {
        static_cast<Probe*> (probe)->process (static_cast<size_t> (frames));
        return 0;
    }

    static int xrunCallback (void* probe)
    {
        ++static_cast<Probe*> (probe)->xruns;
        return 0;
    }

    static void shutdownCallback (void* probe) { static_cast<Probe*> (probe)->serverGone = true; }

    // The audio thread: no allocation, no locks, no output.
    void process (size_t frames) noexcept
    {
        std::array<float*, kChannels> out{};
        std::array<const float*, kChannels> in{};
        for (size_t c = 0; c < kChannels; ++c)
        {
            out[c] =
                static_cast<float*> (jack_port_get_buffer (outputs[c], static_cast<jack_nframes_t> (frames)));
            in[c] = static_cast<const float*> (
                jack_port_get_buffer (inputs[c], static_cast<jack_nframes_t> (frames)));
            std::fill (out[c], out[c] + frames, 0.0f);
        }

        switch (phase.load())
        {
            case Phase::toning:
                playTone (out, in, frames);
                break;
            case Phase::resting:
                if (--periodsLeft == 0)
                    startTake();
                break;
            case Phase::playing:
                playAndRecord (out, in, frames);
                break;
            case Phase::settling:
                if (--periodsLeft == 0)
                    judgeTake();
                break;
            case Phase::connecting:
            case Phase::recorded:
            case Phase::interrupted:
                break;
        }
    }

    // The take's sine, which holds whole cycles, over and over.
    void playTone (const std::array<float*, kChannels>& out, const std::array<const float*, kChannels>& in,
                   size_t frames) noexcept
    {
        for (size_t c = 0; c < kChannels; ++c)
            for (size_t i = 0; i < frames; ++i)
                out[c][i] = kToneGain * played[c][(position + i) % sineLength];
        position += frames;
        ++tonePeriods;

        const auto heard = [frames] (const float* channel) {
            return std::any_of (channel, channel + frames,
                                [] (float x) { return std::abs (x) > kToneHeard; });
        };
        if (std::all_of (in.begin(), in.end(), heard))
            rest();
    }

    void rest() noexcept
    {
        periodsLeft = restPeriods;
        phase = Phase::resting;
    }

    void startTake() noexcept
    {
        position = 0;
        xrunsBeforeTake = xruns.load();
        ++takes;
        phase = Phase::playing;
    }

    void playAndRecord (const std::array<float*, kChannels>& out,
                        const std::array<const float*, kChannels>& in, size_t frames) noexcept
    {
        for (size_t c = 0; c < kChannels; ++c)
            for (size_t i = 0; i < frames; ++i)
            {
                const auto at = position + i;
                if (at < played[c].size())
                    out[c][i] = played[c][at];
                if (at < recording[c].size())
                    recording[c][at] = in[c][i];
            }

        position += frames;
        if (position >= recording[0].size())
        {
            periodsLeft = kSettlePeriods;
            phase = Phase::settling;
        }
    }

    void judgeTake() noexcept
    {
        if (xruns.load() == xrunsBeforeTake)
            phase = Phase::recorded;
        else if (takes < kMaxTakes)
            rest();
        else
            phase = Phase::interrupted;
    }

    jack_client_t* const client;
    std::array<jack_port_t*, kChannels> outputs{}, inputs{};
    const JackTake::Audio& played;
    JackTake::Audio recording;
    const size_t sineLength;
    const int restPeriods;

    std::atomic<Phase> phase{Phase::connecting};
    std::atomic<int> xruns{0};
    std::atomic<int> takes{0};
    std::atomic<int> tonePeriods{0};
    std::atomic<bool> serverGone{false};
    size_t position = 0;
    int periodsLeft = 0;
    int xrunsBeforeTake = 0;
};

// The client's audio ports of one direction, in the order of their names (in_1, in_2, ...).
std::vector<std::string> portsOf (jack_client_t* client, const std::string& clientName,
                                  unsigned long direction)
{
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction))
    {
        for (auto** port = ports; *port != nullptr; ++port)
            if (std::string (*port).rfind (clientName + ":", 0) == 0)
                names.emplace_back (*port);
        jack_free (ports);
    }
    std::sort (names.begin(), names.end(),
               [] (const std::string& a, const std::string& b)
               { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    return names;
}

template <typename Condition>
bool pollUntil (std::chrono::seconds deadline, Condition&& condition)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (kPollInterval);
    }
    return true;
}

int fail (const std::string& message)
{
    std::cerr << "ObelonJackProbe: " << message << '\n';
    return 1;
}

int run (jack_client_t* client, const std::string& standaloneName, int period, const std::string& folder)
{
    const auto sampleRate = static_cast<double> (jack_get_sample_rate (client));
    const auto take = JackTake::played (sampleRate);
    Probe probe (client, take, period, sampleRate);
    if (!probe.registerPorts() || jack_activate (client) != 0)
        return fail ("cannot register the probe's ports or activate it");
    // The process callback uses the probe: it stops before the probe goes.
    const struct Deactivation
    {
        jack_client_t* client;
        ~Deactivation() { jack_deactivate (client); }
    } deactivation{client};

    std::vector<std::string> standaloneInputs, standaloneOutputs;
    const auto standaloneHasPorts = [&]
    {
        standaloneInputs = portsOf (client, standaloneName, JackPortIsInput);
        standaloneOutputs = portsOf (client, standaloneName, JackPortIsOutput);
        return standaloneInputs.size() >= kChannels && standaloneOutputs.size() >= kChannels;
    };
    if (!pollUntil (kPortsDeadline, standaloneHasPorts))
        return fail ("the Standalone registered no ports as client '" + standaloneName + "' within " +
                     std::to_string (kPortsDeadline.count()) + " s");
    std::cout << "Standalone's ports:";
    for (const auto& port : standaloneInputs)
        std::cout << " " << port;
    for (const auto& port : standaloneOutputs)
        std::cout << " " << port;
    std::cout << '\n';

    if (!pollUntil (kPortsDeadline, [&] { return probe.connectTo (standaloneInputs, standaloneOutputs); }))
        return fail ("cannot connect the probe to the Standalone's ports within " +
                     std::to_string (kPortsDeadline.count()) + " s");

    const auto finished = [&]
    {
        const auto phase = probe.getPhase();
        return phase == Phase::recorded || phase == Phase::interrupted || probe.serverHasGone();
    };
    if (!pollUntil (kTakesDeadline, finished))
        return fail ("no take finished within " + std::to_string (kTakesDeadline.count()) +
                     " s (nothing came back through the Standalone, or the server stalled)");
    if (probe.serverHasGone())
        return fail ("the JACK server shut the probe down");

    std::cout << "the tone came back through the Standalone after " << probe.getTonePeriods() << " periods; "
              << probe.getTakes() << " take(s), " << probe.getXruns() << " xrun(s) reported\n";
    if (probe.getPhase() == Phase::interrupted)
        return fail ("an xrun interrupted every one of the " + std::to_string (kMaxTakes) +
                     " takes: the server, the Standalone or the probe keeps missing its deadline");

    const auto playedPath = folder + "/" + JackTake::playedFileName;
    const auto recordedPath = folder + "/" + JackTake::recordedFileName;
    if (!JackTake::write (take, playedPath) || !JackTake::write (probe.getRecording(), recordedPath))
        return fail ("cannot write the take into " + folder);
    std::cout << "played " << take[0].size() << " samples, recorded " << probe.getRecording()[0].size()
              << ": " << playedPath << ", " << recordedPath << '\n';
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: ObelonJackProbe <the Standalone's client name> <sample rate> <period> <output "
                     "folder>\n";
        return 2;
    }
    const std::string standaloneName = argv[1];
    const auto expectedRate = std::strtoul (argv[2], nullptr, 10);
    const auto expectedPeriod = std::strtoul (argv[3], nullptr, 10);

    jack_status_t status{};
    jack_client_t* client = jack_client_open (kClientName, JackNoStartServer, &status);
    if (client == nullptr)
        return fail ("no JACK server to connect to (status " + std::to_string (static_cast<int> (status)) +
                     ")");

    const auto rate = jack_get_sample_rate (client);
    const auto period = jack_get_buffer_size (client);
    std::cout << "JACK server: " << rate << " Hz, " << period << " frames per period\n";
    const auto result = rate != expectedRate || period != expectedPeriod
                            ? fail ("the server does not run at the expected " + std::string (argv[2]) +
                                    " Hz and " + std::string (argv[3]) + " frames")
                            : run (client, standaloneName, static_cast<int> (period), argv[4]);
    jack_client_close (client);
    return result;
}
