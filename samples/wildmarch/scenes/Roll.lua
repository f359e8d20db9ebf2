-- The camp's roll: the hundred marchers' names in a table view served by this script, and a field
-- that renames the leading marcher; the name is kept in the user defaults, so it stays from one night
-- to the next.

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

-- The name on row i (from 1, the leader's row first).
function Roll.rowName(i)
    return i == 1 and Roll.leaderName() or string.format("marcher %d", i)
end

-- The roll as a table view that the script serves: only the rows in sight are made, each when it
-- scrolls in, and let go when it scrolls out.
function Roll.table(viewW, viewH)
    local view = CCTableView:create(CCSizeMake(viewW, viewH))
    view:setDirection(kCCScrollViewDirectionVertical)
    view:setVerticalFillOrder(kCCTableViewFillTopDown)
    view:registerScriptHandler(function()
        return kRows
    end, CCTableView.kNumberOfCellsInTableView)
    -- Height first, then width.
    view:registerScriptHandler(function()
        return kRowHeight, viewW
    end, CCTableView.kTableCellSizeForIndex)
    view:registerScriptHandler(function(table, index)
        local cell = CCTableViewCell:new()
        local label = Art.label(Roll.rowName(index + 1), 18)
        label:setAnchorPoint(ccp(0, 0))
        label:setPosition(8, 4)
        cell:addChild(label)
        return cell
    end, CCTableView.kTableCellSizeAtIndex)
    view:reloadData()
    return view
end

function Roll.build(scene, w, h)
    local viewW, viewH = 220, 196
    local view = Roll.table(viewW, viewH)
    view:setPosition(w - viewW - 16, h * 0.5)
    scene:addChild(Art.colour(30, 28, 44, viewW, viewH, w - viewW - 16, h * 0.5), 5)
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
                -- The leader's row, when it is in sight, is served again with the new name.
                if view:cellAtIndex(0) then
                    view:updateCellAtIndex(0)
                end
                CCLuaLog("Wildmarch: the march is led by " .. name)
            end
        end
    end)
    scene:addChild(box, 5)
    return view, box
end

return Roll
