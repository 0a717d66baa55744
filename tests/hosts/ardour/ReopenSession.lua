-- SPDX-License-Identifier: GPL-3.0-or-later
-- Opens the session LoadPresets.lua saved: the plug-in must come back with the same parameters and
-- latency, and sound as the preset it was saved with.
-- Arguments: the run's folder, the folder of this script, the track, the folder of the renderer's
-- outputs.
local folder, scripts, trackName, expected = arg[1], arg[2], arg[3], arg[4]
local Common = dofile (scripts .. "/Common.lua")

local lines = io.lines (folder .. "/saved.txt")
local presetName, latency = lines ():match ("^(.-)\t(%d+)$")
local parameters = {}
for line in lines do
  local index, value = line:match ("^(%d+)\t(.+)$")
  parameters[tonumber (index)] = tonumber (value)
end

Common.startEngine ()
Common.check (load_session (folder, "session"), "the saved session did not load")
local track = Common.trackNamed (trackName)
local processor = Common.pluginOn (track)

local restored = Common.parameters (processor)
for index, value in pairs (parameters) do
  local now = restored[index]
  Common.check (now ~= nil and math.abs (now - value) <= 1.0e-6 * math.max (1, math.abs (value)),
                string.format ("control %d came back as %s, saved %.9g", index, tostring (now), value))
end
local reported = processor:to_plugininsert ():signal_latency ()
local wet, frames = Common.bounce (track, "reopened")
local reference = Common.readWav (expected .. "/" .. trackName .. "/" .. presetName .. ".wav")
local line = string.format ("  reopened with %s: latency %d; from the renderer:", presetName, reported)
for c = 1, #wet do
  local worst = Common.worstDifference (wet[c], reference[math.min (c, #reference)], frames)
  line = line .. string.format (" %s", Common.decibels (worst))
  Common.check (worst <= Common.tolerance, line .. " dBFS -- not the saved preset's sound")
end
line = line .. " dBFS"
print (line)
Common.check (reported == tonumber (latency), line .. " -- the latency should be " .. latency)
close_session ()
