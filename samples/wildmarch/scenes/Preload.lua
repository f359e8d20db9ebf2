-- The loading scene the sample passes through at start: the preloading scene loads the marchers'
-- sheet and the digit pictures, a bar grows by image, and the sounds are loaded once the pictures
-- are in; then the march begins.

local Art = require("scenes.Art")

local Preload = {}

local IMAGES = {
    { "images/marchers.png", "images/marchers.plist" },
    { "images/digits.png", "" },
}
local SOUNDS = { "sounds/drum.wav" }

function Preload.run(onDone)
    local director = CCDirector:sharedDirector()
    local size = director:getWinSize()
    local barWidth, barX, barY = size.width * 0.6, size.width * 0.2, size.height * 0.5

    local scene = engine.CCSceneEx:create()
    scene:addChild(Art.colour(20, 24, 40))
    scene:addChild(Art.colour(60, 60, 80, barWidth, 16, barX, barY))
    local bar = Art.colour(240, 200, 90, 1, 16, barX, barY)
    scene:addChild(bar)
    local label = Art.label("loading", 20)
    label:setPosition(size.width * 0.5, barY + 40)
    scene:addChild(label)

    local arrived = 0
    function Wildmarch_ResourcesLoading()
        arrived = arrived + 1
        bar:changeWidth(barWidth * arrived / #IMAGES)
        label:setString(string.format("loading %d / %d", arrived, #IMAGES))
    end
    function Wildmarch_ResourcesLoadFinished()
        Wildmarch_ResourcesLoading, Wildmarch_ResourcesLoadFinished = nil, nil
        local audio = SimpleAudioEngine:sharedEngine()
        for _, sound in ipairs(SOUNDS) do
            audio:preloadEffect(sound)
        end
        CCLuaLog("Wildmarch: resources loaded")
        onDone()
    end

    for _, image in ipairs(IMAGES) do
        scene:pushResource(image[1], image[2])
    end
    director:runWithScene(scene)
    scene:loadResources()
end

return Preload
