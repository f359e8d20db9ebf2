-- The camp's panel: the editor layout of the camp (its banner and name over a dark band), read with
-- the layout reader, hosted in a touch group and brought in by the layout's "banner" timeline.

local CampPanel = {}

function CampPanel.build(scene)
    local root = GUIReader:shareReader():widgetFromJsonFile("ui/camp_panel.json")
    if not root then
        return
    end
    local group = TouchGroup:create()
    group:addWidget(root)
    scene:addChild(group, 3)
    ActionManager:shareManager():playActionByName("camp_panel.json", "banner")
end

return CampPanel
