-- The camp panel's controls, heard through their listeners: the "rest" button starts the night (a
-- shade darkens the camp and the button goes quiet), the check box switches the music off and on, and
-- the slider sets the music's volume.

local CampControls = {}

local audio = SimpleAudioEngine:sharedEngine()
local musicOn = true

local function find(root, name, class)
    local widget = UIHelper:seekWidgetByName(root, name)
    return widget and tolua.cast(widget, class)
end

-- Hooks the controls of the panel root up, with a shade for the night over the scene (under the
-- panel, at z 3). Returns the controls (nil for one the layout lacks) and the shade.
function CampControls.attach(root, scene)
    local shade = CCLayerColor:create(ccc4(0, 0, 20, 0))
    scene:addChild(shade, 2)
    local night = find(root, "night", "Button")
    if night then
        night:addTouchEventListener(function(sender, event)
            if event ~= TOUCH_EVENT_ENDED then
                return
            end
            shade:runAction(CCFadeTo:create(1.5, 150))
            night:setTitleText("night")
            night:setTouchEnabled(false)
            CCLuaLog("Wildmarch: the night begins")
        end)
    end

    local music = find(root, "music", "CheckBox")
    if music then
        music:setSelectedState(musicOn)
        music:addEventListenerCheckBox(function(sender, event)
            musicOn = event == CHECKBOX_STATE_EVENT_SELECTED
            if musicOn then
                audio:resumeBackgroundMusic()
            else
                audio:pauseBackgroundMusic()
            end
        end)
    end

    local volume = find(root, "volume", "Slider")
    if volume then
        volume:setPercent(math.floor(audio:getBackgroundMusicVolume() * 100 + 0.5))
        volume:addEventListenerSlider(function(sender, event)
            audio:setBackgroundMusicVolume(volume:getPercent() / 100)
        end)
    end
    return { night = night, music = music, volume = volume, shade = shade }
end

return CampControls
