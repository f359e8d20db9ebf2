-- Bindings of layers and scenes, with the input handlers that layers call.

test.useView(320, 480)

local references = handler_references

-- A layer running in a fresh scene, with touch on and the handler's calls recorded as text.
local function touchLayer(...)
    local scene = test.runningScene()
    local layer = CCLayer:create()
    local calls = {}
    layer:registerScriptTouchHandler(function(event, x, y)
        table.insert(calls, string.format("%s %g %g", event, x, y))
        return event == "began" and x < 100 or nil
    end, ...)
    layer:setTouchEnabled(true)
    scene:addChild(layer)
    return layer, calls, scene
end

case("layer switches", function()
    local layer = CCLayer:create()
    check_eq(tolua.type(layer), "CCLayer")
    check_eq(layer:getContentSize().width, 320, "the window's size")
    check_eq(layer:getContentSize().height, 480)
    for _, name in ipairs({ "Touch", "Accelerometer", "Keypad" }) do
        check_eq(layer["is" .. name .. "Enabled"](layer), false, name)
        layer["set" .. name .. "Enabled"](layer, true)
        check_eq(layer["is" .. name .. "Enabled"](layer), true, name)
        layer["set" .. name .. "Enabled"](layer, false)
    end
    check_eq(layer:getTouchMode(), 0)
    layer:setTouchMode(1)
    check_eq(layer:getTouchMode(), 1)
    layer:setTouchMode(7) -- no such mode: the nearest one
    check_eq(layer:getTouchMode(), 1)
    layer:setTouchMode(-2)
    check_eq(layer:getTouchMode(), 0)
    layer:setTouchPriority(-9.7)
    check_eq(layer:getTouchPriority(), -9)

    check_error(argerr("create", 2, "number", "[no object]"), CCLayer.create, CCLayer, 1)
    check_error("invalid 'self' in function 'setTouchEnabled'", CCLayer.setTouchEnabled, nil, true)
    check_error(argerr("setTouchMode", 2, "nil", "number"), layer.setTouchMode, layer, nil)
end)

case("single touches", function()
    local layer, calls = touchLayer()
    test.touch("began", 5, 10, 20)
    test.touch("moved", 5, 15, 30)
    test.touch("ended", 5, 15, 30)
    check_eq(table.concat(calls, ","), "began 10 460,moved 15 450,ended 15 450", "GL coordinates")

    -- a touch that the handler does not claim brings nothing more
    calls = {}
    layer:registerScriptTouchHandler(function(event, x, y)
        table.insert(calls, event)
    end)
    test.touch("began", 5, 10, 20)
    test.touch("ended", 5, 10, 20)
    check_eq(table.concat(calls, ","), "began")

    calls = {}
    test.touch("began", 6, 10, 20)
    test.touch("cancelled", 6, 10, 20)
    check_eq(table.concat(calls, ","), "began", "the replacement only, and unclaimed")
    layer:removeFromParentAndCleanup(true)
end)

case("claimed touches and swallowing", function()
    -- the default handler form: priority 0, touches not swallowed, so both layers see the touch
    local front, frontCalls, scene = touchLayer()
    local back = CCLayer:create()
    local backCalls = {}
    back:registerScriptTouchHandler(function(event) table.insert(backCalls, event) return true end, false, 1)
    back:setTouchEnabled(true)
    scene:addChild(back)
    test.touch("began", 1, 20, 20)
    test.touch("ended", 1, 20, 20)
    check_eq(#frontCalls, 2)
    check_eq(table.concat(backCalls, ","), "began,ended")

    -- swallowing from the front; the entry's values count from the next registration with the dispatcher
    front:registerScriptTouchHandler(function(event, x) return x < 100 end, false, -1, true)
    backCalls = {}
    test.touch("began", 1, 20, 20)
    test.touch("ended", 1, 20, 20)
    check_eq(#backCalls, 2, "not swallowed yet")
    front:setTouchEnabled(false)
    front:setTouchEnabled(true)
    backCalls = {}
    test.touch("began", 1, 20, 20)
    test.touch("ended", 1, 20, 20)
    check_eq(#backCalls, 0, "swallowed")
    -- a touch the front does not claim still reaches the back
    test.touch("began", 2, 200, 20)
    test.touch("ended", 2, 200, 20)
    check_eq(table.concat(backCalls, ","), "began,ended")
end)

case("several touches at once", function()
    local scene = test.runningScene()
    local layer = CCLayer:create()
    local events = {}
    layer:registerScriptTouchHandler(function(event, points)
        local byId = {}
        for i = 1, #points, 3 do
            byId[points[i + 2]] = string.format("%g,%g", points[i], points[i + 1])
        end
        table.insert(events, { event = event, count = #points, byId = byId })
    end, true, 40, true)
    layer:setTouchEnabled(true)
    scene:addChild(layer)

    test.touch("began", 11, 10, 20, 12, 30, 40)
    test.touch("moved", 12, 35, 45)
    test.touch("ended", 11, 10, 20, 12, 35, 45)
    check_eq(#events, 3)
    check_eq(events[1].event, "began")
    check_eq(events[1].count, 6, "x, y and id per touch")
    check_eq(events[1].byId[0], "10,460")
    check_eq(events[1].byId[1], "30,440")
    check_eq(events[2].event, "moved")
    check_eq(events[2].count, 3)
    check_eq(events[2].byId[1], "35,435")
    check_eq(events[3].event, "ended")
    check_eq(events[3].count, 6)
end)

case("keypad and accelerometer", function()
    local scene = test.runningScene()
    local layer = CCLayer:create()
    local keys, samples = {}, {}
    layer:registerScriptKeypadHandler(function(...) table.insert(keys, table.concat({ ... }, " ")) end)
    layer:registerScriptAccelerateHandler(function(...) table.insert(samples, table.concat({ ... }, " ")) end)
    scene:addChild(layer)
    test.key("back")
    test.accelerate(0.5, -0.25, 1, 3.5)
    check_eq(#keys + #samples, 0, "input off")

    layer:setKeypadEnabled(true)
    layer:setAccelerometerEnabled(true)
    test.key("back")
    test.key("menu")
    test.accelerate(0.5, -0.25, 1, 3.5)
    check_eq(table.concat(keys, ","), "backClicked,menuClicked")
    check_eq(table.concat(samples, ","), "0.5 -0.25 1 3.5")

    layer:unregisterScriptKeypadHandler()
    layer:unregisterScriptAccelerateHandler()
    test.key("back")
    test.accelerate(0, 0, 0, 0)
    check_eq(#keys + #samples, 3, "no handlers, no calls")
    layer:removeFromParentAndCleanup(true)
end)

case("handler references", function()
    test.drainPool()
    local before = references()
    local layer = CCLayer:create()
    layer:retain()
    layer:registerScriptTouchHandler(function() end)
    layer:registerScriptTouchHandler(function() end)
    layer:registerScriptKeypadHandler(function() end)
    layer:registerScriptAccelerateHandler(function() end)
    test.drainPool() -- handler entries are autoreleased
    check_eq(references(), before + 3, "a replaced handler is given up")
    layer:unregisterScriptTouchHandler()
    layer:unregisterScriptTouchHandler()
    test.drainPool()
    check_eq(references(), before + 2)
    layer:release()
    test.drainPool()
    check_eq(references(), before, "a destroyed layer gives its handlers up")

    layer = CCLayer:create()
    check_error(argerr("registerScriptTouchHandler", 2, "nil", "value"), layer.registerScriptTouchHandler, layer, nil)
    check_error(argerr("registerScriptKeypadHandler", 2, "string", "[not function]"),
        layer.registerScriptKeypadHandler, layer, "f")
    check_error(argerr("registerScriptAccelerateHandler", 2, "[no object]", "[not function]"),
        layer.registerScriptAccelerateHandler, layer)
    check_error(argerr("registerScriptTouchHandler", 3, "number", "boolean"), layer.registerScriptTouchHandler,
        layer, function() end, 1)
    check_error(argerr("registerScriptTouchHandler", 6, "boolean", "[no object]"),
        layer.registerScriptTouchHandler, layer, function() end, true, 1, true, false)
    check_error("invalid 'self' in function 'registerScriptTouchHandler'", CCLayer.registerScriptTouchHandler, nil,
        function() end)
    check_eq(references(), before, "no reference for failed calls")
end)

case("coloured layers", function()
    local rgba = CCLayerRGBA:create()
    check_eq(tolua.type(rgba), "CCLayerRGBA")
    check_eq(rgba:getOpacity(), 255)
    rgba:setOpacity(300)
    check_eq(rgba:getOpacity(), 44)
    local own = rgba:getColor()
    check_eq(tolua.type(own), "const ccColor3B")
    check_eq(tolua.type(rgba:getDisplayedColor()), "const ccColor3B")
    rgba:setOpacityModifyRGB(true)
    check_eq(rgba:isOpacityModifyRGB(), false)

    -- cascading to a coloured child
    local child = CCLayerRGBA:create()
    rgba:addChild(child)
    rgba:setCascadeOpacityEnabled(true)
    check_eq(rgba:isCascadeOpacityEnabled(), true)
    rgba:setOpacity(51)
    check_eq(child:getOpacity(), 255)
    check_eq(child:getDisplayedOpacity(), 51)

    -- the interface view
    local view = rgba.__CCRGBAProtocol__
    check_eq(tolua.type(view), "CCRGBAProtocol")
    view:setOpacity(128)
    check_eq(rgba:getOpacity(), 128)
    check_error("invalid 'self' in accessing variable '__CCRGBAProtocol__'",
        rawget(CCLayerRGBA, ".get").__CCRGBAProtocol__, nil)

    -- a colour layer is registered under it
    local colour = CCLayerColor:create()
    check_eq(tolua.type(colour), "CCLayerColor")
    check(rawequal(CCLayerColor.setCascadeColorEnabled, CCLayerRGBA.setCascadeColorEnabled), "inherited")
    colour:setCascadeColorEnabled(true)
    check_eq(colour:isCascadeColorEnabled(), true)
    check_eq(colour:getOpacity(), 0, "transparent black")
    colour:setOpacity(200)
    check_eq(colour:getOpacity(), 200)
    colour:changeWidth(50)
    check_eq(colour:getContentSize().width, 50)
    check_eq(colour:getContentSize().height, 480)
    colour:changeHeight(60)
    colour:changeWidthAndHeight(7.5, 8)
    check_eq(colour:getContentSize().width, 7.5)
    check_eq(colour:getContentSize().height, 8)
    colour:setOpacityModifyRGB(true)
    check_eq(colour:isOpacityModifyRGB(), false)
    -- the colour layer takes plain colours only
    check_error(argerr("setColor", 2, "const ccColor3B", "ccColor3B"), colour.setColor, colour, own)
    check_error(argerr("setColor", 2, "nil", "value"), colour.setColor, colour, nil)
    -- no form takes a text: the error is that of the form without arguments
    check_error(argerr("create", 2, "string", "[no object]"), CCLayerColor.create, CCLayerColor, "x")

    local gradient = CCLayerGradient:create()
    check_eq(tolua.type(gradient), "CCLayerGradient")
    local v = gradient:getVector()
    check_eq(tolua.type(v), "CCPoint")
    check_eq(v.y, -1, "downwards")
    gradient:setVector(ccp(1, 0))
    check_eq(gradient:getVector().x, 1)
    check_eq(v.y, -1, "a copy")
    gradient:setStartOpacity(10)
    gradient:setEndOpacity(266)
    check_eq(gradient:getStartOpacity(), 10)
    check_eq(gradient:getEndOpacity(), 10)
    gradient:setCompressedInterpolation(false)
    check_eq(gradient:isCompressedInterpolation(), false)
    gradient:changeWidth(5)
    check_eq(gradient:getContentSize().width, 5)
    check_error(argerr("create", 2, "string", "ccColor4B"), CCLayerGradient.create, CCLayerGradient, "x")
    check_error(argerr("setVector", 2, "nil", "value"), gradient.setVector, gradient, nil)
end)

do
    case("colours in and out", function()
        local rgba = CCLayerRGBA:create()
        local before = rgba:getColor()
        check_eq(tolua.type(before), "const ccColor3B")
        rgba:setColor(ccc3(1, 2, 3))
        check_eq(before.g, 255, "a copy of the layer's own colour")
        check_eq(rgba:getColor().g, 2)
        local colour = CCLayerColor:create(ccc4(10, 20, 30, 40))
        local snapshot = colour:getColor()
        check_eq(tolua.type(snapshot), "ccColor3B")
        check_eq(colour:getOpacity(), 40)
        colour:setColor(ccc3(7, 8, 9))
        check_eq(snapshot.r, 10, "a copy")
        check_eq(colour:getColor().b, 9)
        local blend = colour:getBlendFunc()
        blend.dst = 0
        colour:setBlendFunc(blend)
        check_eq(colour:getBlendFunc().dst, 0)

        local sized = CCLayerColor:create(ccc4(0, 0, 0, 255), 30, 40)
        check_eq(sized:getContentSize().width, 30)
        check_eq(CCLayerColor:create(ccc4(0, 0, 0, 255)):getContentSize().width, 320, "the window")

        local gradient = CCLayerGradient:create(ccc4(255, 0, 0, 100), ccc4(0, 0, 255, 200), ccp(0, 1))
        check_eq(gradient:getStartColor().r, 255)
        check_eq(gradient:getEndColor().b, 255)
        check_eq(gradient:getStartOpacity(), 100)
        check_eq(gradient:getVector().y, 1)
        check_eq(gradient:isCompressedInterpolation(), true)
        gradient:setEndColor(ccc3(4, 5, 6))
        check_eq(gradient:getEndColor().g, 5)
        gradient:setStartColor(ccc3(4, 5, 6))
        check_eq(gradient:getColor().r, 4)
        check_eq(CCLayerGradient:create(ccc4(1, 1, 1, 1), ccc4(2, 2, 2, 2)):getEndColor().r, 2)
        check_error(argerr("setStartColor", 2, "const ccColor3B", "ccColor3B"), gradient.setStartColor, gradient,
            rgba:getColor())
    end)
end

case("layers made by scripts", function()
    local layer = CCLayerRGBA:new()
    check_eq(tolua.type(layer), "CCLayerRGBA")
    check_eq(layer:retainCount(), 1)
    check_eq(layer:getContentSize().width, 0, "not initialised")
    check_eq(layer:init(), true)
    check_eq(layer:getContentSize().width, 320)
    test.drainPool()
    check_eq(layer:getOpacity(), 255, "not autoreleased")
    layer:release()
    check_error("invalid 'self' in function 'getOpacity'", layer.getOpacity, layer)

    -- new_local and the class table called like a function: the collector gives the reference up
    local parent = CCNode:create()
    parent:retain()
    local owned = CCLayerRGBA()
    owned:setTag(3)
    parent:addChild(owned)
    parent:addChild(CCLayerRGBA:new_local(), 0, 4)
    check_eq(owned:retainCount(), 2)
    owned = nil
    test.collect()
    check_eq(parent:getChildByTag(3):retainCount(), 1)
    check_eq(parent:getChildByTag(4):retainCount(), 1)
    parent:release()

    local deleted = CCLayerRGBA:new()
    deleted:delete()
    check_error("invalid 'self' in function 'getOpacity'", deleted.getOpacity, deleted)
    check_error("invalid 'self' in function 'delete'", CCLayerRGBA.delete, nil)
    check_error(argerr("new", 1, "table", "CCLayerRGBA"), CCLayerRGBA.new, {})
end)

case("multiplex", function()
    local a, b, c = CCLayer:create(), CCLayer:create(), CCLayerColor:create()
    local m = CCLayerMultiplex:create()
    check_eq(tolua.type(m), "CCLayerMultiplex")
    m:addLayer(a)
    m:addLayer(b)
    m:addLayer(nil)
    check_eq(m:getChildrenCount(), 0, "nothing shown yet")
    m:switchTo(1)
    check(rawequal(b:getParent(), m), "layer 1 shown")
    m:switchTo(0)
    check(rawequal(a:getParent(), m), "layer 0 shown")
    check_eq(b:getParent(), nil)
    m:switchTo(2)
    m:switchTo(-1) -- an unsigned index: 0
    check(rawequal(a:getParent(), m), "no layer 2: nothing changed")
    check_eq(m:getChildrenCount(), 1)
    m:addLayer(c)
    m:switchToAndReleaseMe(2)
    check(rawequal(c:getParent(), m), "layer 2 shown")
    check_eq(a:getParent(), nil)
    m:switchTo(0)
    check(rawequal(c:getParent(), m), "layer 0 was let go: its entry is empty")
    m:switchTo(1)
    check(rawequal(b:getParent(), m), "the others keep their indices")

    local d = CCLayer:create()
    local one = CCLayerMultiplex:createWithLayer(d)
    check(rawequal(d:getParent(), one), "shown at once")
    check_eq(CCLayerMultiplex:createWithLayer(nil), nil)

    local list = CCArray:create()
    check_eq(CCLayerMultiplex:createWithArray(list), nil)
    check_eq(CCLayerMultiplex:createWithArray(nil), nil)
    list:addObject(CCString:create("not a layer"))
    list:addObject(CCLayer:create())
    local mixed = CCLayerMultiplex:createWithArray(list)
    check(mixed ~= nil, "made")
    check_eq(mixed:getChildrenCount(), 0, "an entry that is no layer is not shown")
    mixed:switchTo(0)
    mixed:switchTo(1)
    check_eq(mixed:getChildrenCount(), 1)
    check_error(argerr("switchTo", 2, "nil", "number"), m.switchTo, m, nil)
end)

case("scenes", function()
    local scene = CCScene:create()
    check_eq(tolua.type(scene), "CCScene")
    check_eq(scene:getContentSize().height, 480)
    scene:addChild(CCLayer:create())
    check_eq(scene:getChildrenCount(), 1)
    check_error(argerr("create", 1, "class CCLayer", "CCScene"), CCScene.create, CCLayer)
end)

case("bad arguments never crash", function()
    local values = { nil, 0, -1, 1e300, 0 / 0, "", {}, true, function() end, ccp(1, 2), CCArray:create(),
        CCLayer:create() }
    local skip = { release = true, autorelease = true, retain = true, new = true, delete = true }
    local count = 0
    local samples = {
        [CCLayer] = CCLayer.create, [CCLayerRGBA] = CCLayerRGBA.create, [CCLayerColor] = CCLayerColor.create,
        [CCLayerGradient] = CCLayerGradient.create, [CCLayerMultiplex] = CCLayerMultiplex.create,
        [CCScene] = CCScene.create,
    }
    for class, make in pairs(samples) do
        count = count + fuzz_class(class, function() return make(class) end, values, skip)
    end
    check(count > 1000, "every function was called")
end)
