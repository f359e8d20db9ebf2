-- The editor-file module's layout reader and action timelines: a script loads a layout, finds and
-- casts its widgets, hosts the tree in a touch group and plays the layout's timeline.

local function gone(value)
    local ok, err = pcall(value.retainCount, value)
    return not ok and err == "invalid 'self' in function 'retainCount'"
end

local LAYOUT = [[
{"version": "1.2.0.0", "designWidth": 480, "designHeight": 320,
 "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 480, "height": 320},
  "children": [
   {"classname": "Button", "options": {"name": "ok", "tag": 3, "actiontag": 7, "x": 10, "y": 20}, "children": []},
   {"classname": "Panel", "options": {"name": "box", "width": 100, "height": 50, "x": 200, "y": 100},
    "children": []}]},
 "animation": {"actionlist": [{"name": "banner", "loop": false, "unittime": 0.1, "actionnodelist": [
   {"ActionTag": 7, "actionframelist": [{"frameid": 0, "positionx": 10, "positiony": 20},
                                        {"frameid": 10, "positionx": 60, "positiony": 40}]}]}]}}
]]

local folder = test.resources()
os.execute("mkdir -p '" .. folder .. "ui'")
local file = assert(io.open(folder .. "ui/main.json", "w"))
file:write(LAYOUT)
file:close()

case("a layout loaded, searched, hosted and animated by its timeline", function()
    local scene = test.runningScene()
    local reader = GUIReader:shareReader()
    check_eq(tolua.type(reader), "GUIReader")
    local root = reader:widgetFromJsonFile("ui/main.json")
    check_eq(tolua.type(root), "Widget")
    check_eq(root:getName(), "root")
    check_eq(reader:getFilePath(), folder .. "ui/")
    local ok = UIHelper:seekWidgetByName(root, "ok")
    check_eq(tolua.type(ok), "Widget")
    check_eq(ok:getDescription(), "Button")
    check(rawequal(UIHelper:seekActionWidgetByActionTag(root, 7), ok))
    local box = tolua.cast(UIHelper:seekWidgetByName(root, "box"), "Layout")
    check_eq(tolua.type(box), "Layout")
    box:setBackGroundColorType(LAYOUT_COLOR_SOLID)
    box:setSize(CCSize(120, 60))
    check_eq(box:getSize().width, 120)
    box:setPosition(CCPoint(220, 110))
    check_eq(tolua.cast(ok, "Layout"), nil, "a button is no layout")

    local group = TouchGroup:create()
    scene:addChild(group)
    group:addWidget(root)
    check(rawequal(group:getWidgetByName("ok"), ok))

    local manager = ActionManager:shareManager()
    check_eq(tolua.type(manager), "ActionManager")
    local banner = manager:playActionByName("main.json", "banner")
    check_eq(tolua.type(banner), "ActionObject")
    check(rawequal(manager:getActionByName("main.json", "banner"), banner))
    check_eq(banner:getName(), "banner")
    for _ = 1, 8 do
        test.frame(0.25)
    end
    check_near(ok:getPositionX(), 60, 1e-3)
    check_near(ok:getPositionY(), 40, 1e-3)
    check_eq(manager:getActionByName("main.json", "none"), nil)
    check_eq(manager:playActionByName(nil, nil), nil)
    scene:removeChild(group, true)
end)

case("design sizes, versions and missing files", function()
    local reader = GUIReader:shareReader()
    local size = reader:getFileDesignSize("ui/main.json")
    check_eq(tolua.type(size), "const CCSize")
    check_eq(size.width, 480)
    reader:storeFileDesignSize("ui/main.json", CCSize(1, 2))
    check_eq(size.width, 480, "a copy")
    check_eq(reader:getFileDesignSize("ui/main.json").height, 2)
    check_eq(reader:getVersionInteger("1.2.0.0"), 1200)
    check_eq(reader:getVersionInteger(nil), 0)
    check_eq(reader:widgetFromJsonFile("missing.json"), nil)
    check_eq(reader:widgetFromJsonFile(nil), nil)
    reader:storeFileDesignSize(nil, CCSize(3, 4))
    check_eq(reader:getFileDesignSize(nil).width, 0, "nothing is stored for no name")
end)

case("checks and messages of the readers", function()
    local reader = GUIReader:shareReader()
    check_error(argerr("purge", 1, "GUIReader", "GUIReader"), GUIReader.purge, reader)
    check_error(argerr("shareReader", 1, "[no object]", "GUIReader"), GUIReader.shareReader)
    check_error("invalid 'self' in function 'getActionByName'", ActionManager.getActionByName, nil, "a", "b")
    check_error(argerr("purge", 1, "ActionManager", "ActionManager"), ActionManager.purge,
        ActionManager:shareManager())
    check_error(argerr("storeFileDesignSize", 3, "nil", "value"), reader.storeFileDesignSize, reader, "x", nil)
    local action = ActionObject:new()
    check_error(argerr("initWithDictionary", 2, "CCNode", "const rapidjson::Value"), action.initWithDictionary,
        action, CCNode:create(), nil)
    check_error(argerr("initWithDictionary", 2, "nil", "value"), action.initWithDictionary, action, nil, nil)
    check_error(argerr("addActionNode", 2, "number", "ActionNode"), action.addActionNode, action, 5)
    check_error(argerr("new", 1, "[no object]", "ActionObject"), ActionObject.new_local)
    action:delete()
end)

case("action objects made by scripts", function()
    local action = ActionObject:new()
    action:setName(nil)
    check_eq(action:getName(), "")
    action:setName("walk")
    action:setLoop(true)
    check_eq(action:getLoop(), true)
    action:setUnitTime("0.5")
    check_eq(action:getUnitTime(), 0.5)
    action:setCurrentTime(2)
    check_eq(action:getCurrentTime(), 2)
    action:addActionNode(nil)
    action:removeActionNode(nil)
    action:play()
    action:pause()
    action:updateToFrameByTime(1)
    action:simulationActionUpdate(0.1)
    action:stop()
    check_eq(action:isPlaying(), false)
    action:delete()
    check(gone(action))
    local collected = ActionObject()
    check_eq(tolua.type(collected), "ActionObject")
    collected = nil
    test.collect()
end)

case("delete of a shared reader or manager purges it; releaseActions drops the timelines", function()
    local manager = ActionManager:shareManager()
    manager:releaseActions()
    check_eq(manager:getActionByName("main.json", "banner"), nil)
    local made = ActionManager:new()
    made:delete()
    check(gone(made))
    manager:delete()
    check(gone(manager), "the shared manager is gone")
    local again = ActionManager:shareManager()
    check(not gone(again), "a new shared manager")
    ActionManager:purge()
    check(gone(again))

    local reader = GUIReader:shareReader()
    reader:delete()
    check(gone(reader))
    check_eq(GUIReader:shareReader():getVersionInteger("2.0.0.0"), 2000)
    GUIReader:purge()
    local own = GUIReader()
    check_eq(own:getVersionInteger("1.0.0.0"), 1000)
    own:storeFileDesignSize("own.json", CCSize(5, 6))
    check_eq(own:getFileDesignSize("own.json").height, 6)
    check_eq(own:widgetFromJsonFile("missing.json"), nil)
    local own_manager = ActionManager()
    check_eq(own_manager:getActionByName("main.json", "banner"), nil)
    own_manager:releaseActions()
end)
