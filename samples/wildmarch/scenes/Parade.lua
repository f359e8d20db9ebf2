-- The parade: a column of marchers crossing a field under a striped sky, bobbing as they step.

local Shapes = require("scenes.Shapes")

local Parade = { name = "parade" }

local COLUMNS, ROWS = 5, 3
local SPACING_X, SPACING_Y = 110, 120
local SPEED = 80 -- points per second

local marchers = {}
local width, time = 640, 0

function Parade.build()
    local w, h = WildmarchShell.winSize()
    width, time, marchers = w, 0, {}
    local root = CCNode:create()
    root:addChild(WildmarchShell.colorLayer(34, 70, 46, 255))
    local stripes = { { 40, 60, 120 }, { 60, 90, 150 }, { 90, 130, 180 }, { 140, 170, 200 } }
    for i, c in ipairs(stripes) do
        local band = WildmarchShell.colorLayer(c[1], c[2], c[3], 255, w, h * 0.08)
        band:setPosition(0, h - i * h * 0.08)
        root:addChild(band)
    end
    local sun = Shapes.rect(250, 220, 90, 90, 90)
    sun:setPosition(w * 0.8, h * 0.86)
    sun:setRotation(45)
    sun:setTag(1)
    root:addChild(sun)
    local column = CCNode:create()
    column:setPosition(0, h * 0.2)
    root:addChild(column)
    local colours = { { 180, 40, 40 }, { 40, 80, 180 }, { 200, 150, 30 } }
    for row = 1, ROWS do
        for col = 1, COLUMNS do
            local c = colours[row]
            local m = Shapes.marcher(c[1], c[2], c[3])
            local x = (col - 1) * SPACING_X + (row - 1) * 30
            m:setPosition(x, (ROWS - row) * SPACING_Y)
            column:addChild(m, row)
            marchers[#marchers + 1] = { node = m, x = x, y = (ROWS - row) * SPACING_Y, phase = col + row }
        end
    end
    Parade.sun = sun
    return root
end

function Parade.update(dt)
    time = time + dt
    for _, m in ipairs(marchers) do
        m.x = m.x + SPEED * dt
        if m.x > width + 60 then
            m.x = m.x - (width + 120)
        end
        m.node:setPosition(m.x, m.y + math.abs(math.sin(time * 6 + m.phase)) * 10)
    end
    Parade.sun:setRotation(45 + time * 20)
end

return Parade
