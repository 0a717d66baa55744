-- SPDX-License-Identifier: GPL-3.0-or-later
-- Inserts one of our plug-ins on a track of the test's session, loads every preset named in
-- presets.txt as a user does from the plug-in's preset menu, and after each bounces the track's
-- region: the plug-in must report the preset's latency, and the bounce must be what the renderer
-- makes of the same input with the same preset, lined up with the dry bounce. Then saves the
-- session, with the parameters of the last preset written beside it for ReopenSession.lua.
-- Arguments: the run's folder (a copy of the session), the folder of this script, the plug-in
-- ("vst3", "lv2" or "lv2-mono"), the track ("stereo" or "mono"), the folder of the renderer's outputs (with
-- presets.txt: a preset's name, its latency and the formats that list it on each line).
local folder, scripts, format, trackName, expected = arg[1], arg[2], arg[3], arg[4], arg[5]
local Common = dofile (scripts .. "/Common.lua")

Common.startEngine ()
Common.check (load_session (folder, "session"), "the session did not load")
local track = Common.trackNamed (trackName)

local dry, frames = Common.bounce (track, "dry")
local dryPeak = Common.peakIndex (dry[1], frames)

local plugin
if format == "vst3" then
  plugin = ARDOUR.LuaAPI.new_plugin (Session, Common.vst3Name, ARDOUR.PluginType.VST3, "")
else
  plugin = ARDOUR.LuaAPI.new_plugin (Session, format == "lv2-mono" and Common.lv2MonoUri or Common.lv2Uri,
                                     ARDOUR.PluginType.LV2, "")
end
Common.check (not plugin:isnil (), "Ardour does not know the " .. format .. " plug-in (scanned?)")
Common.check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not inserted")
local processor, instance = Common.pluginOn (track)
local insert = processor:to_plugininsert ()
print (string.format ("%s on the %s track: %d in, %d out", format, trackName, insert:input_streams ():n_audio (),
                      insert:output_streams ():n_audio ()))

local presets = {}
for line in io.lines (expected .. "/presets.txt") do
  local name, latency, formats = line:match ("^(.-)\t(%d+)\t(.*)$")
  if formats:find (format == "vst3" and "vst3" or "lv2", 1, true) then
    table.insert (presets, { name = name, latency = tonumber (latency) })
  end
end

for _, preset in ipairs (presets) do
  local record = instance:preset_by_label (preset.name)
  Common.check (record ~= nil and record.valid, "the " .. format .. " plug-in lists no preset " .. preset.name)
  do
    local started = ARDOUR.LuaAPI.monotonic_time ()
    Common.check (instance:load_preset (record), "the preset " .. preset.name .. " did not load")
    local took = (ARDOUR.LuaAPI.monotonic_time () - started) / 1000

    -- The VST3 reports a new latency through the host's restartComponent, which the plug-in cannot
    -- call inside Ardour's load (Ardour holds a lock there that restartComponent takes): it comes
    -- from JUCE's message thread as soon as the load has returned. So the latency is awaited.
    local waited, latency = Common.await (function () return insert:signal_latency () end, preset.latency)
    local wet = Common.bounce (track, "wet")
    local reference = Common.readWav (expected .. "/" .. trackName .. "/" .. preset.name .. ".wav")
    local line = string.format ("  %-17s loaded in %4.1f ms, latency %d (after %4.1f ms), peak at %d (dry %d);"
                                .. " from the renderer:", preset.name, took, latency, waited,
                                Common.peakIndex (wet[1], frames), dryPeak)
    for c = 1, #wet do
      local worst = Common.worstDifference (wet[c], reference[math.min (c, #reference)], frames)
      line = line .. string.format (" %s", Common.decibels (worst))
      Common.check (worst <= Common.tolerance, line .. " dBFS -- channel " .. c .. " is not the preset's sound")
    end
    line = line .. " dBFS"
    print (line)
    Common.check (latency == preset.latency, line .. " -- the latency should be " .. preset.latency)
  end
end

-- What the session saves, for ReopenSession.lua.
local last = presets[#presets]
local saved = assert (io.open (folder .. "/saved.txt", "w"))
saved:write (last.name, "\t", last.latency, "\n")
for index, value in pairs (Common.parameters (processor)) do
  saved:write (index, "\t", string.format ("%.9g", value), "\n")
end
saved:close ()
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("  saved with " .. last.name)
