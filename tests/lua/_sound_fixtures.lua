-- Sound files the audio scripts play, written where they are needed.

fixtures = fixtures or {}

-- A 16-bit mono sine of the given length as a WAV file.
function fixtures.wav(path, seconds)
    local rate = 22050
    local function u16(v)
        return string.char(v % 256, math.floor(v / 256) % 256)
    end
    local function u32(v)
        return u16(v % 65536) .. u16(math.floor(v / 65536))
    end
    local samples = {}
    for i = 0, math.floor(rate * seconds) - 1 do
        local s = math.floor(8000 * math.sin(2 * math.pi * 440 * i / rate))
        samples[#samples + 1] = u16(s < 0 and s + 65536 or s)
    end
    local data = table.concat(samples)
    local f = assert(io.open(path, "wb"))
    f:write("RIFF", u32(36 + #data), "WAVE", "fmt ", u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2),
        u16(16), "data", u32(#data), data)
    f:close()
end
