-- Run by ardour7-lua: builds a session in which Vorn Out processes a stereo
-- signal, for ardour7-export to render.
-- Arguments: SESSION_DIR SIGNAL_WAV PRESET_LABEL VORN_PERCENT
-- Prints "preset: LABEL" for every preset Ardour lists for the plug-in.
local session_dir, signal_wav, preset_label, vorn = arg[1], arg[2], arg[3], tonumber (arg[4])
local uri = "https://tamberlyn.example/plugins/vornout"

-- A 32-bit float stereo WAV file (what vornhost writes) as two tables.
local function read_wav (path)
	local f = assert (io.open (path, "rb"))
	local bytes = f:read ("a")
	f:close ()
	assert (bytes:sub (1, 4) == "RIFF" and bytes:sub (9, 12) == "WAVE", path .. " is no WAV file")
	local at, format, channels, rate, bits, data, size = 13
	while at + 8 <= #bytes do
		local id, length = bytes:sub (at, at + 3), string.unpack ("<I4", bytes, at + 4)
		if id == "fmt " then
			format, channels, rate = string.unpack ("<I2I2I4", bytes, at + 8)
			bits = string.unpack ("<I2", bytes, at + 22)
		elseif id == "data" then
			data, size = at + 8, length
		end
		at = at + 8 + length + length % 2
	end
	-- 3: IEEE float; 0xFFFE: extensible, as libsndfile writes float WAV.
	assert ((format == 3 or format == 0xFFFE) and channels == 2 and bits == 32 and data,
		path .. " is not stereo 32-bit float")
	local left, right = {}, {}
	for i = 1, size // 8 do
		left[i], right[i], data = string.unpack ("<ff", bytes, data)
	end
	return left, right, size // 8, rate
end

local left, right, frames, rate = read_wav (signal_wav)

-- No sound card: the dummy backend, which create_session starts.
assert (AudioEngine:set_backend ("None (Dummy)", "", ""))
assert (create_session (session_dir, "vornout", rate), "cannot create a session in " .. session_dir)
local track = Session:new_audio_track (2, 2, nil, 1, "Signal", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true):front ():to_track ()
-- Ardour connects a new track to the master bus in a thread of its own,
-- which may come too late: connected here, before the engine stops.
local master = Session:master_out ():input ()
for c = 0, 1 do
	local port, master_port = track:output ():audio (c), master:audio (c):name ()
	port:connect (master_port)
	assert (port:connected_to (master_port), "cannot connect the track to the master bus")
end

-- ardour7-lua cannot import files, so the signal is bounced onto the track:
-- ArdourPlayer.lua plays it from shared memory into a bounce, which becomes
-- the track's region. The engine is stopped first, so that the player's
-- first call is the bounce's.
AudioEngine:stop (false)
local player = ARDOUR.LuaAPI.new_luaproc (Session, "Vorn Out Test Signal")
assert (not player:isnil (), "ArdourPlayer.lua is not among Ardour's scripts")
local shm = player:to_insert ():plugin (0):to_luaproc ():shmem ()
shm:allocate (1 + 2 * frames)
shm:to_float (1):set_table (left, frames)
shm:to_float (1 + frames):set_table (right, frames)
shm:atomic_set_int (0, frames)
assert (track:add_processor_by_index (player, 0, nil, true) == 0)
local region = track:bounce_range (0, frames, ARDOUR.InterThreadInfo (), player, true, "signal")
assert (not region:isnil () and region:length ():samples () == frames, "the bounce failed")
-- Processors are removed only while the engine runs.
assert (AudioEngine:start (false) == 0)
assert (track:remove_processor (player, nil, true) == 0)
-- Regions fade in and out over 64 samples by default: the signal stays as it is.
region:to_audioregion ():set_fade_in_active (false)
region:to_audioregion ():set_fade_out_active (false)
-- Ardour sets the session range (what ardour7-export renders) only for a
-- region added under one of its editing operations' names.
Session:begin_reversible_command ("insert region")
track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
Session:commit_reversible_command (nil)
local range = Session:locations ():session_range_location ()
assert (range and range:length ():samples () == frames, "no session range over the signal")

-- Vorn Out after the region.
local vornout = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not vornout:isnil (), uri .. " not found in LV2_PATH")
local plugin = vornout:to_insert ():plugin (0)
for _, preset in ipairs (plugin:get_info ():get_presets (false):table ()) do
	print ("preset: " .. preset.label)
end
assert (track:add_processor_by_index (vornout, 0, nil, true) == 0)

-- LuaAPI numbers a plug-in's controls in port order.
local function control (label)
	local n = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) then
			if plugin:parameter_label (port) == label then return n end
			n = n + 1
		end
	end
	error ("Vorn Out has no control " .. label)
end

-- Volume away from the presets' 0 dB, so that the export shows the preset's.
assert (ARDOUR.LuaAPI.set_processor_param (vornout, control ("Volume"), -12))
local preset = plugin:preset_by_label (preset_label)
assert (preset and plugin:load_preset (preset), "cannot load the preset " .. preset_label)
assert (ARDOUR.LuaAPI.set_processor_param (vornout, control ("Vorn"), vorn))
print (string.format ("Vorn %s %%, Volume %s dB",
	ARDOUR.LuaAPI.get_processor_param (vornout, control ("Vorn"), true),
	ARDOUR.LuaAPI.get_processor_param (vornout, control ("Volume"), true)))

assert (Session:save_state ("", false, false, false, false, false) == 0)
close_session ()
