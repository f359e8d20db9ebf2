-- The camp: night, a fire whose flames flicker, and the marchers resting in a ring around it.

local Shapes = require("scenes.Shapes")

local Camp = { name = "camp" }

local flames = {}
local stars = {}
local time = 0

function Camp.build()
    local w, h = WildmarchShell.winSize()
    time, flames, stars = 0, {}, {}
    local root = CCNode:create()
    root:addChild(WildmarchShell.colorLayer(16, 18, 40, 255))
    -- Stars on a fixed pattern (the same sky every night), twinkling in turn.
    for i = 1, 24 do
        local star = Shapes.rect(230, 230, 255, 4, 4)
        star:setPosition((i * 137) % w, h * 0.4 + (i * 89) % (h * 0.55))
        root:addChild(star)
        stars[#stars + 1] = star
    end
    local ground = WildmarchShell.colorLayer(40, 34, 24, 255, w, h * 0.35)
    root:addChild(ground)
    local fire = CCNode:create()
    fire:setPosition(w / 2, h * 0.3)
    root:addChild(fire, 1)
    local colours = { { 250, 80, 20 }, { 250, 150, 30 }, { 255, 220, 80 } }
    for i = 1, 9 do
        local c = colours[(i - 1) % 3 + 1]
        local flame = Shapes.rect(c[1], c[2], c[3], 30, 60)
        flame:setPosition((i - 5) * 12, 30)
        fire:addChild(flame)
        flames[#flames + 1] = { node = flame, phase = i * 0.7 }
    end
    for i = 0, 5 do
        local angle = i / 6 * 2 * math.pi
        local m = Shapes.marcher(120, 60 + i * 20, 140 - i * 15)
        m:setPosition(w / 2 + math.cos(angle) * 220, h * 0.3 + math.sin(angle) * 80)
        m:setScale(0.8)
        root:addChild(m, math.sin(angle) < 0 and 2 or 0)
    end
    return root
end

function Camp.update(dt)
    time = time + dt
    for i, star in ipairs(stars) do
        star:setVisible(math.sin(time * 2 + i * 1.7) > -0.6)
    end
    for _, f in ipairs(flames) do
        f.node:setScaleY(0.7 + 0.4 * math.abs(math.sin(time * 9 + f.phase)))
        f.node:setRotation(math.sin(time * 5 + f.phase) * 12)
    end
end

return Camp
