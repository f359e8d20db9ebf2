-- Bindings of nodes, coloured nodes and the colour interface, with the hand-written overloads.

case("tree building", function()
    local parent = CCNode:create()
    check_eq(parent:getChildren(), nil)
    check_eq(parent:getChildrenCount(), 0)

    local alone, withZ, withBoth = CCNode:create(), CCNode:create(), CCNode:create()
    for _, n in ipairs({ alone, withZ, withBoth }) do
        n:setTag(9)
        n:setZOrder(4)
    end
    parent:addChild(alone)
    parent:addChild(withZ, 3)
    parent:addChild(withBoth, 3, 7)
    check_eq(alone:getZOrder(), 4)
    check_eq(alone:getTag(), 9)
    check_eq(withZ:getZOrder(), 3)
    check_eq(withZ:getTag(), 9)
    check_eq(withBoth:getZOrder(), 3)
    check_eq(withBoth:getTag(), 7)
    check_eq(parent:getChildrenCount(), 3)
    check(rawequal(parent:getChildByTag(7), withBoth), "a child keeps its script value")
    check(rawequal(alone:getParent(), parent), "the parent link")
    check(rawequal(parent:getChildren(), parent:getChildren()), "the node's own children array")
    check_eq(parent:getChildren():count(), 3)

    parent:removeChildByTag(9, true)
    check_eq(parent:getChildrenCount(), 2)
    parent:removeChild(withBoth, true)
    check_eq(parent:getChildrenCount(), 1)
    parent:removeAllChildrenWithCleanup(true)
    check_eq(parent:getChildrenCount(), 0)
    check_eq(parent:getChildren():count(), 0, "the array stays, empty")

    local other = CCNode:create()
    alone:setParent(other)
    check(rawequal(alone:getParent(), other), "setParent sets the link")
    check_eq(other:getChildren(), nil, "but does not add the child")
    alone:setParent(nil)
end)

case("positions and transforms", function()
    local n = CCNode:create()
    n:setPosition(10, 20)
    local x, y = n:getPosition()
    check_eq(x, 10)
    check_eq(y, 20)
    x, y = n:getPosition(1, 2)
    check_eq(x, 10)
    check_eq(y, 20)
    n:setPosition(ccp(5, 6))
    check_eq(n:getPositionX(), 5)
    check_eq(n:getPositionY(), 6)
    n:setPositionX(7)
    check_eq(n:getPositionX(), 7)
    check_eq(n:getPositionY(), 6)
    check_error(argerr("setPosition", 2, "nil", "number"), n.setPosition, n, nil)
    check_error(argerr("setPosition", 2, "string", "number"), n.setPosition, n, "left")

    n:setPosition(10, 20)
    n:setContentSize(4, 6)
    local box = n:boundingBox()
    check_eq(box.origin.x, 10)
    check_eq(box.size.height, 6)
    local world = n:convertToWorldSpace(ccp(1, 1))
    check_eq(world.x, 11)
    check_eq(world.y, 21)
    local back = n:convertToNodeSpace(ccp(11, 21))
    check_eq(back.x, 1)
    check_eq(back.y, 1)
    local t = n:nodeToParentTransform()
    check_eq(tolua.type(t), "CCAffineTransform")
    check_eq(t.tx, 10)
    check_eq(t.ty, 20)
    check_eq(t.a, 1)

    n:setScale(2)
    check_eq(n:getScaleX(), 2)
    check_eq(n:getScaleY(), 2)
    n:setRotation(30)
    check_eq(n:getRotation(), 30)
    n:setSkewX(5)
    check_eq(n:getSkewX(), 5)
    n:setVertexZ(3)
    check_eq(n:getVertexZ(), 3)
    n:setVisible(false)
    check_eq(n:isVisible(), false)
    n:ignoreAnchorPointForPosition(true)
    check_eq(n:isIgnoreAnchorPointForPosition(), true)
end)

case("anchor point and content size overloads", function()
    local n = CCNode:create()
    n:setAnchorPoint(0.5, 0.25)
    local a = n:getAnchorPoint()
    check_eq(a.x, 0.5)
    check_eq(a.y, 0.25)
    n:setAnchorPoint(ccp(1, 0))
    check_eq(n:getAnchorPoint().x, 1)
    n:setContentSize(8, 2)
    check_eq(n:getContentSize().width, 8)
    n:setContentSize(CCSize(3, 5))
    check_eq(n:getContentSize().height, 5)
    n:setAnchorPoint(0.5, 0.5)
    check_eq(n:getAnchorPointInPoints().x, 1.5)
    -- the copies are the script's own
    local size = n:getContentSize()
    size.width = 100
    check_eq(n:getContentSize().width, 3)

    check_error(argerr("setAnchorPoint", 2, "string", "CCPoint"), n.setAnchorPoint, n, "x")
    check_error(argerr("setAnchorPoint", 2, "number", "CCPoint"), n.setAnchorPoint, n, 1, 2, 3)
    check_error(argerr("setAnchorPoint", 2, "nil", "value"), n.setAnchorPoint, n, nil)
    check_error(argerr("setContentSize", 2, "CCPoint", "const CCSize"), n.setContentSize, n, ccp(1, 1))
    -- the size form takes const sizes, the point form only plain points
    n:setContentSize(test.constSize(9, 7))
    check_eq(n:getContentSize().width, 9)
    check_error(argerr("setAnchorPoint", 2, "const CCPoint", "CCPoint"), n.setAnchorPoint, n, test.constPoint(0, 0))
    check_error("invalid 'self' in function 'setAnchorPoint'", CCNode.setAnchorPoint, nil, 1, 2)
    check_error("invalid 'self' in function 'setContentSize'", CCNode.setContentSize, nil, CCSize(1, 1))

    -- any node class finds them through its registered bases
    local rgba = CCNodeRGBA:new_local()
    rgba:setAnchorPoint(0.5, 0.5)
    check_eq(rgba:getAnchorPoint().y, 0.5)
end)

case("tags, numbers and text", function()
    local n = CCNode:create()
    n:setTag(2.9)
    check_eq(n:getTag(), 2)
    n:setTag(-2.9)
    check_eq(n:getTag(), -2)
    n:setTag(5)
    check_eq(n:description(), "<CCNode | Tag = 5>")
    check_eq(n:copy(), nil, "a node has no copy operation")
    n:setTag(1e12)
    check_eq(n:getTag(), 2147483647)
    n:setOrderOfArrival(-3)
    check_eq(n:getOrderOfArrival(), -3)
    n:setGLServerState(0)
    check_eq(n:getGLServerState(), 0)
    n:setGLServerState(7) -- no such state: the only one there is
    check_eq(n:getGLServerState(), 0)
end)

case("argument errors", function()
    local n = CCNode:create()
    check_error(argerr("getPositionX", 2, "number", "[no object]"), n.getPositionX, n, 1)
    check_error("invalid 'self' in function 'getPositionX'", CCNode.getPositionX, nil)
    check_error(argerr("getPositionX", 1, "[no object]", "CCNode"), CCNode.getPositionX)
    check_error(argerr("removeChild", 3, "[no object]", "boolean"), n.removeChild, n, CCNode:create())
    check_error(argerr("addChild", 2, "CCArray", "CCNode"), n.addChild, n, CCArray:create())
    check_error(argerr("registerScriptHandler", 2, "nil", "value"), n.registerScriptHandler, n, nil)
    check_error(argerr("registerScriptHandler", 2, "number", "[not function]"), n.registerScriptHandler, n, 1)
    check_error(argerr("scheduleUpdateWithPriorityLua", 2, "string", "[not function]"),
        n.scheduleUpdateWithPriorityLua, n, "f", 0)
    -- handler references are made only for calls that go ahead, and given up with the handler
    local refs = debug.getregistry()["toluafix_refid_function_mapping"]
    local function entries()
        local count = 0
        for _ in pairs(refs) do
            count = count + 1
        end
        return count
    end
    local before = entries()
    check_error("invalid 'self' in function 'registerScriptHandler'", CCNode.registerScriptHandler, nil,
        function() end)
    check_error(argerr("scheduleUpdateWithPriorityLua", 3, "nil", "number"), n.scheduleUpdateWithPriorityLua, n,
        function() end, nil)
    check_eq(entries(), before, "no reference for failed calls")
    n:registerScriptHandler(function() end)
    check_eq(entries(), before + 1)
    n:unregisterScriptHandler()
    check_eq(entries(), before, "the node gave its handler up")
    -- a base's static function through a derived class table wants the base's own table
    check_error(argerr("create", 1, "class CCNodeRGBA", "CCNode"), function() return CCNodeRGBA:create() end)
    check_error(argerr("create", 1, "class CCNodeRGBA", "CCNode"), CCNodeRGBA.create, CCNodeRGBA)
    check(rawequal(CCNodeRGBA.getPositionX, CCNode.getPositionX), "class tables climb to their bases")
    local owned = CCNodeRGBA() -- the class table called like a function: new_local
    check_eq(owned:getOpacity(), 255)
end)

case("life-cycle handler", function()
    local scene = test.runningScene()
    local events = {}
    local n = CCNode:create()
    n:registerScriptHandler(function(event) table.insert(events, "first " .. event) end)
    n:registerScriptHandler(function(event) table.insert(events, event) end)
    scene:addChild(n)
    check_eq(n:isRunning(), true)
    check_eq(table.concat(events, ","), "enter,enterTransitionFinish")
    events = {}
    n:removeFromParentAndCleanup(true)
    check_eq(table.concat(events, ","), "exitTransitionStart,exit,cleanup")
    check_eq(n:isRunning(), false)

    events = {}
    local kept = CCNode:create()
    kept:registerScriptHandler(function(event) table.insert(events, event) end)
    kept:unregisterScriptHandler()
    kept:unregisterScriptHandler()
    scene:addChild(kept)
    check_eq(#events, 0, "no handler, no events")
    scene:removeChild(kept, true)
end)

case("update handler", function()
    local scene = test.runningScene()
    local n = CCNode:create()
    n:retain()
    local calls = {}
    n:scheduleUpdateWithPriorityLua(function(dt) table.insert(calls, dt) end, 0)
    test.tick(0.5)
    check_eq(#calls, 0, "not called while the node is not running")
    scene:addChild(n)
    test.tick(0.25)
    test.tick(0.125)
    check_eq(#calls, 2)
    check_eq(calls[1], 0.25)
    check_eq(calls[2], 0.125)
    n:unscheduleUpdate()
    test.tick(0.25)
    check_eq(#calls, 2, "not called after unscheduleUpdate")
    scene:removeChild(n, true)
    n:release()
end)

case("destroyed nodes", function()
    local n = CCNode:create()
    test.drainPool()
    check_error("invalid 'self' in function 'getTag'", n.getTag, n)
    check_error("invalid 'self' in function 'setAnchorPoint'", n.setAnchorPoint, n, 0, 0)
end)

case("method lookups after their first use", function()
    local sprite = CCSprite:create()
    local node = CCNode:create()
    local setPosition = CCNode.setPosition
    -- each lookup once, so that the later ones are answered from what the first found
    check(rawequal(sprite.setPosition, setPosition))
    check(rawequal(node.getTag, CCNode.getTag))

    -- fields of the value itself come first, however they got there
    sprite.setPosition = function() return "field" end
    check_eq(sprite:setPosition(1, 2), "field")
    check(rawequal(CCSprite:create().setPosition, setPosition), "other sprites keep the method")
    local peer = { getTag = function() return "peer" end }
    tolua.setpeer(node, peer)
    check_eq(node:getTag(), "peer")
    peer.getTag = nil
    check_eq(node:getTag(), -1, "the class again once the peer has no such field")
    peer.getTag = function() return "peer" end
    tolua.setpeer(node, nil)
    check_eq(node:getTag(), -1)
    debug.setfenv(node, peer)
    check_eq(node:getTag(), "peer")
    debug.setfenv(node, debug.getregistry())
    check_eq(node:getTag(), -1)
    check_eq(tolua.getpeer(node), nil)

    -- a name given to a class table is seen by every value of it and of the classes below it
    local other = CCSprite:create()
    other:setPosition(3, 4)
    CCNodeRGBA.setPosition = function() return "class" end
    check_eq(other:setPosition(1, 2), "class")
    check_eq(CCNode:create():setPosition(1, 2), nil, "the base keeps its own")
    CCNodeRGBA.setPosition = nil
    check_eq(other:setPosition(5, 6), nil)
    check_eq(other:getPositionX(), 5)
    local getTag = CCNode.getTag
    CCNode.getTag = function() return "replaced" end
    check_eq(other:getTag(), "replaced")
    CCNode.getTag = getTag
    check_eq(other:getTag(), -1)

    -- variables are read from the value every time
    local p = CCPoint(1, 2)
    check_eq(p.x, 1)
    p.x = 7
    check_eq(p.x, 7)
    check_eq(tolua.type(other.__CCRGBAProtocol__), "CCRGBAProtocol")

    -- a table standing for an object
    local instance = {}
    tolua.inherit(instance, other)
    setmetatable(instance, getmetatable(other))
    check(rawequal(instance.setPosition, setPosition))
    instance:setPosition(8, 9)
    check_eq(other:getPositionX(), 8)
end)

case("method lookups on values with fields of their own", function()
    -- a new name on a class table forgets every cache, so the lookups below start from nothing
    CCNode.lookupsStartOver = true
    CCNode.lookupsStartOver = nil

    local sprite = CCSprite:create()
    sprite.speed = 3
    check_eq(sprite.speed, 3)
    sprite:setPosition(4, 5)
    check_eq(sprite:getPositionX(), 4)
    sprite:setPosition(6, 7)
    check_eq(sprite:getPositionX(), 6, "again, from what the first lookup found")
    sprite.getPositionX = function() return "field" end
    check_eq(sprite:getPositionX(), "field", "the value's own field before the class's member")
    sprite.getPositionX = nil
    check_eq(sprite:getPositionX(), 6)
    check_eq(sprite.missing, nil)

    -- the peer is read as the runtime reads it, through its metatable, once per lookup
    local reads = {}
    local peer = setmetatable({}, { __index = function(_, k)
        reads[k] = (reads[k] or 0) + 1
        if k == "inherited" then return "from the peer's metatable" end
    end })
    tolua.setpeer(sprite, peer)
    check_eq(sprite.speed, nil, "the fields of the old peer are gone")
    check_eq(sprite.inherited, "from the peer's metatable")
    check_eq(sprite:getScaleY(), 1, "a base member, found past the peer")
    check_eq(sprite:getScaleY(), 1)
    check_eq(reads.getScaleY, 2, "one read of the peer for each lookup")

    -- dropped, the class answers again; given another way, the new one answers
    tolua.setpeer(sprite, nil)
    check_eq(sprite.inherited, nil)
    check_eq(sprite:getPositionX(), 6)
    debug.setfenv(sprite, { getPositionX = function() return "environment" end })
    check_eq(sprite:getPositionX(), "environment")
    debug.setfenv(sprite, debug.getregistry())
    check_eq(sprite:getPositionX(), 6)
    sprite.speed = 4
    check_eq(sprite.speed, 4, "a new peer for the next field stored")

    -- a name given to a class table is seen by values of the classes below it
    local getTag = CCNode.getTag
    CCNode.getTag = function() return "replaced" end
    check_eq(sprite:getTag(), "replaced")
    CCNode.getTag = getTag
    check_eq(sprite:getTag(), -1)

    -- variables are still read through the runtime
    local p = CCPoint(1, 2)
    p.label = "a"
    check_eq(p.x, 1)
    p.x = 7
    check_eq(p.x, 7)
    check_eq(p.label, "a")

    -- the fields go with a destroyed object, whose methods refuse it as before
    local node = CCNode:create()
    node.speed = 3
    check_eq(node:getTag(), -1)
    test.drainPool()
    check_eq(node.speed, nil)
    check_error("invalid 'self' in function 'getTag'", node.getTag, node)

    -- a peer that holds its own value lets both be collected
    local function weaklyHeld()
        local v = CCPoint(1, 2)
        v.me = v
        check(rawequal(v.me, v))
        local weak = setmetatable({ v }, { __mode = "v" })
        v = nil
        return weak
    end
    local weak = weaklyHeld()
    test.collect()
    test.collect()
    check_eq(weak[1], nil)
end)

case("coloured nodes", function()
    local n = CCNodeRGBA:new()
    check_eq(n:retainCount(), 1)
    check_eq(n:getOpacity(), 255)
    n:setOpacity(256)
    check_eq(n:getOpacity(), 0, "256 keeps its low byte")
    n:setOpacity(-1)
    check_eq(n:getOpacity(), 255)
    check_eq(n:init(), true)

    local c = n:getColor()
    check_eq(tolua.type(c), "const ccColor3B")
    n:setColor(c) -- a const colour passes the const check
    check_eq(n:isOpacityModifyRGB(), false)
    n:setOpacityModifyRGB(true)
    check_eq(n:isOpacityModifyRGB(), false)

    -- the colour interface takes only the interface view
    check_error(argerr("setOpacity", 1, "CCNodeRGBA", "CCRGBAProtocol"), CCRGBAProtocol.setOpacity, n, 128)
    local view = n.__CCRGBAProtocol__
    check_eq(tolua.type(view), "CCRGBAProtocol")
    CCRGBAProtocol.setOpacity(view, 128)
    check_eq(n:getOpacity(), 128)
    check_eq(view:getOpacity(), 128)
    view:setCascadeOpacityEnabled(true)
    check_eq(n:isCascadeOpacityEnabled(), true)
    check_eq(tolua.cast(view, "CCNode"), nil, "an interface view is not an engine object")

    n:delete()
    check_error("invalid 'self' in function 'getOpacity'", n.getOpacity, n)
end)

case("script-owned coloured nodes in the scene graph", function()
    local parent = CCNode:create()
    parent:retain()
    local n = CCNodeRGBA:new_local()
    n:setTag(44)
    parent:addChild(n)
    n = nil
    test.collect()
    -- the collector gave up the script's reference; the parent still holds the node
    local child = parent:getChildByTag(44)
    check(child ~= nil, "the child survives its script value")
    check_eq(child:retainCount(), 1)
    check_eq(child:getTag(), 44)

    local held = CCNodeRGBA:new()
    parent:addChild(held)
    held:delete() -- held twice: delete gives up the script's reference only
    check_eq(held:retainCount(), 1)
    check_eq(parent:getChildrenCount(), 2)
    parent:release()
    test.drainPool() -- the parent ends, and its children with it
    check_error("invalid 'self' in function 'getTag'", held.getTag, held)
    check_error("invalid 'self' in function 'getTag'", child.getTag, child)
end)

case("attachments", function()
    local n = CCNode:create()
    local s = CCString:create("user")
    n:setUserObject(s)
    check_eq(s:retainCount(), 2)
    check(rawequal(n:getUserObject(), s), "the user object keeps its script value")
    n:setUserObject(nil)
    check_eq(s:retainCount(), 1)
    check_eq(n:getUserData(), nil)
    n:setUserData(nil)
    local camera = n:getCamera()
    check(camera ~= nil, "a camera is made on first request")
    check(rawequal(n:getCamera(), camera), "and kept")
    check_eq(n:getGrid(), nil)
    check_eq(n:getActionByTag(1), nil)
    check_eq(n:numberOfRunningActions(), 0)
    n:stopAllActions()
    check(n:getScheduler() ~= nil, "the director's scheduler")
    check(n:getActionManager() ~= nil, "the director's action manager")
    check_eq(n:getComponent("none"), nil)
    check_eq(n:getComponent(nil), nil)
    check_error(argerr("convertTouchToNodeSpace", 2, "nil", "value"), n.convertTouchToNodeSpace, n, nil)
end)

case("a non-node under a node type is refused", function()
    local a = CCArray:create()
    check_eq(tolua.cast(a, "CCNode"), nil)
    local fake = test.retype(a, "CCNode")
    check_eq(tolua.type(fake), "CCNode")
    check_error("invalid 'self' in function 'getPositionX'", CCNode.getPositionX, fake)
    local parent = CCNode:create()
    parent:addChild(fake) -- reaches the engine as null, which refuses it
    check_eq(parent:getChildrenCount(), 0)
end)

case("bad arguments never crash", function()
    local values = { nil, 0, -1, 1e300, 0 / 0, "", {}, true, function() end, ccp(1, 2), CCSize(1, 2),
        CCArray:create() }
    local skip = { release = true, autorelease = true, retain = true, new = true, delete = true }
    local count = 0
    for _, class in ipairs({ CCNode, CCNodeRGBA, CCRGBAProtocol }) do
        count = count + fuzz_class(class, function() return CCNode:create() end, values, skip)
    end
    check(count > 1000, "every function was called")
end)

case("only values with a collector can be owned by the script", function()
    local ok = pcall(tolua.takeownership, CCNode:create())
    check(not ok, "a node has no collector: the runtime would free() it")
    check(not pcall(tolua.takeownership, CCDirector:sharedDirector()), "the director")
    check(not pcall(tolua.takeownership, 12), "not a value at all")
    local colour = ccColor3B:new()
    check(pcall(tolua.takeownership, colour), "a colour has its collector")
    colour = nil
    test.collect()
end)
