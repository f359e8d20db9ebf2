-- The sample game's control bar, run from the sample's own script against its own pictures: the
-- button turns night on and off and retitles itself, the slider sets the music's volume and the switch
-- the effects'.

test.openGL()
test.resources() -- the file utilities, search paths and all, are put back after the script
local ControlBar = sample_module("ControlBar")
local audio = SimpleAudioEngine:sharedEngine()

local function title(button, state)
    return button:getTitleForState(state):getCString()
end

case("the bar drives the scene and the sound", function()
    local scene = CCScene:create()
    local bar = ControlBar.build(scene, 320, 480)
    check_eq(tolua.type(bar.button), "CCControlButton")
    check_eq(bar.shade:isVisible(), false, "day to start with")
    check_eq(title(bar.button, CCControlStateNormal), "night")
    check_eq(title(bar.button, CCControlStateHighlighted), "dusk...")

    bar.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
    check_eq(bar.shade:isVisible(), true)
    check_eq(title(bar.button, CCControlStateNormal), "day")
    check_eq(title(bar.button, CCControlStateHighlighted), "dawn...")
    -- Night outlasts the scene: the next parade's bar starts there.
    local again = ControlBar.build(CCScene:create(), 320, 480)
    check_eq(again.shade:isVisible(), true)
    again.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
    check_eq(again.shade:isVisible(), false)

    check_eq(bar.slider:getValue(), audio:getBackgroundMusicVolume())
    bar.slider:setValue(0.25)
    check_near(audio:getBackgroundMusicVolume(), 0.25)
    bar.slider:setValue(1)

    check_eq(bar.switch:isOn(), true)
    bar.switch:setOn(false)
    check_eq(audio:getEffectsVolume(), 0)
    bar.switch:setOn(true)
    check_eq(audio:getEffectsVolume(), 1)
end)
