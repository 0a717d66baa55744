-- SPDX-License-Identifier: GPL-3.0-or-later
-- What the steps of the Ardour test share (scripts/test-ardour.sh runs each step in ardour7-lua).

local Common = {}

-- Each line as it is printed: a step killed at its time limit still shows how far it got.
io.stdout:setvbuf ("line")

Common.sampleRate = 48000
Common.length = 48000        -- the dry region: one second
Common.impulses = { { at = 12000, value = 0.5 }, { at = 16800, value = -0.25 } }
Common.tolerance = 1.0e-4    -- -80 dBFS between a bounce and the renderer's output

Common.vst3Name = "VEK Obelon Tube Compressor"
Common.lv2Uri = "https://quenmar-audio.example/plugins/vek-obelon-tube-compressor"
Common.lv2MonoUri = Common.lv2Uri .. "-mono"

function Common.fail (message)
  print ("FAILED: " .. message)
  if Session ~= nil then pcall (close_session) end
  os.exit (1)
end

function Common.check (condition, message)
  if not condition then Common.fail (message) end
end

-- Polls read () until it returns expected, for at most Common.awaitSeconds; returns the
-- milliseconds waited and the last value read.
Common.awaitSeconds = 10
function Common.await (read, expected)
  local started = ARDOUR.LuaAPI.monotonic_time ()
  local value = read ()
  while value ~= expected and ARDOUR.LuaAPI.monotonic_time () - started < Common.awaitSeconds * 1.0e6 do
    ARDOUR.LuaAPI.usleep (1000)
    value = read ()
  end
  return (ARDOUR.LuaAPI.monotonic_time () - started) / 1000, value
end

function Common.startEngine ()
  Common.check (AudioEngine:set_backend ("None (Dummy)", "", ""), "the Dummy backend did not start")
end

function Common.drySample (index)
  for _, impulse in ipairs (Common.impulses) do
    if impulse.at == index then return impulse.value end
  end
  return 0.0
end

-- A 32-bit float WAV file's channels, as arrays indexed from 0.
function Common.readWav (path)
  local file = assert (io.open (path, "rb"), "cannot open " .. path)
  local bytes = file:read ("a")
  file:close ()
  Common.check (bytes:sub (1, 4) == "RIFF" and bytes:sub (9, 12) == "WAVE", path .. " is not a WAV file")
  local position, channels, format, bits = 13, nil, nil, nil
  while position + 8 <= #bytes do
    local id, size = bytes:sub (position, position + 3), string.unpack ("<I4", bytes, position + 4)
    local body = position + 8
    if id == "fmt " then
      format, channels = string.unpack ("<I2I2", bytes, body)
      bits = string.unpack ("<I2", bytes, body + 14)
      if format == 0xFFFE then format = string.unpack ("<I2", bytes, body + 24) end
    elseif id == "data" then
      Common.check (format == 3 and bits == 32, path .. " does not hold 32-bit float samples")
      local frames = size // (4 * channels)
      local data = {}
      for c = 1, channels do data[c] = {} end
      local at = body
      for i = 0, frames - 1 do
        for c = 1, channels do
          data[c][i] = string.unpack ("<f", bytes, at)
          at = at + 4
        end
      end
      return data, frames
    end
    position = body + size + (size % 2)
  end
  Common.fail (path .. " has no data chunk")
end

function Common.writeWav (path, channels)
  local file = assert (io.open (path, "wb"))
  local dataBytes = Common.length * channels * 4
  file:write ("RIFF", string.pack ("<I4", 36 + dataBytes), "WAVE")
  file:write ("fmt ", string.pack ("<I4I2I2I4I4I2I2", 16, 3, channels, Common.sampleRate,
                                   Common.sampleRate * channels * 4, channels * 4, 32))
  file:write ("data", string.pack ("<I4", dataBytes))
  for i = 0, Common.length - 1 do
    for _ = 1, channels do file:write (string.pack ("<f", Common.drySample (i))) end
  end
  file:close ()
end

-- A region's channels, as arrays indexed from 0.
function Common.readRegion (region)
  local readable = region:to_audioregion ():to_readable ()
  local frames, block = readable:readable_length (), 8192
  local memory = ARDOUR.DSP.DspShm (block)
  local data = {}
  for c = 0, readable:n_channels () - 1 do
    local samples, position = {}, 0
    while position < frames do
      local got = readable:read (memory:to_float (0), position, math.min (block, frames - position), c)
      Common.check (got > 0, "a bounced region could not be read")
      local chunk = memory:to_float (0):array ()
      for i = 1, got do samples[position + i - 1] = chunk[i] end
      position = position + got
    end
    data[c + 1] = samples
  end
  return data, frames
end

function Common.peakIndex (samples, frames)
  local index, peak = 0, -1.0
  for i = 0, frames - 1 do
    if math.abs (samples[i]) > peak then index, peak = i, math.abs (samples[i]) end
  end
  return index
end

function Common.worstDifference (a, b, frames)
  local worst = 0.0
  for i = 0, frames - 1 do worst = math.max (worst, math.abs (a[i] - b[i])) end
  return worst
end

function Common.decibels (value)
  if value <= 0 then return "-inf" end
  return string.format ("%.1f", 20 * math.log (value, 10))
end

-- Bounces the track's region through its processors (before the panner), as Ardour's
-- "Bounce (with processing)" does, and returns the bounce's channels.
function Common.bounce (track, name)
  local bounced = track:bounce_range (0, Common.length, ARDOUR.InterThreadInfo (), track:main_outs (), false, name, false)
  Common.check (not bounced:isnil (), "the bounce of " .. track:name () .. " failed")
  return Common.readRegion (bounced)
end

function Common.trackNamed (name)
  local route = Session:route_by_name (name)
  Common.check (not route:isnil (), "no track " .. name)
  return route:to_track ()
end

function Common.pluginOn (track)
  local processor = track:nth_plugin (0)
  Common.check (not processor:isnil (), "no plug-in on " .. track:name ())
  return processor, processor:to_plugininsert ():plugin (0)
end

-- The values of the plug-in's controls as Ardour holds them, in Ardour's order (the VST3's
-- parameters; for the LV2, its control ports: its parameters are LV2 properties, which the state
-- and the sound cover).
function Common.parameters (processor)
  local values, which = {}, 0
  while true do
    local value, references = ARDOUR.LuaAPI.get_processor_param (processor, which, false)
    if not references[3] then return values end
    values[which] = value
    which = which + 1
  end
end

return Common
