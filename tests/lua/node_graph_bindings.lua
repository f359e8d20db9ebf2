-- The node-graph module: scripts read a script-controlled document through the proxy, find its nodes'
-- classes, attach functions to its menu item and button, and run its sequence with keyframe and
-- completion functions.

test.resources()
test.writeBoardDocument("board.ccbi")
local scene = test.runningScene()

local function children(node)
    local out = {}
    local list = node:getChildren()
    for i = 0, list:count() - 1 do
        out[#out + 1] = tolua.cast(list:objectAtIndex(i), "CCNode")
    end
    return out
end

local function strings(array)
    local out = {}
    for i = 0, array:count() - 1 do
        out[#out + 1] = tolua.cast(array:objectAtIndex(i), "CCString"):getCString()
    end
    return table.concat(out, ",")
end

case("the proxy reads a document and names its nodes' classes", function()
    local proxy = CCBProxy:create()
    check_eq(tolua.type(proxy), "CCBProxy")
    local reader = proxy:createCCBReader()
    check_eq(tolua.type(reader), "CCBReader")
    check_eq(proxy:readCCBFromFile("", reader, true), nil)
    check_eq(proxy:readCCBFromFile("board", nil, true), nil)
    local root = proxy:readCCBFromFile("board", reader, true)
    check_eq(tolua.type(root), "CCNode")
    check(reader:getOwner() ~= nil, "the proxy is the owner")
    local nodes = children(root)
    check_eq(#nodes, 4)
    check_eq(proxy:getNodeTypeName(root), "CCLayer")
    check_eq(proxy:getNodeTypeName(nodes[1]), "CCControlButton")
    check_eq(proxy:getNodeTypeName(nodes[2]), "CCMenu")
    check_eq(proxy:getNodeTypeName(children(nodes[2])[1]), "CCMenuItemImage")
    check_eq(proxy:getNodeTypeName(nodes[3]), "CCScale9Sprite")
    check_eq(proxy:getNodeTypeName(nodes[4]), "No Support")
    check_eq(proxy:getNodeTypeName(CCLayerGradient:create()), "CCLayerGradient")
    check_eq(proxy:getNodeTypeName(nil), nil)

    check_eq(strings(reader:getOwnerOutletNames()), "button,item")
    check_eq(reader:getOwnerOutletNodes():count(), 2)
    check_eq(strings(reader:getOwnerCallbackNames()), "onPress,onTap")
    local events = reader:getOwnerCallbackControlEvents()
    check_eq(tolua.cast(events:objectAtIndex(0), "CCInteger"):getValue(), 65)
    check_eq(tolua.cast(events:objectAtIndex(1), "CCInteger"):getValue(), 1)
    local manager = reader:getAnimationManager()
    check_eq(manager:getDocumentControllerName(), "Board")
    check_eq(manager:getRunningSequenceName(), nil, "scripts start the sequences of their documents")
    check_eq(strings(manager:getKeyframeCallbacks()), "1:ping")
    check_eq(reader:getNodesWithAnimationManagers():count(), 1)
    check_eq(reader:getAnimationManagersForNodes():objectAtIndex(0), manager)
end)

case("menu and control callbacks reach script functions", function()
    local proxy = CCBProxy:create()
    local reader = proxy:createCCBReader()
    local nodes = children(proxy:readCCBFromFile("board", reader, false))
    local button = tolua.cast(nodes[1], "CCControlButton")
    local item = tolua.cast(children(nodes[2])[1], "CCMenuItemImage")

    local calls = {}
    proxy:setCallback(button, function(...) calls[#calls + 1] = "press" end, 65)
    button:sendActionsForControlEvents(1)
    button:sendActionsForControlEvents(64)
    button:sendActionsForControlEvents(32)
    check_eq(#calls, 2, "events 1 and 64")

    local other = CCControlButton:create("x", "DejaVu Sans", 10)
    calls = {}
    proxy:setCallback(other, function() calls[#calls + 1] = "first" end)
    other:sendActionsForControlEvents(1)
    other:sendActionsForControlEvents(2)
    check_eq(#calls, 1, "the default mask is the first event only")

    calls = {}
    proxy:setCallback(item, function() calls[#calls + 1] = "tap" end)
    item:activate()
    check_eq(calls[1], "tap")
    proxy:setCallback(nil, function() end)
    proxy:setCallback(CCNode:create(), function() end)
    check_error(argerr("setCallback", 3, "nil", "value"), proxy.setCallback, proxy, button, nil)
end)

case("sequences run with keyframe functions, and the completion function runs once", function()
    local proxy = CCBProxy:create()
    local reader = proxy:createCCBReader()
    local root = proxy:readCCBFromFile("board", reader, true)
    scene:addChild(root)
    local manager = reader:getAnimationManager()
    local pings, completions = 0, 0
    manager:setCallFuncForLuaCallbackNamed(CCCallFunc:create(function() pings = pings + 1 end), "1:ping")
    manager:setAnimationCompletedCallback(function() completions = completions + 1 end)
    manager:runAnimationsForSequenceNamed("pulse")
    check_eq(manager:getRunningSequenceName(), "pulse")
    test.tick(0)
    test.tick(0.3)
    check_eq(pings, 1)
    test.tick(0.3)
    check_eq(completions, 1)
    check_eq(manager:getLastCompletedSequenceName(), "pulse")
    manager:runAnimationsForSequenceIdTweenDuration(0, 0)
    test.tick(0)
    test.tick(0.6)
    check_eq(pings, 2)
    check_eq(completions, 1, "the function ran for the first completion only")

    -- A completion function that sets the next one while it runs.
    local chain = {}
    manager:setAnimationCompletedCallback(function()
        chain[#chain + 1] = "a"
        manager:setAnimationCompletedCallback(function() chain[#chain + 1] = "b" end)
    end)
    manager:runAnimationsForSequenceNamedTweenDuration("pulse", 0)
    test.tick(0)
    test.tick(0.6)
    manager:runAnimationsForSequenceNamed("pulse")
    test.tick(0)
    test.tick(0.6)
    check_eq(table.concat(chain, ""), "ab")
    check_error(argerr("setAnimationCompletedCallback", 2, "number", "[not function]"),
        manager.setAnimationCompletedCallback, manager, 5)
    root:removeFromParentAndCleanup(true)
end)

case("the reader and manager functions as scripts call them", function()
    local reader = CCBReader:new()
    check_eq(tolua.type(reader), "CCBReader")
    check_eq(reader:readUTF8(), nil, "no document")
    check_error(argerr("new", 2, "number", "[no object]"), CCBReader.new, CCBReader, 1)
    reader:delete()
    local collected = CCBReader:new_local()
    check_eq(tolua.type(collected), "CCBReader")

    local proxy = CCBProxy:create()
    local loader = proxy:createCCBReader()
    check(loader:load("board", proxy, CCSizeMake(100, 60)) ~= nil)
    check_eq(loader:getAnimationManager():getRootContainerSize().width, 100, "the size is the parent size")
    check_eq(loader:readUTF8(), nil, "past the end of the document")
    loader = proxy:createCCBReader()
    check(loader:load("board", proxy, nil) ~= nil, "nil in the size's place takes the two-argument form")
    check(loader:load("board.ccbi") ~= nil)
    check_eq(loader:load("missing"), nil)
    loader:setCCBRootPath("ui/")
    check_eq(loader:getCCBRootPath(), "ui/")
    CCBReader:setResolutionScale(1)

    local manager = CCBAnimationManager:new()
    check_eq(manager:setDocumentControllerName("Camp"), "Camp")
    check_eq(manager:getDocumentControllerName(), "Camp")
    check_eq(manager:getAutoPlaySequenceId(), 0)
    manager:setAutoPlaySequenceId(-1)
    check_eq(manager:getAutoPlaySequenceId(), -1)
    check_eq(manager:init(), true)
    check_eq(manager:getSequences():count(), 0)
    manager:runAnimationsForSequenceNamed("nothing")
    check_eq(manager:getRunningSequenceName(), nil)
    check_error(argerr("setRootContainerSize", 2, "nil", "value"), manager.setRootContainerSize, manager, nil)
    manager:setRootContainerSize(CCSizeMake(8, 9))
    check_eq(manager:getContainerSize(nil).height, 9)
    manager:addDocumentOutletName("a")
    check_eq(strings(manager:getDocumentOutletNames()), "a")
    manager:debug()
    -- The manager keeps the array it is given: the pool may drain before the manager goes.
    manager:setSequences(CCArray:create())
    test.drainPool()
    check_eq(manager:getSequences():count(), 0)
    manager:delete()
end)

case("a document whose root is its own outlet is freed once the script lets it go", function()
    -- script-controlled, one node: the root, named as an outlet of the document root
    local hex = "696263630c1004000643434e6f64650008706f736974696f6e000776697369626c0101010106026965636363" ..
        "0c017001020101011601000000000000000008706f736974696f6e004a4a4a4a4a4a4a434e6f64650008706f735f01"
    local file = assert(io.open(test.resources() .. "leak.ccbi", "wb"))
    file:write((hex:gsub("%x%x", function(byte) return string.char(tonumber(byte, 16)) end)))
    file:close()

    local proxy = CCBProxy:create()
    local reader = proxy:createCCBReader()
    local root = proxy:readCCBFromFile("leak.ccbi", reader, false)
    check_eq(tolua.type(root), "CCNode")
    local manager = reader:getAnimationManager()
    check_eq(strings(manager:getDocumentOutletNames()), "CCNode")
    local outlets = manager:getDocumentOutletNodes()
    check_eq(outlets:count(), 1)
    check(rawequal(outlets:objectAtIndex(0), root), "the root is its own outlet")
    check(rawequal(root:getUserObject(), manager), "the root holds its manager")
    proxy, reader, manager, outlets = nil, nil, nil, nil
    test.collect()
    test.drainPool()
    check(gone(root), "the root and its manager are freed")
end)
