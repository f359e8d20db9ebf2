-- The camp's roll: the hundred marchers' names in a scrolling list, and a field that renames the
-- leading marcher; the name is kept in the user defaults, so it stays from one night to the next.

local Art = require("scenes.Art")

local Roll = {}

local kLeaderKey = "WildmarchLeader"
local kRows = 100
local kRowHeight = 28

local defaults = CCUserDefault:sharedUserDefault()

function Roll.leaderName()
    local name = defaults:getStringForKey(kLeaderKey)
    if name == nil or name == "" then
        return "Ash"
    end
    return name
end

function Roll.build(scene, w, h)
    local viewW, viewH = 220, 196
    local view = CCScrollView:create(CCSizeMake(viewW, viewH))
    view:setDirection(kCCScrollViewDirectionVertical)
    view:setPosition(w - viewW - 16, h * 0.5)
    view:setContentSize(CCSizeMake(viewW, kRows * kRowHeight))
    scene:addChild(Art.colour(30, 28, 44, viewW, viewH, w - viewW - 16, h * 0.5), 5)
    local leader
    for i = 1, kRows do
        local label = Art.label(i == 1 and Roll.leaderName() or string.format("marcher %d", i), 18)
        view:addChild(label)
        label:setPosition(8, (kRows - i) * kRowHeight + 4)
        if i == 1 then
            leader = label
        end
    end
    -- The top of the roll first.
    view:setContentOffset(ccp(0, view:minContainerOffset().y))
    scene:addChild(view, 5)

    local box = CCEditBox:create(CCSizeMake(viewW, 40), CCScale9Sprite:createWithSpriteFrameName("field.png"))
    box:setPosition(w - 16 - viewW / 2, h * 0.5 - 28)
    box:setPlaceHolder("leader's name")
    box:setMaxLength(16)
    box:setReturnType(kKeyboardReturnTypeDone)
    box:setText(Roll.leaderName())
    box:registerScriptEditBoxHandler(function(event, source)
        if event == "ended" then
            local name = box:getText()
            if name ~= "" then
                defaults:setStringForKey(kLeaderKey, name)
                defaults:flush()
                leader:setString(name)
                CCLuaLog("Wildmarch: the march is led by " .. name)
            end
        end
    end)
    scene:addChild(box, 5)
end

return Roll
