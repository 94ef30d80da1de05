-- Runs inside Ardour's headless Lua session tool. One phase per run, chosen by CHECK_PHASE:
--   create  new session with a stereo track "fx" (with a MIDI input too for LXVST, VST3 or
--           CHECK_MIDI_PORT=1) carrying the plug-in CHECK_PLUGIN of the kind
--           CHECK_PLUGIN_TYPE: "LXVST" (default; CHECK_PLUGIN is the VST2 id), "LV2" (its URI) or
--           "VST3" (its class id) and the optional starting values CHECK_PARAMS ("index=value,...")
--   render  load the session; optional preset (CHECK_PRESET, a label of the plug-in's presets), tempo,
--           MIDI and parameters; print every parameter; export the session range to
--           CHECK_OUT/<CHECK_NAME>.wav (unless CHECK_EXPORT=0); save when CHECK_SAVE=1
--   presets print the plug-in's presets (CHECK_PRESET_URI: their uri with %d for the number)
-- Every result line starts with a capital word the driver reads; the last line is PHASE_OK.

local function env(key, default)
  local v = os.getenv(key)
  if v == nil or v == "" then return default end
  return v
end

AudioEngine:set_backend("None (Dummy)", "", "")
local phase = env("CHECK_PHASE", "render")
local session
if phase == "create" then
  session = create_session(env("CHECK_SESSION"), "check", tonumber(env("CHECK_RATE", "48000")))
else
  session = load_session(env("CHECK_SESSION"), "check")
end
if not session then print("ERROR no session"); os.exit(2) end

-- All Ardour objects live inside this function, so they are collected before the session closes.
local function create()
  print("SUPERCLOCK " .. Temporal.superclock_ticks_per_second())
  local tracks = session:new_audio_track(2, 2, nil, 1, "fx", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local kind = env("CHECK_PLUGIN_TYPE", "LXVST")
  -- Without a MIDI port on the track input Ardour hands a VST2 or VST3 plug-in no events (an LV2 one none
  -- either: CHECK_MIDI_PORT=1 adds it).
  if kind == "LXVST" or kind == "VST3" or env("CHECK_MIDI_PORT", "0") == "1" then
    track:input():add_port("", nil, ARDOUR.DataType("midi"))
  end
  local plugin = ARDOUR.LuaAPI.new_plugin(session, env("CHECK_PLUGIN"), ARDOUR.PluginType[kind], "")
  if plugin:isnil() then print("ERROR plug-in not found"); return 3 end
  track:add_processor_by_index(plugin, 0, nil, true)
  local insert = plugin:to_insert()
  print("PLUGIN " .. plugin:display_name() .. " inputs=" .. insert:natural_input_streams():n_audio() ..
        " outputs=" .. insert:natural_output_streams():n_audio() .. " instances=" .. insert:get_count())
  -- Optional starting values (as in the render phase), saved with the new session.
  for item in string.gmatch(env("CHECK_PARAMS", ""), "[^,]+") do
    local index, value = item:match("^(%d+)=([-%d.eE+]+)$")
    local ok = ARDOUR.LuaAPI.set_processor_param(plugin, tonumber(index), tonumber(value))
    print("SET " .. index .. " " .. value .. " " .. (ok and "ok" or "failed"))
  end
  session:save_state("", false, false, false, false, false)
  return 0
end

local function render()
  local track = session:route_by_name("fx")
  if track:isnil() then print("ERROR no track"); return 3 end
  local processor = track:nth_plugin(0)
  if processor:isnil() then print("ERROR plug-in did not load"); return 4 end
  local insert = processor:to_insert()
  local plugin = insert:plugin(0)

  local preset = env("CHECK_PRESET", "")
  if preset ~= "" then
    local record = plugin:preset_by_label(preset)
    print("PRESET " .. preset .. " " .. ((record and plugin:load_preset(record)) and "loaded" or "not loaded"))
    sleep(0.3)
  end

  local bpm = tonumber(env("CHECK_TEMPO", ""))
  if bpm then
    local map = Temporal.TempoMap.fetch_writable()
    map:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
    Temporal.TempoMap.update(map)
    map = nil
    print("TEMPO " .. bpm)
  end

  local parser = ARDOUR.RawMidiParser()
  for message in string.gmatch(env("CHECK_MIDI", ""), "[^;]+") do
    local sent = false
    for byte in string.gmatch(message, "%x%x") do
      if parser:process_byte(tonumber(byte, 16)) then
        sent = insert:write_immediate_event(Evoral.EventType.MIDI_EVENT, parser:buffer_size(), parser:midi_buffer())
      end
    end
    print("MIDI " .. message .. " " .. (sent and "sent" or "rejected"))
    sleep(0.3)
  end
  parser = nil

  for item in string.gmatch(env("CHECK_PARAMS", ""), "[^,]+") do
    local index, value = item:match("^(%d+)=([-%d.eE+]+)$")
    local ok = ARDOUR.LuaAPI.set_processor_param(processor, tonumber(index), tonumber(value))
    print("SET " .. index .. " " .. value .. " " .. (ok and "ok" or "failed"))
  end
  sleep(0.3)

  local control = 0
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then
      local value = ARDOUR.LuaAPI.get_processor_param(processor, control, false)
      print(string.format("PARAM %d %s %.9g", control, plugin:parameter_label(i), value))
      control = control + 1
    end
  end

  if env("CHECK_SAVE", "0") == "1" then
    session:save_state("", false, false, false, false, false)
    print("SAVED")
  end
  if env("CHECK_EXPORT", "1") == "0" then return 0 end

  local export = session:simple_export()
  -- ardour/calvane-f32.preset: float WAV, the session range.
  local found = export:set_preset("e41a7c3d-2f65-4b09-8c1e-93d5a6b70f24")
  export:set_folder(env("CHECK_OUT"))
  export:set_name(env("CHECK_NAME"))
  local ok = export:run_export()
  print("EXPORT " .. (ok and "ok" or "failed") .. " preset=" .. tostring(found))
  -- Ardour 7.3 may crash when export objects go while the engine leaves freewheel; give it time.
  sleep(1.0)
  export = nil
  collectgarbage()
  return ok and 0 or 5
end

-- The presets Ardour lists for the plug-in, numbered as its uris are.
local function presets()
  local track = session:route_by_name("fx")
  local plugin = track:nth_plugin(0):to_insert():plugin(0)
  for i = 0, 999 do
    local record = plugin:preset_by_uri(string.format(env("CHECK_PRESET_URI"), i))
    if record == nil then break end
    print("PRESET " .. i .. " " .. record.label)
  end
  return 0
end

local rc
if phase == "create" then rc = create() elseif phase == "presets" then rc = presets() else rc = render() end
session = nil
collectgarbage()
collectgarbage()
close_session()
if rc ~= 0 then os.exit(rc) end
print("PHASE_OK")
quit()
