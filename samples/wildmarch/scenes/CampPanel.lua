-- The camp's panel: the editor layout of the camp (its banner and name over a dark band), read with
-- the layout reader, with the night's watches beside it and its controls (scenes/CampControls.lua),
-- hosted in a touch group and brought in by the layout's "banner" timeline.

local Art = require("scenes.Art")
local CampControls = require("scenes.CampControls")

local CampPanel = {}

-- The i-th watch of the night (from 1), an hour each from eight in the evening.
function CampPanel.watchName(i)
    return string.format("watch %d  %02d:00", i, (19 + i) % 24)
end

-- The night's watches on a parchment ground: a clipped list that scrolls and bounces under the finger
-- (the marchers themselves are on the roll, scenes/Roll.lua).
local function watchList()
    local list = ListView:create()
    list:setSize(CCSizeMake(150, 200))
    list:setPosition(ccp(16, 20))
    list:setBackGroundColorType(LAYOUT_COLOR_SOLID)
    list:setBackGroundColor(ccc3(222, 200, 150))
    list:setClippingEnabled(true)
    list:setBounceEnabled(true)
    list:setItemsMargin(4)
    for i = 1, 12 do
        local item = Layout:create()
        item:setSize(CCSizeMake(150, 24))
        local label = Art.label(CampPanel.watchName(i), 16)
        label:setColor(ccc3(70, 44, 20))
        label:setAnchorPoint(ccp(0, 0.5))
        label:setPosition(8, 12)
        item:addNode(label)
        list:pushBackCustomItem(item)
    end
    return list
end

-- Adds the panel to scene; returns its controls (CampControls.attach), nil without the layout.
function CampPanel.build(scene)
    local root = GUIReader:shareReader():widgetFromJsonFile("ui/camp_panel.json")
    if not root then
        return
    end
    root:addChild(watchList())
    local group = TouchGroup:create()
    group:addWidget(root)
    scene:addChild(group, 3)
    local controls = CampControls.attach(root, scene)
    ActionManager:shareManager():playActionByName("camp_panel.json", "banner")
    return controls
end

return CampPanel
