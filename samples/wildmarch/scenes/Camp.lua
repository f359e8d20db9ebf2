-- The camp: night, a fire whose flames flicker, stars that blink, tents and props from the camp's scene
-- file, and the marchers resting in a ring around the fire. A tap lights a new star that swells and fades.

local Art = require("scenes.Art")
local CampBoard = require("scenes.CampBoard")
local CampFire = require("scenes.CampFire")
local CampPanel = require("scenes.CampPanel")
local CampProps = require("scenes.CampProps")
local Ground = require("scenes.Ground")
local Effects = require("scenes.Effects")
local Roll = require("scenes.Roll")

local Camp = { name = "camp" }

local state

function Camp.build(scene, visits)
    local size = CCDirector:sharedDirector():getWinSize()
    local w, h = size.width, size.height
    state = { time = 0, flames = {} }

    scene:addChild(Art.colour(16, 18, 40))
    -- Stars on a fixed pattern (the same sky every night), each blinking at its own pace.
    local sky = Art.batch(24)
    scene:addChild(sky)
    for i = 1, 24 do
        local star = Art.sprite("star.png")
        star:setPosition((i * 137) % w, h * 0.4 + (i * 89) % (h * 0.55))
        star:runAction(CCRepeatForever:create(CCBlink:create(2 + i % 5, 1 + i % 3)))
        sky:addChild(star)
    end
    local fireX, fireY = Ground.build(scene, w, h)

    local fire = Art.batch(3)
    fire:setPosition(fireX, fireY)
    scene:addChild(fire, 1)
    for i = 1, 3 do
        local flame = Art.sprite("flame_" .. (i - 1) .. ".png")
        flame:setPosition((i - 2) * 14, 32)
        flame:runAction(Art.loop("flame_%d.png", 3, 0.08 + i * 0.02))
        fire:addChild(flame)
        state.flames[#state.flames + 1] = { node = flame, phase = i * 0.7 }
    end
    Effects.heatOverFire(fire)

    CampFire.build(scene, w / 2, h * 0.3)
    CampProps.build(scene, w, h)

    local ring = Art.batch(6)
    scene:addChild(ring, 2)
    local colours = { "red", "blue", "gold" }
    for i = 0, 5 do
        local angle = i / 6 * 2 * math.pi
        local m = Art.sprite("marcher_" .. colours[i % 3 + 1] .. "_0.png")
        m:setPosition(w / 2 + math.cos(angle) * 220, h * 0.3 + math.sin(angle) * 80 + 40)
        m:setScale(0.8)
        m:setFlipX(math.cos(angle) > 0)
        ring:addChild(m, math.sin(angle) < 0 and 2 or 0)
    end

    -- Under the panel along the top (its band is 240 high), between the board and the roll.
    local title = Art.label("camp, night " .. visits, 24)
    title:setPosition(w / 2, h - 270)
    scene:addChild(title, 3)
    CampBoard.build(scene)
    CampPanel.build(scene)

    Roll.build(scene, w, h)

    scene:addChild(Art.tapLayer(function(x, y)
        local star = Art.sprite("star.png")
        star:setPosition(x, y)
        scene:addChild(star, 3)
        Art.runThenRemove(star, CCSpawn:createWithTwoActions(CCScaleTo:create(0.6, 4), CCFadeOut:create(0.6)))
    end), 4)
end

function Camp.update(dt)
    CampFire.update(dt)
    state.time = state.time + dt
    for _, f in ipairs(state.flames) do
        f.node:setScaleY(0.8 + 0.3 * math.abs(math.sin(state.time * 9 + f.phase)))
    end
end

return Camp
