-- Bindings of the audio facade, on OpenAL Soft's null backend: music, effects, volumes and their
-- argument errors.

local REFUSED = 0xFEEDBAB

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_sound_fixtures.lua")
local writeWav = fixtures.wav

local base = os.tmpname()
local short = base .. "_short.wav"
local long = base .. "_long.wav"
local spare = base .. "_spare.wav"
writeWav(short, 0.05)
writeWav(long, 0.5)
writeWav(spare, 0.05)

local audio = SimpleAudioEngine:sharedEngine()

case("one shared facade", function()
    check_eq(tolua.type(audio), "SimpleAudioEngine")
    check(rawequal(SimpleAudioEngine:sharedEngine(), audio), "the same script value every time")
    check_error(argerr("sharedEngine", 1, "[no object]", "SimpleAudioEngine"), SimpleAudioEngine.sharedEngine)
    check_eq(type(audio:willPlayBackgroundMusic()), "boolean")
end)

case("volumes are clamped to 0..1", function()
    for _, c in ipairs({ { 1.5, 1.0 }, { -1, 0.0 }, { 0.25, 0.25 }, { 1, 1.0 }, { 0, 0.0 } }) do
        audio:setEffectsVolume(c[1])
        check_eq(audio:getEffectsVolume(), c[2], "effects " .. c[1])
        audio:setBackgroundMusicVolume(c[1])
        check_eq(audio:getBackgroundMusicVolume(), c[2], "music " .. c[1])
    end
    audio:setEffectsVolume(1)
    audio:setBackgroundMusicVolume(1)
end)

case("music plays, pauses, resumes and stops", function()
    audio:preloadBackgroundMusic(long)
    check_eq(audio:isBackgroundMusicPlaying(), false, "preloading does not play")
    audio:playBackgroundMusic(long, true)
    check_eq(audio:isBackgroundMusicPlaying(), true)
    audio:pauseBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), false, "paused")
    audio:resumeBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), true, "resumed")
    audio:rewindBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), true, "rewound")
    audio:stopBackgroundMusic(true)
    check_eq(audio:isBackgroundMusicPlaying(), false, "stopped with the flag")
    audio:playBackgroundMusic(long)
    check_eq(audio:isBackgroundMusicPlaying(), true, "plays without the loop flag")
    audio:stopBackgroundMusic()
    check_eq(audio:isBackgroundMusicPlaying(), false, "stopped without the flag")

    audio:playBackgroundMusic(base .. "_missing.wav", true)
    check_eq(audio:isBackgroundMusicPlaying(), false, "a missing file plays nothing")
    audio:playBackgroundMusic(nil)
    check_eq(audio:isBackgroundMusicPlaying(), false)
end)

case("an effect plays once, a looped one until stopped", function()
    local once = audio:playEffect(short)
    local looped = audio:playEffect(short, true)
    check(once ~= REFUSED and looped ~= REFUSED and once ~= looped, "two sources")
    check_eq(test.sourceState(looped), "playing")
    test.sleep(0.3)
    check_eq(test.sourceState(once), "stopped", "played once")
    check_eq(test.sourceState(looped), "playing", "still looping")

    audio:pauseEffect(looped)
    check_eq(test.sourceState(looped), "paused")
    audio:resumeEffect(looped)
    check_eq(test.sourceState(looped), "playing")
    audio:stopEffect(looped)
    check_eq(test.sourceState(looped), "stopped")
end)

case("all effects pause, resume and stop together", function()
    local a = audio:playEffect(short, true)
    local b = audio:playEffect(spare, true)
    audio:pauseAllEffects()
    check_eq(test.sourceState(a), "paused")
    check_eq(test.sourceState(b), "paused")
    audio:resumeAllEffects()
    check_eq(test.sourceState(a), "playing")
    check_eq(test.sourceState(b), "playing")
    audio:stopAllEffects()
    check_eq(test.sourceState(a), "stopped")
    check_eq(test.sourceState(b), "stopped")
end)

case("preloaded effects stay in memory until unloaded", function()
    local copy = base .. "_copy.wav"
    writeWav(copy, 0.05)
    audio:preloadEffect(copy)
    os.remove(copy)
    local id = audio:playEffect(copy, true)
    check(id ~= REFUSED, "plays from the preloaded buffer after the file is gone")
    audio:unloadEffect(copy)
    check(test.sourceState(id) ~= "playing", "unloading stops what plays the buffer")
    check_eq(audio:playEffect(copy), REFUSED, "and frees the buffer")
end)

case("a sound that cannot be loaded gives the failure id", function()
    check_eq(REFUSED, 267312043)
    check_eq(audio:playEffect(base .. "_missing.wav"), REFUSED)
    check_eq(audio:playEffect(base .. "_missing.wav", true), REFUSED)
    check_eq(audio:playEffect(nil), REFUSED)
    audio:stopEffect(REFUSED)
    audio:pauseEffect(REFUSED)
    audio:resumeEffect(REFUSED)
    audio:unloadEffect(base .. "_missing.wav")
end)

case("argument errors", function()
    check_error(argerr("playBackgroundMusic", 3, "number", "boolean"), audio.playBackgroundMusic, audio, long, 1)
    check_error(argerr("playEffect", 3, "number", "boolean"), audio.playEffect, audio, short, 1)
    check_error(argerr("setEffectsVolume", 2, "string", "number"), audio.setEffectsVolume, audio, "loud")
    check_error(argerr("stopEffect", 3, "number", "[no object]"), audio.stopEffect, audio, 1, 2)
    check_error(argerr("getEffectsVolume", 1, "number", "SimpleAudioEngine"), audio.getEffectsVolume, 5)
    for _, name in ipairs({ "isBackgroundMusicPlaying", "willPlayBackgroundMusic", "getBackgroundMusicVolume",
        "getEffectsVolume", "stopAllEffects" }) do
        check_error("invalid 'self' in function '" .. name .. "'", audio[name], nil)
    end
end)

audio:stopAllEffects()
audio:stopBackgroundMusic()
for _, f in ipairs({ base, short, long, spare }) do
    os.remove(f)
end
