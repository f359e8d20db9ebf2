-- Bindings of the scheduler, the timer and the basic actions.

local references = handler_references

local function scheduler()
    return CCNode:create():getScheduler()
end

local runningNode = running_node

local run = run_action

case("script functions on the scheduler", function()
    local s = scheduler()
    check_eq(tolua.type(s), "CCScheduler")
    check_eq(s:getTimeScale(), 1)
    local calls = {}
    local id = s:scheduleScriptFunc(function(dt) table.insert(calls, dt) end, 1, false)
    for tick = 1, 7 do
        test.tick(0.4)
        if tick == 3 then
            check_eq(#calls, 0, "the first tick only starts the clock")
        end
    end
    check_eq(#calls, 2, "on the 4th and 7th ticks")
    check_near(calls[1], 1.2, 1e-5)
    check_near(calls[2], 1.2, 1e-5)
    s:unscheduleScriptEntry(id)

    -- every tick but the first, scaled
    calls = {}
    local every = s:scheduleScriptFunc(function(dt) table.insert(calls, dt) end, 0, false)
    local paused = s:scheduleScriptFunc(function() table.insert(calls, "paused") end, 0, true)
    check(every > id and paused > every, "ids grow")
    test.tick(0.25)
    test.tick(0.25)
    s:setTimeScale(2)
    check_eq(s:getTimeScale(), 2)
    test.tick(0.25)
    s:setTimeScale(1)
    check_eq(table.concat(calls, ","), "0.25,0.5")

    -- unknown ids, twice the same id, and an entry that unschedules itself
    s:unscheduleScriptEntry(every)
    s:unscheduleScriptEntry(every)
    s:unscheduleScriptEntry(999999)
    s:unscheduleScriptEntry(-1)
    s:unscheduleScriptEntry(paused)
    calls = {}
    local selfId
    selfId = s:scheduleScriptFunc(function()
        table.insert(calls, "self")
        s:unscheduleScriptEntry(selfId)
    end, 0, false)
    for _ = 1, 4 do
        test.tick(0.1)
    end
    check_eq(table.concat(calls, ","), "self")
end)

case("script entries give their function up when the walk reaches them", function()
    local s = scheduler()
    test.drainPool()
    local before = references()
    local id = s:scheduleScriptFunc(function() end, 0, false)
    check_eq(references(), before + 1)
    test.drainPool() -- the scheduler alone holds the entry, as after any frame
    s:unscheduleScriptEntry(id)
    check_eq(references(), before + 1, "only marked")
    test.tick(0.1)
    check_eq(references(), before, "removed by the next tick")

    check_error(argerr("scheduleScriptFunc", 2, "string", "[not function]"), s.scheduleScriptFunc, s, "f", 1, false)
    check_error(argerr("scheduleScriptFunc", 2, "nil", "value"), s.scheduleScriptFunc, s, nil, 1, false)
    check_error(argerr("scheduleScriptFunc", 3, "string", "number"), s.scheduleScriptFunc, s, function() end, "x", true)
    check_error("invalid 'self' in function 'scheduleScriptFunc'", CCScheduler.scheduleScriptFunc, nil,
        function() end, 1, false)
    check_error(argerr("unscheduleScriptEntry", 2, "string", "number"), s.unscheduleScriptEntry, s, "x")
    check_eq(references(), before, "no reference for failed calls")
end)

case("timers driven by scripts", function()
    test.drainPool()
    local before = references()
    local calls = {}
    local timer = CCTimer:timerWithScriptHandler(function(dt) table.insert(calls, dt) end, 0.5)
    check_eq(tolua.type(timer), "CCTimer")
    check_eq(timer:getInterval(), 0.5)
    for _ = 1, 7 do
        timer:update(0.25)
    end
    check_eq(table.concat(calls, ","), "0.5,0.5,0.5")
    timer:setInterval(0.75)
    check_eq(timer:getInterval(), 0.75)
    timer:update(0.5)
    timer:update(0.25)
    check_eq(#calls, 4)
    check_eq(calls[4], 0.75)

    check_eq(references(), before + 1)
    test.drainPool()
    check_eq(references(), before, "a destroyed timer gives its function up")
    check_error("invalid 'self' in function 'update'", timer.update, timer, 1)
    check_error(argerr("timerWithScriptHandler", 2, "number", "[not function]"), CCTimer.timerWithScriptHandler,
        CCTimer, 1, 1)
    check_error(argerr("timerWithScriptHandler", 1, "class CCScheduler", "CCTimer"), CCTimer.timerWithScriptHandler,
        CCScheduler, function() end, 1)
end)

case("actions move nodes", function()
    local node = run(CCMoveBy:create(1, ccp(100, -20)), nil, 0.5)
    check_eq(node:getPositionX(), 50)
    check_eq(node:getPositionY(), -10)
    test.tick(0.5)
    check_eq(node:getPositionX(), 100)
    check_eq(node:numberOfRunningActions(), 0, "done")

    run(CCMoveTo:create(0.5, ccp(10, 10)), node, 0.5)
    check_eq(node:getPositionX(), 10)
    run(CCJumpBy:create(1, ccp(20, 0), 30, 2), node, 0.25)
    check_eq(node:getPositionY(), 40, "at the top of the first hop")
    test.tick(0.75)
    check_eq(node:getPositionX(), 30)
    check_eq(node:getPositionY(), 10)
    run(CCJumpTo:create(1, ccp(0, 0), 5, -1), node, 1) -- the negative count reaches the engine unsigned
    check_eq(node:getPositionX(), 0)
    run(CCPlace:create(ccp(3, 4)), node, 0)
    check_eq(node:getPositionY(), 4)

    run(CCRotateBy:create(1, 90), node, 1)
    check_eq(node:getRotation(), 90, "one angle for both axes")
    run(CCRotateBy:create(1, 30, 60), node, 1)
    check_eq(node:getRotation(), 120)
    run(CCRotateTo:create(1, 10), node, 1)
    check_eq(node:getRotation(), 10)
    run(CCScaleTo:create(1, 2, 3), node, 1)
    check_eq(node:getScaleX(), 2)
    check_eq(node:getScaleY(), 3)
    run(CCScaleTo:create(1, 4), node, 1)
    check_eq(node:getScaleY(), 4)
    run(CCScaleBy:create(1, 0.5), node, 1)
    check_eq(node:getScaleX(), 2)
    run(CCScaleBy:create(1, 2, 0.5), node, 1)
    check_eq(node:getScaleX(), 4)
    check_eq(node:getScaleY(), 1)
    run(CCSkewTo:create(1, 10, 20), node, 1)
    check_eq(node:getSkewY(), 20)
    run(CCSkewBy:create(1, 5, 5), node, 1)
    check_eq(node:getSkewX(), 15)

    run(CCHide:create(), node, 0)
    check_eq(node:isVisible(), false)
    run(CCToggleVisibility:create(), node, 0)
    check_eq(node:isVisible(), true)
    run(CCBlink:create(1, -2), node, 0.25) -- no blinks: hidden until the end
    check_eq(node:isVisible(), false)
    test.tick(1)
    check_eq(node:isVisible(), true)
end)

case("colours and opacities", function()
    local scene = test.runningScene()
    local layer = CCLayerRGBA:create()
    scene:addChild(layer)
    run(CCFadeTo:create(1, 300), layer, 1)
    check_eq(layer:getOpacity(), 44, "the low byte of 300")
    run(CCFadeOut:create(1), layer, 0.5)
    check_eq(layer:getOpacity(), 127)
    test.tick(0.5)
    run(CCFadeIn:create(1):reverse(), layer, 1)
    check_eq(layer:getOpacity(), 0)
    do
        run(CCTintBy:create(1, 70000, 0, 0), layer, 1)
        check_eq(layer:getColor().r, (255 + 4464) % 256, "a red delta of 4464")
        run(CCTintTo:create(1, 1, 2, 258), layer, 1)
        check_eq(layer:getColor().b, 2)
    end
end)

case("bezier records", function()
    local config = ccBezierConfig()
    check_eq(tolua.type(config), "ccBezierConfig")
    check_eq(config.endPosition.x, 0)
    config.endPosition = ccp(100, 0)
    config.controlPoint_1 = ccp(0, 50)
    config.controlPoint_2.y = 50 -- a view into the record
    check_eq(config.controlPoint_2.y, 50)
    local by = CCBezierBy:create(1, config)
    by:retain()
    config.endPosition.x = 7 -- the action has its own copy
    local node = run(by, nil, 1)
    check_eq(node:getPositionX(), 100)
    check_eq(node:getPositionY(), 0)
    config.endPosition = ccp(0, 0)
    run(CCBezierTo:create(1, config), node, 1)
    check_eq(node:getPositionX(), 0)
    run(by:reverse(), node, 1)
    check_eq(node:getPositionX(), -100)
    by:release()

    check_error(varerr("number", "CCPoint"), function() config.endPosition = 1 end)
    check_error(varerr("nil", "value"), function() config.controlPoint_1 = nil end)
    check_error(varerr("const CCPoint", "CCPoint"), function() config.controlPoint_2 = test.constPoint(1, 1) end)
    check_error("invalid 'self' in accessing variable 'endPosition'", rawget(ccBezierConfig, ".get").endPosition, nil)
    check_error("invalid 'self' in accessing variable 'controlPoint_2'",
        rawget(ccBezierConfig, ".set").controlPoint_2, nil, ccp(1, 1))
    check_error(argerr("create", 3, "nil", "value"), CCBezierBy.create, CCBezierBy, 1, nil)
    check_error(argerr("new", 1, "class CCBezierBy", "ccBezierConfig"), ccBezierConfig.new, CCBezierBy)
    check_eq(ccBezierConfig.delete, nil, "no delete")
    check_eq(tolua.type(ccBezierConfig:new_local()), "ccBezierConfig")
end)

case("sequences, spawns and repeats", function()
    local list = CCArray:create()
    check_eq(CCSequence:create(list), nil)
    check_eq(CCSpawn:create(list), nil)
    list:addObject(CCMoveBy:create(0.5, ccp(10, 0)))
    local single = CCSequence:create(list)
    check_eq(tolua.type(single), "CCSequence")
    check_eq(single:getDuration(), 0.5)
    list:addObject(CCDelayTime:create(1))
    list:addObject(CCMoveBy:create(0.25, ccp(0, 10)))
    check_eq(CCSequence:create(list):getDuration(), 1.75)
    check_eq(CCSpawn:create(list):getDuration(), 1)
    check_near(CCSequence:createWithTwoActions(CCShow:create(), CCHide:create()):getDuration(), 1.1920929e-7, 1e-12)
    check_eq(CCSpawn:createWithTwoActions(CCDelayTime:create(2), CCShow:create()):getDuration(), 2)
    check_eq(CCSequence:createWithTwoActions(nil, CCShow:create()), nil)
    list:addObject(CCString:create("not an action"))
    check_eq(CCSequence:create(list), nil)

    list:removeLastObject()
    local node = run(CCSequence:create(list), nil, 0.5)
    check_near(node:getPositionX(), 10, 1e-3)
    test.tick(1.25)
    check_eq(node:getPositionY(), 10)

    local repeated = CCRepeat:create(CCMoveBy:create(0.5, ccp(10, 0)), 3)
    repeated:retain()
    check_eq(repeated:getDuration(), 1.5)
    check_eq(repeated:isDone(), false)
    node = run(repeated, nil, 1.5)
    check_eq(node:getPositionX(), 30)
    check_eq(repeated:isDone(), true)
    repeated:release()
    check_eq(CCRepeat:create(nil, 2), nil)
    check_near(CCRepeat:create(CCShow:create(), -1):getDuration(), 0, 1e-6, "a negative count is 0")

    local forever = CCRepeatForever:create(CCMoveBy:create(1, ccp(1, 0)))
    node = run(forever, nil, 1, 1, 1)
    check_eq(node:getPositionX(), 3)
    check_eq(forever:isDone(), false)
    check_eq(CCRepeatForever:create(nil), nil)

    local speed = CCSpeed:create(CCMoveBy:create(1, ccp(10, 0)), 2)
    check_eq(speed:getSpeed(), 2)
    speed:setSpeed(4)
    node = run(speed, nil, 0.125)
    check_eq(node:getPositionX(), 5)
    check_eq(CCSpeed:create(nil, 1), nil)

    local moved = CCNode:create()
    local targeted = CCTargetedAction:create(moved, CCMoveBy:create(1, ccp(0, 8)))
    targeted:retain()
    check(rawequal(targeted:getForcedTarget(), moved), "the forced target")
    node = run(targeted, nil, 1)
    check_eq(moved:getPositionY(), 8)
    check_eq(node:getPositionY(), 0)
    targeted:setForcedTarget(node)
    check(rawequal(targeted:getForcedTarget(), node), "replaced")
    targeted:release()
    check_eq(CCTargetedAction:create(moved, nil), nil)

    run(CCReverseTime:create(CCMoveBy:create(1, ccp(6, 0))), node)
    check_eq(node:getPositionX(), 6, "from the end")
    test.tick(1)
    check_eq(node:getPositionX(), 0, "back to the start")
    check_eq(CCReverseTime:create(nil), nil)
    check_eq(CCAnimate:create(nil), nil)
end)

case("follow", function()
    local followed = runningNode()
    local plain = CCFollow:create(followed)
    check_eq(tolua.type(plain), "CCFollow")
    check_eq(plain:isBoundarySet(), false)
    local bounded = CCFollow:create(followed, CCRect(0, 0, 1000, 1000))
    check_eq(bounded:isBoundarySet(), true)
    bounded:setBoudarySet(false)
    check_eq(bounded:isBoundarySet(), false)
    check_eq(bounded:isDone(), false, "the followed node runs")
    check_error(argerr("create", 3, "nil", "value"), CCFollow.create, CCFollow, followed, nil)
    check_error(argerr("create", 3, "number", "CCRect"), CCFollow.create, CCFollow, followed, 1)
end)

case("call-backs", function()
    local node = runningNode()
    local calls = {}
    local before = references()
    local sequence = CCSequence:createWithTwoActions(CCMoveBy:create(0.5, ccp(10, 0)),
        CCCallFuncN:create(function(...)
            table.insert(calls, { n = select("#", ...), node = (...), x = (...):getPositionX() })
        end))
    check_eq(references(), before + 1)
    run(sequence, node, 0.25)
    check_eq(#calls, 0)
    test.tick(0.25)
    check_eq(#calls, 1)
    check_eq(calls[1].n, 1)
    check(rawequal(calls[1].node, node), "the node that runs the action")
    check_eq(tolua.type(calls[1].node), "CCNode")
    check_eq(calls[1].x, 10, "after the move")

    local plain = {}
    local callFunc = CCCallFunc:create(function(...) table.insert(plain, select("#", ...)) end)
    check_eq(tolua.type(callFunc), "CCCallFunc")
    local reversed = callFunc:reverse()
    check_eq(tolua.type(reversed), "CCFiniteTimeAction")
    check_eq(references(), before + 3, "the copy has its own handler")
    run(callFunc, node, 0)
    run(reversed, node, 0)
    check_eq(table.concat(plain, ","), "0,0", "called with no argument, the copy calls the same function")

    sequence, callFunc, reversed = nil, nil, nil
    test.tick(0.1)
    test.drainPool()
    check_eq(references(), before, "each action gave its handler up")

    check_error(argerr("create", 2, "nil", "value"), CCCallFunc.create, CCCallFunc, nil)
    check_error(argerr("create", 2, "table", "[not function]"), CCCallFuncN.create, CCCallFuncN, {})
    check_error(argerr("create", 3, "number", "[no object]"), CCCallFuncN.create, CCCallFuncN, function() end, 1)
    check_eq(references(), before)
end)

case("reverse and the registered bases", function()
    local cases = {
        { CCMoveBy:create(1, ccp(1, 1)), "CCActionInterval" },
        { CCMoveTo:create(1, ccp(1, 1)), "CCActionInterval" },
        { CCSkewBy:create(1, 1, 1), "CCActionInterval" },
        { CCJumpBy:create(1, ccp(1, 1), 1, 1), "CCActionInterval" },
        { CCRotateBy:create(1, 1), "CCActionInterval" },
        { CCScaleBy:create(1, 2), "CCActionInterval" },
        { CCBlink:create(1, 2), "CCActionInterval" },
        { CCFadeOut:create(1), "CCActionInterval" },
        { CCTintBy:create(1, 1, 1, 1), "CCActionInterval" },
        { CCDelayTime:create(1), "CCActionInterval" },
        { CCRepeat:create(CCDelayTime:create(1), 2), "CCActionInterval" },
        { CCRepeatForever:create(CCDelayTime:create(1)), "CCActionInterval" },
        { CCSpawn:createWithTwoActions(CCDelayTime:create(1), CCShow:create()), "CCActionInterval" },
        { CCSequence:createWithTwoActions(CCDelayTime:create(1), CCShow:create()), "CCActionInterval" },
        { CCReverseTime:create(CCDelayTime:create(1)), "CCActionInterval" },
        { CCShow:create(), "CCFiniteTimeAction" },
        { CCHide:create(), "CCFiniteTimeAction" },
        { CCFlipX:create(true), "CCFiniteTimeAction" },
        { CCFlipY:create(false), "CCFiniteTimeAction" },
        { CCPlace:create(ccp(1, 1)), "CCFiniteTimeAction" },
        { CCToggleVisibility:create(), "CCFiniteTimeAction" },
    }
    for _, c in ipairs(cases) do
        check_eq(tolua.type(c[1]:reverse()), c[2], tolua.type(c[1]))
    end
    local interval = CCActionInterval.create(CCDelayTime:create(5), 1)
    check_eq(tolua.type(interval), "CCActionInterval")
    check_eq(interval:getDuration(), 1)
    check_eq(interval:reverse(), nil, "a bare interval action has none")
    check_eq(CCFiniteTimeAction.reverse(CCShow:create()):getDuration(), 0)
    check_eq(CCSequence:createWithTwoActions(interval, CCShow:create()):reverse(), nil)
    check_error("invalid 'self' in function 'setAmplitudeRate'", CCActionInterval.setAmplitudeRate, nil, 1)
    interval:setAmplitudeRate(3)
    check_eq(interval:getAmplitudeRate(), 0)

    -- the reversed speed is no interval action, though it carries that name
    local speed = CCSpeed:create(CCMoveBy:create(1, ccp(4, 0)), 1):reverse()
    check_eq(tolua.type(speed), "CCActionInterval")
    check_error("invalid 'self' in function 'getDuration'", speed.getDuration, speed)
    check_eq(CCRepeatForever:create(speed), nil, "refused where an interval action is due")
    local node = run(speed, nil, 1)
    check_eq(node:getPositionX(), -4, "but it runs as what it is")

    -- registered directly under CCActionInterval
    for _, name in ipairs({ "CCMoveTo", "CCSkewBy", "CCJumpTo", "CCBezierTo", "CCScaleBy" }) do
        check(rawequal(getmetatable(_G[name]), CCActionInterval), name)
    end
    check(rawequal(CCMoveTo.reverse, CCActionInterval.reverse), "CCMoveTo reaches the interval reverse")
    check_error(argerr("reverse", 1, "CCMoveTo", "CCMoveBy"), CCMoveBy.reverse, CCMoveTo:create(1, ccp(0, 0)))
    check(rawequal(getmetatable(CCCallFuncN), CCCallFunc), "call-func with node under call-func")

    check_error(argerr("create", 1, "class CCActionInterval", "CCActionInterval"), CCActionInterval.create,
        CCActionInterval, 1)
    check_error("invalid 'self' in function 'create'", CCActionInterval.create, nil, 1)
end)

case("targets and tags", function()
    local move = CCMoveBy:create(1, ccp(1, 0))
    move:retain()
    check_eq(move:getTarget(), nil)
    check_eq(move:getOriginalTarget(), nil)
    check_eq(move:getTag(), -1)
    move:setTag(7)
    check_eq(move:getTag(), 7)
    local node = run(move, nil, 0.5)
    check(rawequal(move:getTarget(), node), "the node it runs on")
    check_eq(tolua.type(move:getTarget()), "CCNode")
    check(rawequal(node:getActionByTag(7), move), "found by its tag")
    check_eq(move:getElapsed(), 0.5)
    check_eq(move:isDone(), false)
    test.tick(0.5)
    check_eq(move:isDone(), true)
    check_eq(move:getTarget(), nil, "stopped")
    check(rawequal(move:getOriginalTarget(), node), "the original target stays")
    move:setDuration(3)
    check_eq(move:getDuration(), 3)
    move:release()
end)

case("bad arguments never crash", function()
    local values = { nil, 0, -1, 1e300, 0 / 0, "", {}, true, function() end, ccp(1, 2), CCArray:create(),
        CCNode:create(), CCDelayTime:create(1) }
    local samples = {
        [CCTimer] = function() return CCTimer:timerWithScriptHandler(function() end, 0.1) end,
        [CCScheduler] = scheduler,
        [CCSpeed] = function() return CCSpeed:create(CCDelayTime:create(1), 1) end,
        [CCFollow] = function() return CCFollow:create(CCNode:create()) end,
        [CCSequence] = function() return CCSequence:createWithTwoActions(CCShow:create(), CCHide:create()) end,
        [CCRepeat] = function() return CCRepeat:create(CCShow:create(), 2) end,
        [CCRepeatForever] = function() return CCRepeatForever:create(CCDelayTime:create(1)) end,
        [CCSpawn] = function() return CCSpawn:createWithTwoActions(CCShow:create(), CCHide:create()) end,
        [CCAnimate] = function() return nil end,
        [CCTargetedAction] = function() return CCTargetedAction:create(CCNode:create(), CCShow:create()) end,
        [CCCallFuncN] = function() return CCCallFuncN:create(function() end) end,
    }
    local classes = { CCAction, CCFiniteTimeAction, CCActionInterval, CCRotateTo, CCRotateBy, CCMoveTo, CCMoveBy,
        CCSkewTo, CCSkewBy, CCJumpBy, CCJumpTo, CCBezierBy, CCBezierTo, CCScaleTo, CCScaleBy, CCBlink, CCFadeIn,
        CCFadeOut, CCFadeTo, CCTintTo, CCTintBy, CCDelayTime, CCReverseTime, CCActionInstant, CCShow, CCHide,
        CCToggleVisibility, CCFlipX, CCFlipY, CCPlace, CCCallFunc, ccBezierConfig }
    for class in pairs(samples) do
        table.insert(classes, class)
    end
    local skip = { release = true, autorelease = true, retain = true, new = true }
    local count = 0
    for _, class in ipairs(classes) do
        local make = samples[class] or function() return CCDelayTime:create(1) end
        count = count + fuzz_class(class, make, values, skip)
    end
    check(count > 5000, "every function was called")
    scheduler():setTimeScale(1)
    test.tick(0.1)
end)
