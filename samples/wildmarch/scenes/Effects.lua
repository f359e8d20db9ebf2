-- Scene changes and grid effects of the sample: the camp fades in through black, the parade comes
-- back as the camp's page turns away, and heat waves shimmer over the camp fire now and then.

local Effects = {}

local CHANGE_SECONDS = 1.2

-- The transition that brings in the scene of the named entry.
function Effects.transition(name, scene)
    if name == "camp" then
        return CCTransitionFade:create(CHANGE_SECONDS, scene, ccc3(0, 0, 0))
    end
    return CCTransitionPageTurn:create(CHANGE_SECONDS, scene, false)
end

-- Heat waves over the fire: three seconds of waves, the grid switched off, a pause, and again.
function Effects.heatOverFire(fire)
    local waves = CCWaves:create(3, CCSize(12, 18), 3, 4, false, true)
    local arr = CCArray:create()
    arr:addObject(CCDelayTime:create(0.5))
    arr:addObject(waves)
    arr:addObject(CCStopGrid:create())
    arr:addObject(CCDelayTime:create(2))
    fire:runAction(CCRepeatForever:create(CCSequence:create(arr)))
end

return Effects
