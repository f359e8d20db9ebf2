-- Bindings of the camera, path and ease actions.

local FLT_EPSILON = 1.1920928955078125e-07

local runningNode = running_node

local run = run_action

local function points(...)
    local list = CCPointArray:create(0)
    for _, p in ipairs({ ... }) do
        list:addControlPoint(p)
    end
    return list
end

local function pointText(p)
    return string.format("%g,%g", p.x, p.y)
end

local function listText(list)
    local out = {}
    for i = 0, list:count() - 1 do
        table.insert(out, pointText(list:getControlPointAtIndex(i)))
    end
    return table.concat(out, " ")
end

case("every ease class creates its own kind and reverses to an interval action", function()
    local plain = { "CCActionEase", "CCEaseExponentialIn", "CCEaseExponentialOut", "CCEaseExponentialInOut",
        "CCEaseSineIn", "CCEaseSineOut", "CCEaseSineInOut", "CCEaseBounce", "CCEaseBounceIn", "CCEaseBounceOut",
        "CCEaseBounceInOut", "CCEaseBackIn", "CCEaseBackOut", "CCEaseBackInOut", "CCEaseElastic",
        "CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut" }
    for _, name in ipairs(plain) do
        local ease = _G[name]:create(CCMoveBy:create(2, ccp(10, 0)))
        check_eq(tolua.type(ease), name)
        check_eq(ease:getDuration(), 2, name)
        local reversed = ease:reverse()
        if name == "CCEaseElastic" then
            check_eq(reversed, nil, "the plain elastic ease has no reverse")
        else
            check_eq(tolua.type(reversed), "CCActionInterval", name)
        end
        check_eq(_G[name]:create(nil), nil, name .. " without an inner action")
    end
    for _, name in ipairs({ "CCEaseRateAction", "CCEaseIn", "CCEaseOut", "CCEaseInOut" }) do
        local ease = _G[name]:create(CCMoveBy:create(1, ccp(10, 0)), 2)
        check_eq(tolua.type(ease), name)
        check_eq(tolua.type(ease:reverse()), "CCActionInterval", name)
        check_error(argerr("create", 3, "[no object]", "number"), _G[name].create, _G[name], CCMoveBy:create(1, ccp(1, 1)))
    end
    -- any interval action is an inner action, an ease included
    local nested = CCEaseSineOut:create(CCEaseIn:create(CCSequence:createWithTwoActions(
        CCDelayTime:create(1), CCMoveBy:create(1, ccp(1, 1))), 2))
    check_eq(nested:getDuration(), 2)
    check_error(argerr("create", 2, "CCNode", "CCActionInterval"), CCEaseSineIn.create, CCEaseSineIn, CCNode:create())
end)

case("elastic periods", function()
    local move = CCMoveBy:create(1, ccp(10, 0))
    -- one create per class, the period optional: left out it is 0.3, given it must be a number
    for _, name in ipairs({ "CCEaseElastic", "CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut" }) do
        local class = _G[name]
        check_eq(class:create(move):getPeriod(), 0.30000001192092896, name)
        check_eq(class:create(move, 0.5):getPeriod(), 0.5, name)
        check_eq(class:create(move, "0.25"):getPeriod(), 0.25, name .. " with a numeric string")
        -- 0 given is 0, not the default
        check_eq(class:create(move, 0):getPeriod(), 0, name .. " with 0")
        check_eq(class:create(move, "0"):getPeriod(), 0, name .. " with \"0\"")
        check_error(argerr("create", 3, "nil", "number"), class.create, class, move, nil)
        check_error(argerr("create", 3, "boolean", "number"), class.create, class, move, true)
        check_error(argerr("create", 4, "number", "[no object]"), class.create, class, move, 0.5, 1)
        check_error(argerr("create", 2, "CCNode", "CCActionInterval"), class.create, class, CCNode:create(), 0.5)
    end
    local ease = CCEaseElasticOut:create(move, 0.25)
    ease:setPeriod(0.75)
    check_eq(ease:getPeriod(), 0.75)
    check_eq(tolua.type(ease:reverse()), "CCActionInterval")
end)

case("eases pace the inner action on a running node", function()
    local node = run(CCEaseIn:create(CCMoveBy:create(1, ccp(100, 0)), 2), nil, 0.5)
    check_near(node:getPositionX(), 25, 1e-4)
    test.tick(0.5)
    check_near(node:getPositionX(), 100, 1e-4)

    node = run(CCEaseExponentialIn:create(CCMoveBy:create(1, ccp(1000, 0))), nil, 1)
    check_near(node:getPositionX(), 999, 1e-3, "exponential in stops short of the end")

    node = run(CCEaseBackIn:create(CCMoveBy:create(1, ccp(100, 0))), nil, 0.5)
    check(node:getPositionX() < 0, "back in first dips below the start")
end)

case("point lists", function()
    local list = CCPointArray:create(10)
    check_eq(tolua.type(list), "CCPointArray")
    check_eq(list:count(), 0)
    local p = ccp(1, 2)
    list:addControlPoint(p)
    p.x = 99 -- the list holds its own copy
    list:addControlPoint(ccp(3, 4))
    list:addControlPoint(ccp(5, 6))
    check_eq(list:count(), 3)
    check_eq(listText(list), "1,2 3,4 5,6")
    check_eq(pointText(list:getControlPointAtIndex(7)), "5,6")
    check_eq(pointText(list:getControlPointAtIndex(-1)), "1,2")
    local copy = list:getControlPointAtIndex(0)
    copy.x = 42
    check_eq(pointText(list:getControlPointAtIndex(0)), "1,2")

    list:insertControlPoint(ccp(7, 8), 3)
    check_eq(listText(list), "1,2 3,4 5,6 7,8", "inserting at count appends")
    list:insertControlPoint(ccp(0, 0), 0)
    list:replaceControlPoint(ccp(9, 9), 4)
    list:removeControlPointAtIndex(1)
    check_eq(listText(list), "0,0 3,4 5,6 9,9")

    check_error(argerr("insertControlPoint", 3, "number", "index in range"), list.insertControlPoint, list, ccp(1, 1), 5)
    check_error(argerr("replaceControlPoint", 3, "number", "index in range"), list.replaceControlPoint, list, ccp(1, 1), 4)
    check_error(argerr("removeControlPointAtIndex", 2, "number", "index in range"), list.removeControlPointAtIndex, list, 4)
    check_error(argerr("addControlPoint", 2, "nil", "value"), list.addControlPoint, list, nil)
    check_eq(list:count(), 4)

    check_eq(list:initWithCapacity(3), true)
    check_eq(list:count(), 0, "initWithCapacity empties the list")
    check_eq(pointText(list:getControlPointAtIndex(0)), "0,0", "an empty list reads as the origin")
    check_error(argerr("removeControlPointAtIndex", 2, "number", "index in range"), list.removeControlPointAtIndex, list, 0)
end)

case("reversing point lists keeps the coordinates", function()
    local list = points(ccp(0.5, 0.5), ccp(1, 1), ccp(2.5, 2.5))
    local reversed = list:reverse()
    check_eq(tolua.type(reversed), "CCPointArray")
    check_eq(listText(reversed), "2.5,2.5 1,1 0.5,0.5")
    check_eq(listText(list), "0.5,0.5 1,1 2.5,2.5")
    list:reverseInline()
    check_eq(listText(list), "2.5,2.5 1,1 0.5,0.5")
end)

case("the control-point view only travels back as a view", function()
    local list = points(ccp(1, 1))
    local view = list:getControlPoints()
    check_eq(tolua.type(view), "const std::vector<CCPoint*>")
    check_error(argerr("setControlPoints", 2, "const std::vector<CCPoint*>", "std::vector<CCPoint*>"),
        list.setControlPoints, list, view)
    check_eq(list:count(), 1)
end)

case("a point list is no node", function()
    local list = points(ccp(1, 1))
    check_error("invalid 'self' in function 'getPositionX'", CCNode.getPositionX, list)
    local parent = CCNode:create()
    parent:addChild(list)
    check_eq(parent:getChildrenCount(), 0)
    check_eq(list:count(), 1)
end)

case("splines move a running node along their points", function()
    local list = points(ccp(0, 0), ccp(100, 0), ccp(100, 100))
    local spline = CCCatmullRomTo:create(2, list)
    check_eq(tolua.type(spline), "CCCatmullRomTo")
    check_eq(spline:getPoints(), list)
    local node = run(spline, nil, 0.5)
    check_near(node:getPositionX(), 50, 1e-3)
    check_near(node:getPositionY(), -3.125, 1e-3)
    test.tick(0.5)
    check_eq(pointText(ccp(node:getPosition())), "100,0")
    test.tick(1)
    check_eq(pointText(ccp(node:getPosition())), "100,100")

    local walker = runningNode()
    local by = CCCardinalSplineBy:create(1, points(ccp(0, 0), ccp(50, 0)), 0.5)
    check_eq(tolua.type(by), "CCCardinalSplineBy")
    walker:setPosition(10, 10)
    run(by, walker, 1)
    check_eq(pointText(ccp(walker:getPosition())), "60,10")
    local back = by:reverse()
    check_eq(tolua.type(back), "CCActionInterval")
    run(back, walker, 1)
    check_eq(pointText(ccp(walker:getPosition())), "10,10")

    list = points(ccp(0, 0), ccp(1, 1))
    check_eq(tolua.type(CCCatmullRomBy:create(1, list)), "CCCatmullRomBy")
    check_eq(tolua.type(CCCardinalSplineTo:create(1, list, 0)), "CCCardinalSplineTo")
    check_eq(tolua.type(CCCatmullRomTo:create(1, list):reverse()), "CCActionInterval")
end)

case("spline point setter", function()
    local list = points(ccp(0, 0), ccp(10, 0))
    local spline = CCCardinalSplineTo:create(1, list, 1)
    spline:setPoints(list)
    collectgarbage()
    test.tick(0) -- drains the autorelease pool
    check_eq(spline:getPoints(), list, "the list already held stays held")
    check_eq(spline:getPoints():count(), 2)
    local other = points(ccp(5, 5))
    spline:setPoints(other)
    check_eq(spline:getPoints(), other)
    spline:setPoints(nil)
    check_eq(spline:getPoints(), nil)
    local node = run(spline, nil, 1)
    check_eq(pointText(ccp(node:getPosition())), "0,0", "a spline without points leaves the node alone")
end)

case("orbit camera", function()
    local orbit = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0)
    check_eq(tolua.type(orbit), "CCOrbitCamera")
    check_error("invalid 'self' in function 'sphericalRadius'", orbit.sphericalRadius, orbit, 0, 0, 0)
    check_error(argerr("sphericalRadius", 4, "[no object]", "number"), orbit.sphericalRadius, orbit, 0, 0)

    orbit:retain()
    local node = runningNode()
    orbit:startWithTarget(node)
    local r, zenith, azimuth = orbit:sphericalRadius(7, 8, 9)
    check_eq(r, 1)
    check_eq(zenith, 0)
    check_eq(azimuth, 0)
    check_error(argerr("startWithTarget", 2, "nil", "value"), orbit.startWithTarget, orbit, nil)
    orbit:release()

    node = run(CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0), nil, 1)
    local x, y, z = node:getCamera():getEyeXYZ(0, 0, 0)
    check_near(x / FLT_EPSILON, 1, 1e-5)
    check_near(y / FLT_EPSILON, 0, 1e-5)
    check_near(z / FLT_EPSILON, 0, 1e-5)
    check_eq(node:getCamera():isDirty(), true)

    -- NaN takes the camera's own place; the reverse plays the orbit backwards on a running node
    local other = runningNode()
    other:getCamera():setEyeXYZ(0, 2 * FLT_EPSILON, 0)
    local nan = 0 / 0
    run(CCOrbitCamera:create(1, nan, 0, nan, 0, nan, 0), other)
    x, y, z = other:getCamera():getEyeXYZ(0, 0, 0)
    check_near(x / FLT_EPSILON, 0, 1e-5)
    check_near(y / FLT_EPSILON, 2, 1e-5)
    check_near(z / FLT_EPSILON, 0, 1e-5)

    local back = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0):reverse()
    check_eq(tolua.type(back), "CCActionInterval")
    local swung = run(back)
    x, y, z = swung:getCamera():getEyeXYZ(0, 0, 0)
    check_near(x / FLT_EPSILON, 1, 1e-5, "reversed: starts on the x axis")
    test.tick(1)
    x, y, z = swung:getCamera():getEyeXYZ(0, 0, 0)
    check_near(z / FLT_EPSILON, 1, 1e-5, "and ends on the z axis")
end)
