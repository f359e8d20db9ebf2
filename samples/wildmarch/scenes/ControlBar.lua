-- The parade's control bar: a button that turns day into night and back (its titles say what a tap
-- will do), a slider for the music's volume and a switch for the sound effects. Night and the effects
-- setting outlast the scene; the volume is read back from the audio engine.

local Art = require("scenes.Art")

local ControlBar = {}

local audio = SimpleAudioEngine:sharedEngine()
local night = false
local effectsOn = true

local function image(name)
    return "images/controls/" .. name
end

-- The titles of the button's normal and pressed states for the coming change.
local function titleButton(button)
    local normal, pressed = "night", "dusk..."
    if night then
        normal, pressed = "day", "dawn..."
    end
    button:setTitleForState(CCString:create(normal), CCControlStateNormal)
    button:setTitleForState(CCString:create(pressed), CCControlStateHighlighted)
end

local function dayNightButton(shade)
    local button = CCControlButton:create(Art.label("night", 16),
        CCScale9Sprite:create(CCRectMake(6, 6, 12, 12), image("button.png")))
    button:setBackgroundSpriteForState(CCScale9Sprite:create(CCRectMake(6, 6, 12, 12), image("button_down.png")),
        CCControlStateHighlighted)
    button:setTitleColorForState(ccc3(250, 240, 210), CCControlStateNormal)
    button:setTitleColorForState(ccc3(255, 255, 255), CCControlStateHighlighted)
    button:setPreferredSize(CCSizeMake(72, 32))
    titleButton(button)
    button:addHandleOfControlEvent(function()
        night = not night
        shade:setVisible(night)
        titleButton(button)
        CCLuaLog("Wildmarch: " .. (night and "night" or "day") .. " falls")
    end, CCControlEventTouchUpInside)
    return button
end

local function volumeSlider()
    local slider = CCControlSlider:create(image("track.png"), image("progress.png"), image("thumb.png"))
    slider:setMinimumValue(0)
    slider:setMaximumValue(1)
    slider:setValue(audio:getBackgroundMusicVolume())
    slider:addHandleOfControlEvent(function()
        audio:setBackgroundMusicVolume(slider:getValue())
    end, CCControlEventValueChanged)
    return slider
end

local function effectsSwitch()
    local switch = CCControlSwitch:create(CCSprite:create(image("switch_mask.png")),
        CCSprite:create(image("switch_on.png")), CCSprite:create(image("switch_off.png")),
        CCSprite:create(image("switch_thumb.png")), Art.label("fx", 12), Art.label("off", 12))
    switch:setOn(effectsOn)
    switch:addHandleOfControlEvent(function()
        effectsOn = switch:isOn()
        audio:setEffectsVolume(effectsOn and 1 or 0)
    end, CCControlEventValueChanged)
    return switch
end

-- Adds the bar along the bottom of the scene, over a night shade that covers the rest of it; returns
-- the controls and the shade.
function ControlBar.build(scene, w, h)
    local shade = CCLayerColor:create(ccc4(10, 14, 50, 150), w, h)
    shade:setVisible(night)
    scene:addChild(shade, 6)

    local y = 34
    local button = dayNightButton(shade)
    button:setPosition(w * 0.3, y)
    scene:addChild(button, 7)
    local slider = volumeSlider()
    slider:setPosition(w * 0.6, y)
    scene:addChild(slider, 7)
    local switch = effectsSwitch()
    switch:setPosition(w * 0.88, y)
    scene:addChild(switch, 7)
    return { button = button, slider = slider, switch = switch, shade = shade }
end

return ControlBar
