-- The sample game's camp props, read from the scene file the build writes, run from the sample's own
-- script: the props drawn where the file puts them, the night tune playing on every visit, and the
-- march back when the camp is left.

test.openGL()
test.resources() -- the file utilities, search paths and all, are put back after the script
local CampProps = sample_module("CampProps")
local audio = SimpleAudioEngine:sharedEngine()

case("props and tune from the scene file, visit after visit", function()
    local scene = test.runningScene()
    local first = CampProps.build(scene, 320, 480)
    check_eq(first:getChildrenCount(), 4, "four props")
    local music = tolua.cast(first:getComponent("music"), "CCComAudio")
    check(music:getFile():find("sounds/night.wav", 1, true) ~= nil, music:getFile())
    check_eq(music:isLoop(), true)
    check_eq(audio:isBackgroundMusicPlaying(), true)
    test.drawFrame(0)
    -- The tent stands at (110, 420) of 640 x 960, its cloth above the door.
    check_eq(colour_at(55, 220), "150,120,70")
    check_eq(colour_at(5, 220), "0,0,0")

    audio:stopBackgroundMusic()
    scene:removeChild(first, true)
    check_eq(audio:isBackgroundMusicPlaying(), true, "leaving the camp brings the march back")

    -- The reader lets the last visit's props go as it reads the next: they silence what plays.
    local second = CampProps.build(scene, 320, 480)
    check_error("invalid 'self' in function 'getTag'", first.getTag, first)
    check_eq(second:getChildrenCount(), 4)
    check_eq(audio:isBackgroundMusicPlaying(), true, "the tune plays on the second visit too")
    scene:removeChild(second, true)
    SceneReader:sharedSceneReader():purge()
    test.drainPool()
end)
