-- SPDX-License-Identifier: GPL-3.0-or-later
-- Inserts one of the sidechain edition's plug-ins on a track of the sidechain test's session and
--  1. checks that Ardour takes its key ports for a sidechain: the track feeds the main input pins
--     only, the key pins are marked as sidechain pins and left to a sidechain of the insert's own;
--  2. adds that sidechain, connects the kick track's output to it, and records the compressor's
--     track with Key on Internal and then on External: with External the tone must duck under
--     every kick and be back before the next, with Internal stay as it is. The VST3 and the LV2s
--     set alike: Threshold -30 dB, Ratio 8, fast attack and release (SidechainCommon.lua).
-- Arguments: the run's folder (a copy of the session), the folder of this script, the plug-in
-- ("vst3", "lv2" or "lv2-mono"), the track ("stereo" or "mono").
local folder, scripts, format, trackName = arg[1], arg[2], arg[3], arg[4]
local Common = dofile (scripts .. "/Common.lua")
local Sidechain = dofile (scripts .. "/SidechainCommon.lua")

local unmapped = 0xFFFFFFFF   -- what a ChanMapping gives for a pin nothing feeds
local audio = ARDOUR.DataType ("audio")
local noGroup = PBD.GroupControlDisposition.NoGroup

local function main ()
  local track = Common.trackNamed (trackName)
  local kick = Common.trackNamed ("kick")
  local channels = track:n_inputs ():n_audio ()

  local plugin
  if format == "vst3" then
    plugin = ARDOUR.LuaAPI.new_plugin (Session, Common.vst3Name .. " SC", ARDOUR.PluginType.VST3, "")
  else
    plugin = ARDOUR.LuaAPI.new_plugin (Session, Common.lv2Uri .. (format == "lv2-mono" and "-sc-mono" or "-sc"),
                                       ARDOUR.PluginType.LV2, "")
  end
  Common.check (not plugin:isnil (), "Ardour does not know the " .. format .. " plug-in (scanned?)")
  Common.check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not inserted")
  local insert = plugin:to_plugininsert ()
  local label = format .. " on the " .. trackName .. " track"

  -- What feeds each input pin, as "pin<-buffer": the track's channels are the buffers from 0, the
  -- insert's sidechain the ones after them.
  local function feeds ()
    local map, text = insert:input_map (0), {}
    for pin = 0, insert:natural_input_streams ():n_audio () - 1 do
      local buffer = map:get (audio, pin)
      table.insert (text, string.format ("%d<-%s", pin, buffer == unmapped and "none" or tostring (buffer)))
    end
    return map, table.concat (text, " ")
  end

  -- 1. The pins as Ardour sees them. Ardour counts the key pins among the plug-in's natural
  -- inputs; what makes them a sidechain is their description, and the track's channels going to
  -- the main pins only.
  local pins = insert:natural_input_streams ():n_audio ()
  local names, keyPins = {}, 0
  for pin = 0, pins - 1 do
    local description = insert:plugin (0):describe_io_port (audio, true, pin)
    table.insert (names, description.name .. (description.is_sidechain and " (sidechain)" or ""))
    if description.is_sidechain then keyPins = keyPins + 1 end
    Common.check (description.is_sidechain == (pin >= channels), string.format ("%s: Ardour takes input pin %d (%s) for %s",
                  label, pin, description.name, description.is_sidechain and "a sidechain pin" or "a main input"))
  end
  local map, text = feeds ()
  print (string.format ("%s: %d instance, %d input pins: %s; %d out", label, insert:get_count (), pins,
                        table.concat (names, ", "), insert:natural_output_streams ():n_audio ()))
  print (string.format ("  the track feeds it %d channel(s) and gets %d back; pins fed: %s; sidechain %s",
                        insert:input_streams ():n_audio (), insert:output_streams ():n_audio (), text,
                        insert:has_sidechain () and "there" or "not yet added"))
  Common.check (insert:get_count () == 1, label .. ": Ardour runs " .. insert:get_count () .. " instances, not one")
  Common.check (pins == 2 * channels and keyPins == channels, string.format ("%s: %d input pins, %d of them for a"
                .. " sidechain: not %d main and %d key", label, pins, keyPins, channels, channels))
  Common.check (insert:input_streams ():n_audio () == channels and insert:output_streams ():n_audio () == channels
                and insert:natural_output_streams ():n_audio () == channels,
                label .. ": the insert does not take and give the track's " .. channels .. " channel(s)")
  for pin = 0, pins - 1 do
    Common.check (map:get (audio, pin) == (pin < channels and pin or unmapped),
                  label .. ": the track's channels reach the pins as " .. text)
  end

  -- 2. The sidechain, fed by the kick track.
  Common.check (track:add_sidechain (plugin) and insert:has_sidechain (), label .. ": no sidechain could be added")
  local sidechain = insert:sidechain_input ()
  Common.check (not sidechain:isnil () and sidechain:n_ports ():n_audio () == channels,
                label .. ": the sidechain does not have " .. channels .. " port(s)")
  map, text = feeds ()
  print (string.format ("  with a sidechain of %d port(s): %s", sidechain:n_ports ():n_audio (), text))
  for pin = 0, pins - 1 do
    Common.check (map:get (audio, pin) == pin, label .. ": with a sidechain the pins are fed as " .. text)
  end
  Common.check (insert:input_streams ():n_audio () == channels,
                label .. ": the sidechain changed what the track feeds the insert")

  -- Besides the master bus, as a kick track in a mix.
  local kickPort = kick:output ():audio (0)
  for port = 0, channels - 1 do
    local name = sidechain:audio (port):name ()
    Common.check (kickPort:connect (name) == 0 and kickPort:connected_to (name),
                  "the kick track could not be connected to " .. name)
  end

  local controls = plugin:to_automatable ()
  -- The VST3's controls are its normalized parameters, linear over the ranges the LV2 declares;
  -- the LV2's are its properties (patch:writable), in their own units.
  local function set (setting, value)
    for parameter in controls:all_automatable_params ():iter () do
      local control = controls:automation_control (parameter, false)
      local name = control:name ():lower ()
      if name == setting.name or name:sub (-(#setting.name + 1)) == ":" .. setting.name then
        if format == "vst3" then value = (value - setting.lower) / (setting.upper - setting.lower) end
        control:set_value (value, noGroup)
        return
      end
    end
    Common.fail (label .. ": the plug-in has no control " .. setting.name)
  end
  for _, setting in ipairs (Sidechain.settings) do set (setting, setting.value) end

  -- The compressor's track is recorded as it plays in real time, on a track of its own, with the
  -- kick track beside it on a third channel. Not a bounce: that runs the one track's processors
  -- alone, and nothing would reach the sidechain; nor an export: Ardour 7.3's Lua exporter
  -- corrupted its heap in about one run of four here, with no plug-in at all. The kicks are found
  -- in the take itself, because Ardour does not always start the two tracks together: in some
  -- takes the kick track plays about a cycle late (1036 frames), and so does the key it feeds,
  -- which is what the duck must follow.
  local function record (name)
    local function await (what, condition)
      local _, met = Common.await (condition, true)
      Common.check (met, string.format ("%s: %s within %d s", name, what, Common.awaitSeconds))
    end

    local capture = Session:new_audio_track (3, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                             ARDOUR.TrackMode.Normal, true):front ()
    -- Ardour connects a new track's inputs to the sound card's from a thread of its own; only
    -- once it has can they be taken back.
    Common.await (function () return capture:input ():physically_connected () end, true)
    capture:input ():disconnect_all (nil)
    local outputs = track:output ():n_ports ():n_audio ()
    local sources = { track:output ():audio (0), track:output ():audio (math.min (1, outputs - 1)), kick:output ():audio (0) }
    for c, source in ipairs (sources) do
      local input = capture:input ():audio (c - 1):name ()
      Common.check (source:connect (input) == 0 and source:connected_to (input), name .. ": " .. source:name ()
                    .. " could not be connected to " .. input)
    end
    Common.check (not capture:input ():physically_connected (), name .. ": the track still hears the sound card")

    -- Arming and locating take effect in the process thread.
    capture:rec_enable_control ():set_value (1, noGroup)
    await ("the track was not armed", function () return capture:rec_enable_control ():get_value () == 1 end)
    if Session:transport_sample () ~= 0 then
      Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
    end
    await ("the transport was not back at the start",
           function () return Session:transport_stopped () and Session:transport_sample () == 0 end)
    Session:maybe_enable_record (false)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    local stop = Sidechain.length + Sidechain.tailSeconds * Sidechain.sampleRate
    await ("the transport did not roll past the regions", function () return Session:transport_sample () >= stop end)
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    await ("the transport did not stop", function () return Session:transport_stopped () end)
    Session:disable_record (false, false)
    capture:rec_enable_control ():set_value (0, noGroup)
    await ("the recording left no take", function () return capture:playlist ():region_list ():size () == 1 end)

    local region
    for take in capture:playlist ():region_list ():iter () do region = take end
    local data, frames = Common.readRegion (region)
    Common.check (#data == 3, name .. ": the take has " .. #data .. " channels, not 3")

    local onsets, at = {}, 0
    while at < frames do
      if math.abs (data[3][at]) > Sidechain.kickFound then
        table.insert (onsets, at)
        at = at + math.floor (Sidechain.kickSeconds * Sidechain.sampleRate)
      end
      at = at + 1
    end
    print (string.format ("  %s: the kicks at frames %s of the take", name, table.concat (onsets, ", ")))
    Common.check (#onsets == #Sidechain.kickOnsets, string.format ("%s: %d kicks in the take, not %d", name, #onsets,
                                                                   #Sidechain.kickOnsets))
    for index = 2, #onsets do
      local apart = (Sidechain.kickOnsets[index] - Sidechain.kickOnsets[index - 1]) * Sidechain.sampleRate
      Common.check (math.abs (onsets[index] - onsets[index - 1] - apart) <= 2, name .. ": the kicks in the take are not as"
                    .. " far apart as in their region")
    end
    Common.check (onsets[1] + Sidechain.before.from * Sidechain.sampleRate >= 0
                  and onsets[#onsets] + Sidechain.during.to * Sidechain.sampleRate <= frames,
                  name .. ": the take does not hold the tone around every kick")
    return { data[1], data[2] }, onsets
  end

  set (Sidechain.key, Sidechain.key.internal)
  local internal, internalOnsets = record ("key-internal")
  set (Sidechain.key, Sidechain.key.external)
  local external, externalOnsets = record ("key-external")

  -- The worst over the compressor's output channels, kick by kick.
  for index = 1, #Sidechain.kickOnsets do
    local duck, astray, wobble, line = math.huge, 0, 0, nil
    local plainAt, keyedAt = internalOnsets[index], externalOnsets[index]
    for c = 1, #internal do
      local plain = Sidechain.level (internal[c], plainAt, Sidechain.during)
      local keyed = Sidechain.level (external[c], keyedAt, Sidechain.during)
      local plainBefore = Sidechain.level (internal[c], plainAt, Sidechain.before)
      local keyedBefore = Sidechain.level (external[c], keyedAt, Sidechain.before)
      duck = math.min (duck, plain - keyed)
      astray = math.max (astray, math.abs (keyedBefore - plainBefore))
      wobble = math.max (wobble, math.abs (plain - plainBefore))
      line = line or string.format ("  kick %d: the tone in it %.1f dBFS with Key Internal, %.1f with External (%.1f dB"
                                    .. " down); before it %.1f and %.1f", index, plain, keyed, plain - keyed, plainBefore,
                                    keyedBefore)
    end
    print (line)
    Common.check (duck > Sidechain.minimumDuckDecibels, string.format ("%s: with Key on External the tone is only %.1f dB"
                  .. " down under kick %d, not over %d: the key does not reach the detector", label, duck, index,
                  Sidechain.minimumDuckDecibels))
    Common.check (astray <= Sidechain.steadyDecibels, string.format ("%s: with Key on External the tone before kick %d is"
                  .. " %.1f dB off its level with Internal", label, index, astray))
    Common.check (wobble <= Sidechain.steadyDecibels, string.format ("%s: with Key on Internal the tone moves %.1f dB at"
                  .. " kick %d: the detector hears the key", label, wobble, index))
  end
end

Common.startEngine ()
Common.check (load_session (folder, "session"), "the session did not load")
main ()
-- Ardour's objects the script held, let go while the session is still there: collected after it
-- has closed, they would reach into freed memory.
collectgarbage ()
close_session ()
