-- The camp's fire and a night walker: a particle fire read from the particle file the build writes,
-- and a marcher walking round the camp with a fading streak behind him.

local Art = require("scenes.Art")

local CampFire = {}

local state

function CampFire.build(scene, x, y)
    state = { time = 0, x = x, y = y }
    local fire = CCParticleSystemQuad:create("particles/campfire.plist")
    if fire then
        fire:setPosition(x, y)
        scene:addChild(fire, 1)
    end
    state.streak = CCMotionStreak:create(0.8, -1, 16, ccc3(255, 190, 110), "particles/ember.png")
    scene:addChild(state.streak, 2)
    state.walker = Art.sprite("marcher_gold_0.png")
    state.walker:runAction(Art.loop("marcher_gold_%d.png", 4, 0.15))
    scene:addChild(state.walker, 2)
    CampFire.update(0)
end

function CampFire.update(dt)
    state.time = state.time + dt
    local a = state.time * 0.7
    local wx = state.x + math.cos(a) * 260
    local wy = state.y + 150 + math.sin(a) * 60
    state.walker:setPosition(wx, wy)
    state.walker:setFlipX(math.sin(a) > 0)
    state.streak:setPosition(wx, wy - 24)
end

return CampFire
