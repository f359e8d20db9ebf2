-- The camp panel's controls, run from the sample's own scripts against its own layout and pictures and
-- touched through the panel's touch group: "rest" starts the night, the check box switches the music
-- and the slider sets its volume.

test.openGL()
test.resources() -- the file utilities, search paths and all, are put back after the script
local CampPanel = sample_module("CampPanel")
local audio = SimpleAudioEngine:sharedEngine()

-- The layout's design size: view pixels and points match, y counted from the top.
test.useView(640, 960)

local function tap(x, y)
    test.touch("began", 1, x, y)
    test.touch("ended", 1, x, y)
end

case("the controls drive the night and the music", function()
    local scene = test.runningScene()
    local controls = CampPanel.build(scene)
    check(controls and controls.night and controls.music and controls.volume, "all three controls in the layout")
    test.frame()

    -- the panel stands at y 720: the button at (540, 190) in it
    check_eq(controls.shade:getOpacity(), 0)
    tap(540, 960 - 720 - 190)
    for _ = 1, 3 do
        test.tick(1)
    end
    check_eq(controls.shade:getOpacity(), 150, "night falls")
    check_eq(controls.night:isTouchEnabled(), false, "once a night")
    check_eq(controls.night:getTitleText(), "night")

    audio:playBackgroundMusic("sounds/march.wav", true)
    local volume = audio:getBackgroundMusicVolume()
    check_eq(audio:isBackgroundMusicPlaying(), true, "the music plays")
    check_eq(controls.music:getSelectedState(), true, "the music plays")
    local boxX, boxY = 480, 960 - 720 - 120
    tap(boxX, boxY)
    check_eq(controls.music:getSelectedState(), false)
    check_eq(audio:isBackgroundMusicPlaying(), false, "switched off")
    tap(boxX, boxY)
    check_eq(audio:isBackgroundMusicPlaying(), true, "and on again")

    -- the slider's bar runs 160 points across (460 to 620) at y 60 in the panel
    local barY = 960 - 720 - 60
    test.touch("began", 1, 470, barY)
    test.touch("moved", 1, 540, barY)
    test.touch("ended", 1, 540, barY)
    check_near(audio:getBackgroundMusicVolume(), controls.volume:getPercent() / 100, 1e-6, "the volume follows")
    check(controls.volume:getPercent() > 40 and controls.volume:getPercent() < 60, "about half way")
    audio:setBackgroundMusicVolume(volume)
    audio:stopBackgroundMusic()
end)
