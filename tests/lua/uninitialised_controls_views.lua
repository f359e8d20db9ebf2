-- Controls, nine-slice sprites, scroll and table views and edit boxes made by new without their init step:
-- every function of theirs, with arguments of every kind, and a few frames in a running scene.

local here = debug.getinfo(1, "S").source:match("^@(.*/)")
dofile(here .. "_image_fixtures.lua")

test.openGL()
fixtures.picture(8, 8, fixtures.RED):write("img.png")

-- Each class with the classes above it whose functions an object of it answers too (the node
-- classes' own functions are swept elsewhere).
local classes = {
    { CCControl },
    { CCControlButton, CCControl },
    { CCControlSlider, CCControl },
    { CCControlSwitch, CCControl },
    { CCControlStepper, CCControl },
    { CCControlColourPicker, CCControl },
    { CCControlPotentiometer, CCControl },
    { CCScale9Sprite },
    { CCScrollView },
    { CCTableView, CCScrollView },
    { CCEditBox, CCControl },
}

local skip = { new = true, new_local = true, delete = true, release = true, retain = true, autorelease = true }

-- Calls fn on a fresh object with no argument, each value, each value followed by each of the second
-- values, and each value three and four times (the arities the bound functions take); returns how
-- many calls went through.
local function sweep(fn, make, values, seconds)
    local passed = 0
    local function call(...)
        if pcall(fn, make(), ...) then
            passed = passed + 1
        end
    end
    call()
    for _, a in ipairs(values) do
        call(a)
        for _, b in ipairs(seconds) do
            call(a, b)
        end
        call(a, a, a)
        call(a, a, a, a)
    end
    return passed
end

case("every function of an object made by new is safe", function()
    local touches = test.touchSet(1)
    touches:retain()
    local touch = tolua.cast(touches:anyObject(), "CCTouch")
    local sprite = CCSprite:create("img.png")
    local scale9 = CCScale9Sprite:create("img.png")
    local timer = CCProgressTimer:create(CCSprite:create("img.png"))
    for _, held in ipairs({ sprite, scale9, timer }) do
        held:retain()
    end
    local values = { 0, 1, -1, 2 ^ 31, 1e30, 0 / 0, true, "x", CCPoint(3, 4), CCSize(5, 6), CCRect(0, 0, 5, 5),
        ccc3(1, 2, 3), touch, sprite, scale9, timer }
    -- what second arguments are: a number, a state, a flag, a name or a background
    local seconds = { -1, 1e30, 0 / 0, true, "x", scale9 }
    for _, chain in ipairs(classes) do
        local class = chain[1]
        local passed = 0
        for _, owner in ipairs(chain) do
            for name, fn in pairs(owner) do
                if type(fn) == "function" and not skip[name] and not name:find("^[_%.]") then
                    passed = passed + sweep(fn, function() return class:new_local() end, values, seconds)
                    test.drainPool()
                end
            end
        end
        check(passed > 20, tolua.type(class:new_local()) .. ": calls went through")
        test.collect()
    end
    for _, held in ipairs({ touches, sprite, scale9, timer }) do
        held:release()
    end
end)

case("objects made by new run in a scene and take touches", function()
    local touches = test.touchSet(1)
    touches:retain()
    local touch = tolua.cast(touches:anyObject(), "CCTouch")
    local parent = running_node()
    local made = {}
    for _, chain in ipairs(classes) do
        local object = chain[1]:new()
        parent:addChild(object)
        object:release()
        table.insert(made, object)
    end
    test.drawFrame(1 / 60)
    for _, object in ipairs(made) do
        for _, name in ipairs({ "ccTouchBegan", "ccTouchMoved", "ccTouchEnded", "ccTouchCancelled" }) do
            if object[name] then
                object[name](object, touch, nil)
            end
        end
        object:setContentSize(CCSize(20, 20))
        object:setScale(2)
    end
    test.drawFrame(1 / 60)
    parent:removeFromParentAndCleanup(true)
    test.drawFrame(1 / 60)
    for _, object in ipairs(made) do
        check(gone(object), "the parent held the only reference")
    end
    touches:release()
end)

case("a potentiometer made by new keeps its value in its range", function()
    local knob = CCControlPotentiometer:new_local()
    knob:setValue(1)
    check_eq(knob:getValue(), 1)
    knob:setMinimumValue(2)
    knob:setMaximumValue(5)
    check_eq(knob:getMinimumValue(), 2)
    check_eq(knob:getValue(), 2, "setting the maximum moves the value to the minimum")
    knob:potentiometerBegan(CCPoint(1, 1))
    knob:potentiometerMoved(CCPoint(1, 2))
    knob:potentiometerEnded(CCPoint(1, 2))
    check(knob:getValue() >= 2 and knob:getValue() <= 5)
end)
