-- SPDX-License-Identifier: GPL-3.0-or-later
-- Makes the test's session: a stereo and a mono track, each with a one-second region holding the
-- impulses of Common.lua, and the same signal as WAV files for the renderer.
-- Arguments: the test's folder, the folder of this script.
local folder, scripts = arg[1], arg[2]
local Common = dofile (scripts .. "/Common.lua")

Common.startEngine ()
Common.check (create_session (folder .. "/session", "session", Common.sampleRate), "the session was not created")

-- Ardour's Lua offers no import; a bounce of an empty track makes a region of silence, whose files
-- get the impulses once the session is closed.
local files = {}
for _, width in ipairs ({ { name = "stereo", inputs = 2 }, { name = "mono", inputs = 1 } }) do
  local track = Session:new_audio_track (width.inputs, 2, nil, 1, width.name, ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true):front ()
  local region = track:bounce_range (0, Common.length, ARDOUR.InterThreadInfo (), track:main_outs (), false,
                                     "dry-" .. width.name, false)
  Common.check (not region:isnil () and region:to_audioregion ():n_channels () == width.inputs,
                "the " .. width.name .. " region was not made")
  track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
  for source in region:master_sources ():iter () do
    table.insert (files, source:to_filesource ():path ())
  end
end
Session:save_state ("", false, false, false, false, false)
close_session ()

for _, path in ipairs (files) do
  local file = assert (io.open (path, "r+b"))
  local bytes = file:read ("a")
  local data = bytes:find ("data", 13, true)
  Common.check (data ~= nil, path .. " has no data chunk")
  for _, impulse in ipairs (Common.impulses) do
    file:seek ("set", data + 7 + 4 * impulse.at)
    file:write (string.pack ("<f", impulse.value))
  end
  file:close ()
end
Common.writeWav (folder .. "/dry-stereo.wav", 2)
Common.writeWav (folder .. "/dry-mono.wav", 1)
print ("session made: a stereo and a mono track, each with a region of " .. #Common.impulses .. " impulses")
