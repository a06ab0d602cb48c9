ardour {
	["type"] = "dsp",
	name = "Vorn Out Test Signal",
	description = [[Plays the stereo signal that ArdourSession.lua leaves in its shared memory, once, from its first call on]]
}

-- Shared memory: [0] the signal's length in frames (0 until it is handed
-- over), then the left channel, then the right one.

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local played = 0

function dsp_run (ins, outs, n_samples)
	local shm = self:shmem ()
	local frames = shm:atomic_get_int (0)
	local n = math.max (0, math.min (n_samples, frames - played))
	for c = 1, 2 do
		if n > 0 then
			ARDOUR.DSP.copy_vector (outs[c], shm:to_float (1 + (c - 1) * frames + played), n)
		end
		if n < n_samples then
			ARDOUR.DSP.memset (outs[c]:offset (n), 0, n_samples - n)
		end
	end
	played = played + n
end
