-- SPDX-License-Identifier: GPL-3.0-or-later
-- Makes the sidechain test's session: a stereo and a mono track, each with a region of the steady
-- tone, and a mono "kick" track with a region of the kicks (SidechainCommon.lua). The kick track
-- has one output, so that what reaches a key input is the kicks as they are, with no panner's law.
-- Arguments: the test's folder, the folder of this script.
local folder, scripts = arg[1], arg[2]
local Common = dofile (scripts .. "/Common.lua")
local Sidechain = dofile (scripts .. "/SidechainCommon.lua")

Common.startEngine ()
Common.check (create_session (folder .. "/session", "session", Sidechain.sampleRate), "the session was not created")

-- Ardour's Lua offers no import; a bounce of an empty track makes a region of silence, whose files
-- get the signals once the session is closed.
local files = {}
for _, wanted in ipairs ({ { name = "stereo", inputs = 2, outputs = 2, signal = Sidechain.tone },
                           { name = "mono", inputs = 1, outputs = 2, signal = Sidechain.tone },
                           { name = "kick", inputs = 1, outputs = 1, signal = Sidechain.kick } }) do
  local track = Session:new_audio_track (wanted.inputs, wanted.outputs, nil, 1, wanted.name, ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true):front ()
  Common.check (not track:isnil () and track:n_outputs ():n_audio () == wanted.outputs,
                "the " .. wanted.name .. " track was not made")
  local region = track:bounce_range (0, Sidechain.length, ARDOUR.InterThreadInfo (), track:main_outs (), false,
                                     wanted.name, false)
  Common.check (not region:isnil () and region:to_audioregion ():n_channels () == wanted.inputs,
                "the " .. wanted.name .. " region was not made")
  track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
  for source in region:master_sources ():iter () do
    table.insert (files, { path = source:to_filesource ():path (), signal = wanted.signal })
  end
end
Session:save_state ("", false, false, false, false, false)
close_session ()

for _, file in ipairs (files) do
  local handle = assert (io.open (file.path, "r+b"))
  local bytes = handle:read ("a")
  local data = bytes:find ("data", 13, true)
  Common.check (data ~= nil, file.path .. " has no data chunk")
  Common.check (string.unpack ("<I4", bytes, data + 4) == 4 * Sidechain.length,
                file.path .. " does not hold " .. Sidechain.length .. " float samples")
  local samples = {}
  for i = 0, Sidechain.length - 1 do samples[i + 1] = string.pack ("<f", file.signal (i)) end
  handle:seek ("set", data + 7)
  handle:write (table.concat (samples))
  handle:close ()
end
print (string.format ("session made: a stereo and a mono track of a %d Hz tone at %d dBFS, a kick track of %d bursts",
                      Sidechain.toneHz, Sidechain.toneDecibels, #Sidechain.kickOnsets))
