-- SPDX-License-Identifier: GPL-3.0-or-later
-- What the steps of the sidechain test share (scripts/test-ardour-sidechain.sh): the session's
-- signals, where the kicks fall in them, and the settings that make the key audible.

local Sidechain = {}

Sidechain.sampleRate = 48000
Sidechain.length = 96000       -- every region: two seconds

-- The track the compressor is on: a steady tone under the threshold, so that the detector hearing
-- it alone leaves it alone.
Sidechain.toneHz = 110
Sidechain.toneDecibels = -34

-- The key: a decaying low sine burst every half second, far over the threshold.
Sidechain.kickOnsets = { 0.25, 0.75, 1.25, 1.75 }   -- seconds
Sidechain.kickSeconds = 0.12
Sidechain.kickHz = 55
Sidechain.kickPeak = 0.9
Sidechain.kickDecaySeconds = 0.08

-- Threshold and ratio such that a kick takes the tone down by some 20 dB; fast attack and release,
-- so the duck is there within a few milliseconds and gone well before the next kick.
Sidechain.settings = {
  { name = "threshold", value = -30, lower = -60, upper = 0 },
  { name = "ratio", value = 8, lower = 1, upper = 20 },
  { name = "attack", value = 1, lower = 0.1, upper = 100 },
  { name = "release", value = 50, lower = 10, upper = 500 },
}
Sidechain.key = { name = "key", internal = 0, external = 1, lower = 0, upper = 1 }

-- How long the transport rolls past the regions while the compressor's track is recorded.
Sidechain.tailSeconds = 0.2

-- Where a kick starts in a recording of the kick track: its first sample this far from silence.
Sidechain.kickFound = 0.01

-- Where the tone is measured around each kick: from 5 ms into it (the attack has acted) to 45 ms
-- (the kick is still loud), and before it, from 200 ms to 20 ms ahead (for every kick but the
-- first, at least 280 ms after the one before: the release has long ended).
Sidechain.during = { from = 0.005, to = 0.045 }
Sidechain.before = { from = -0.2, to = -0.02 }

-- How much the kicks must take the tone down, and how close to the unkeyed level it must be
-- elsewhere (and the unkeyed tone everywhere).
Sidechain.minimumDuckDecibels = 15
Sidechain.steadyDecibels = 1

function Sidechain.tone (index)
  return 10 ^ (Sidechain.toneDecibels / 20) * math.sin (2 * math.pi * Sidechain.toneHz * index / Sidechain.sampleRate)
end

function Sidechain.kick (index)
  local seconds = index / Sidechain.sampleRate
  for _, onset in ipairs (Sidechain.kickOnsets) do
    local t = seconds - onset
    if t >= 0 and t < Sidechain.kickSeconds then
      return Sidechain.kickPeak * math.exp (-t / Sidechain.kickDecaySeconds) * math.sin (2 * math.pi * Sidechain.kickHz * t)
    end
  end
  return 0.0
end

-- The RMS level in dB of samples (indexed from 0) over a window given in seconds from the sample
-- `onset`.
function Sidechain.level (samples, onset, window)
  local from = onset + math.floor (window.from * Sidechain.sampleRate)
  local to = onset + math.floor (window.to * Sidechain.sampleRate)
  local sum = 0.0
  for i = from, to - 1 do sum = sum + samples[i] * samples[i] end
  local rms = math.sqrt (sum / (to - from))
  if rms <= 0 then return -math.huge end
  return 20 * math.log (rms, 10)
end

return Sidechain
