-- The banner-bearer: an armature read in the background behind a progress label, then walking across
-- the parade, with a drum beat on each step (the armature's "step" frame events).

local Art = require("scenes.Art")

local ParadeBearer = {}

local FILE = "armatures/bannerbearer.ExportJson"
local SPEED = 70 -- points per second
local MARGIN = 50 -- the bearer starts and ends this far outside the scene

local audio = SimpleAudioEngine:sharedEngine()

-- The bearer walking along y, for ever: across the scene, then back to the left edge.
local function walk(scene, w, y)
    local bearer = CCArmature:create("bannerbearer")
    local animation = bearer:getAnimation()
    animation:setFrameEventCallFunc(function(bone, event, origin, current)
        -- As the movement loops the player reports the key frames it went round again, far from where
        -- it stands: only a step under the feet beats.
        if event == "step" and math.abs(current - origin) <= 2 then
            audio:playEffect("sounds/drum.wav")
        end
    end)
    animation:play("march")
    bearer:setPosition(-MARGIN, y)
    scene:addChild(bearer, 2)
    local distance = w + 2 * MARGIN
    bearer:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions(
        CCMoveBy:create(distance / SPEED, ccp(distance, 0)), CCPlace:create(ccp(-MARGIN, y)))))
    return bearer
end

-- Starts the load (at once when the file is in already); the bearer walks along y once it is in.
-- onWalk(bearer), when given, hears of the bearer.
function ParadeBearer.build(scene, w, h, y, onWalk)
    local label = Art.label("banner-bearer 0%", 18)
    label:setPosition(w * 0.5, h * 0.7)
    scene:addChild(label, 5)
    -- The scene may go before the file has come in: its label says so.
    local gone = false
    label:registerScriptHandler(function(event)
        if event == "exit" then
            gone = true
        end
    end)
    CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfoAsync(FILE, function(progress)
        if gone then
            return
        end
        label:setString(string.format("banner-bearer %d%%", math.floor(progress * 100 + 0.5)))
        if progress >= 1 then
            label:removeFromParentAndCleanup(true)
            local bearer = walk(scene, w, y)
            if onWalk then
                onWalk(bearer)
            end
        end
    end)
end

return ParadeBearer
