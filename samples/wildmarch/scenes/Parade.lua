-- The parade: columns of marchers crossing a field under a striped sky and a turning sun, with a
-- menu item that shares the march and a control bar for day and night, music and effects. A tap
-- elsewhere throws a banner up from where it landed; the counter shows how many marchers have gone by.

local Art = require("scenes.Art")
local ControlBar = require("scenes.ControlBar")
local ParadeBearer = require("scenes.ParadeBearer")

local Parade = { name = "parade" }

local COLUMNS, ROWS = 5, 3
local SPACING_X, SPACING_Y = 110, 110
local SPEED = 80 -- points per second
local STEP = 0.125 -- seconds per walking frame

local state

function Parade.build(scene, visits)
    local size = CCDirector:sharedDirector():getWinSize()
    local w, h = size.width, size.height
    state = { width = w, passed = 0, marchers = {} }

    scene:addChild(Art.colour(34, 70, 46))
    local stripes = { { 40, 60, 120 }, { 60, 90, 150 }, { 90, 130, 180 }, { 140, 170, 200 } }
    for i, c in ipairs(stripes) do
        scene:addChild(Art.colour(c[1], c[2], c[3], w, h * 0.08, 0, h - i * h * 0.08))
    end

    local sun = Art.sprite("sun.png")
    sun:setPosition(w * 0.8, h * 0.86)
    sun:runAction(CCRepeatForever:create(CCRotateBy:create(4, 90)))
    scene:addChild(sun)

    local title = Art.label("Wildmarch", 40)
    title:setPosition(w * 0.3, h * 0.9)
    scene:addChild(title, 2)
    local visit = Art.label("visit " .. visits, 20)
    visit:setColor(ccc3(250, 230, 160))
    visit:setPosition(w * 0.3, h * 0.84)
    scene:addChild(visit, 2)
    state.counter = Art.counter("0")
    state.counter:setPosition(12, 12)
    scene:addChild(state.counter, 2)

    local column = Art.batch(COLUMNS * ROWS)
    column:setPosition(0, h * 0.15)
    scene:addChild(column, 1)
    local colours = { "red", "blue", "gold" }
    for row = 1, ROWS do
        for col = 1, COLUMNS do
            local m = Art.sprite("marcher_" .. colours[row] .. "_" .. (col + row) % 4 .. ".png")
            local x = (col - 1) * SPACING_X + (row - 1) * 30
            local y = (ROWS - row) * SPACING_Y + 48
            m:setPosition(x, y)
            m:runAction(Art.loop("marcher_" .. colours[row] .. "_%d.png", 4, STEP))
            column:addChild(m, row)
            state.marchers[#state.marchers + 1] = { node = m, x = x, y = y }
        end
    end

    -- A menu item that shares the march, as the menu key does.
    local share = CCMenuItemFont:create("share")
    share:setFontSizeObj(28)
    share:registerScriptTapHandler(function()
        KeyMenuClicked()
    end)
    local menu = CCMenu:createWithItem(share)
    menu:setPosition(w - 70, h * 0.74)
    scene:addChild(menu, 5)

    scene:addChild(Art.tapLayer(function(x, y)
        local banner = Art.sprite("banner.png")
        banner:setPosition(x, y)
        scene:addChild(banner, 3)
        Art.runThenRemove(banner, CCSpawn:createWithTwoActions(
            CCJumpBy:create(0.8, ccp(0, 120), 60, 1), CCFadeOut:create(0.8)))
        SimpleAudioEngine:sharedEngine():playEffect("sounds/drum.wav")
    end), 4)
    ControlBar.build(scene, w, h)
    ParadeBearer.build(scene, w, h, h * 0.15 + 40)
end

function Parade.update(dt)
    for _, m in ipairs(state.marchers) do
        m.x = m.x + SPEED * dt
        if m.x > state.width + 60 then
            m.x = m.x - (state.width + 120)
            state.passed = state.passed + 1
            state.counter:setString(tostring(state.passed))
        end
        m.node:setPosition(m.x, m.y)
    end
end

return Parade
