-- Run by ardour7-lua. "build" makes a session in which Vorn Out processes a
-- stereo signal, for ardour7-export to render; "reopen" loads that session
-- again, shows what Vorn Out was restored to and saves it as the snapshot
-- "reopened".
-- Arguments: build SESSION_DIR FORMAT PLUGIN_ID SIGNAL_WAV PRESET_LABEL VORN_PERCENT
--            reopen SESSION_DIR FORMAT PLUGIN_ID
-- FORMAT is lv2 or vst3, PLUGIN_ID the LV2 URI or the VST 3 class id.
-- Prints "plugin: PATH" for the VST 3 binary Ardour loaded (it keeps no path
-- for an LV2 plug-in), "preset: LABEL" for every preset it lists (build),
-- "Vorn N %, Volume N dB" for the values it shows, and "last preset: LABEL"
-- for the preset it remembers (reopen).
local mode, session_dir, format, plugin_id = arg[1], arg[2], arg[3], arg[4]
local plugin_type = ({ lv2 = ARDOUR.PluginType.LV2, vst3 = ARDOUR.PluginType.VST3 })[format]
assert (plugin_type, "no such format: " .. tostring (format))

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

-- LuaAPI numbers a plug-in's controls in port (parameter) order.
local function control (plugin, label)
	local n = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) then
			if plugin:parameter_label (port) == label then return n end
			n = n + 1
		end
	end
	error ("Vorn Out has no control " .. label)
end

local function print_path (plugin)
	if format == "vst3" then print ("plugin: " .. plugin:get_info ().path) end
end

local function print_values (vornout)
	local plugin = vornout:to_insert ():plugin (0)
	print (string.format ("Vorn %.1f %%, Volume %.1f dB",
		ARDOUR.LuaAPI.get_processor_param (vornout, control (plugin, "Vorn"), true),
		ARDOUR.LuaAPI.get_processor_param (vornout, control (plugin, "Volume"), true)))
end

-- Ardour 7.3 hands a VST 3 a value set through its control with the next
-- process cycle, but a preset's program change at once: a value set just
-- before loading a preset would reach the plug-in after the program, and
-- stay. Each step waits for the engine to have run a cycle after it.
local function settle ()
	assert (ARDOUR.LuaAPI.wait_for_process_callback (2, 10000), "the engine runs no process cycle")
end

local function build (signal_wav, preset_label, vorn)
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

	-- Vorn Out after the region: the one plug-in of its id Ardour knows.
	local known = 0
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == plugin_type and info.unique_id == plugin_id then known = known + 1 end
	end
	assert (known == 1, string.format ("Ardour knows %d plug-ins %s", known, plugin_id))
	local vornout = ARDOUR.LuaAPI.new_plugin (Session, plugin_id, plugin_type, "")
	assert (not vornout:isnil (), plugin_id .. " not found")
	local plugin = vornout:to_insert ():plugin (0)
	print_path (plugin)
	if format == "vst3" then
		-- A VST 3's programs are its factory presets, numbered from 0; its
		-- information lists only the user's.
		for n = 0, 127 do
			local preset = plugin:preset_by_uri (string.format ("VST3-P:%s:%04d", plugin_id, n))
			if not preset then break end
			print ("preset: " .. preset.label)
		end
	else
		for _, preset in ipairs (plugin:get_info ():get_presets (false):table ()) do
			print ("preset: " .. preset.label)
		end
	end
	assert (track:add_processor_by_index (vornout, 0, nil, true) == 0)

	-- Volume away from the presets' 0 dB, so that the export shows the preset's.
	assert (ARDOUR.LuaAPI.set_processor_param (vornout, control (plugin, "Volume"), -12))
	settle ()
	local preset = plugin:preset_by_label (preset_label)
	assert (preset and plugin:load_preset (preset), "cannot load the preset " .. preset_label)
	settle ()
	assert (ARDOUR.LuaAPI.set_processor_param (vornout, control (plugin, "Vorn"), vorn))
	settle ()
	print_values (vornout)

	assert (Session:save_state ("", false, false, false, false, false) == 0)
	close_session ()
end

local function reopen ()
	assert (AudioEngine:set_backend ("None (Dummy)", "", ""))
	assert (load_session (session_dir, "vornout"), "cannot load the session in " .. session_dir)
	local track = Session:route_by_name ("Signal")
	assert (not track:isnil (), "the session has no track Signal")
	local vornout = track:nth_plugin (0)
	assert (not vornout:isnil (), "the track has no plug-in")
	local plugin = vornout:to_insert ():plugin (0)
	assert (vornout:to_insert ():type () == plugin_type and plugin:unique_id () == plugin_id,
		"the track's plug-in is " .. plugin:name () .. ", " .. plugin:unique_id ())
	print_path (plugin)
	settle ()
	print_values (vornout)
	print ("last preset: " .. plugin:last_preset ().label)
	assert (Session:save_state ("reopened", false, false, false, false, false) == 0)
	close_session ()
end

if mode == "build" then
	build (arg[5], arg[6], tonumber (arg[7]))
elseif mode == "reopen" then
	reopen ()
else
	error ("no such mode: " .. tostring (mode))
end
